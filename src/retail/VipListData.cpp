/*
 * Builds the member list's statement, works out points in bulk and writes card types, marks,
 * layout rows and mnemonics back. ListStatement leaves the four points columns NULL; Points
 * computes them apart, and MemberPoints::text gives the value for a field name, so a list joins
 * the two by trimmed member number. Points and AutoUpgrade both take points from sales through
 * GetAllMembersSalesPoints but use them differently: redemptions lower what is left, not the card
 * type reached. The reads behind Points let SqlError pass to the caller, while the writing
 * functions here that catch it turn it into false.
 */
#include "VipListData.h"

#include "BillSql.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "ProvListData.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QSqlQuery>
#include <algorithm>

namespace VipListData {

namespace {

// The stored form of "yes": it is compared with ISVIP to find members and written to Tag as the
// mark.
const QString kMark = QStringLiteral("√");

// The member's posted POS sales (supply bills left out), the POS out type
// with its subtree.
SqlCondition posSaleCondition()
{
    // COALESCE matters for IsSupply: with a plain <> a NULL would make the test unknown and drop
    // the sale, while here a NULL counts as not a supply bill.
    SqlCondition c(QStringLiteral("COALESCE(MatOut.State, '') = '已入帐' AND COALESCE(MatOut.IsSupply, '') <> '√'"));
    const SqlCondition types = BillSql::PosOutTypeCondition(QStringLiteral("MatOut.OutTypeID"));
    // An empty type condition is skipped, since a trailing AND would break the statement. Text and
    // parameters are appended together so that the placeholders keep their order.
    if (!types.sql.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND ") + types.sql;
        c.params += types.params;
    }
    return c;
}

} // namespace

// Customer.CustomerID closes each order, so members sharing a city or type still come in number
// order. The result is appended as the statement's tail and needs the table to be named Customer
// there.
QString OrderTail(Order order)
{
    switch (order) {
    case Order::CityThenNumber:
        return QStringLiteral("ORDER BY Customer.CityID, Customer.CustomerID");
    case Order::TypeThenNumber:
        return QStringLiteral("ORDER BY Customer.CustTypeID, Customer.CustomerID");
    // Leaves the switch for the plain number order below, which also serves a value outside the
    // enum.
    case Order::Number:
        break;
    }
    return QStringLiteral("ORDER BY Customer.CustomerID");
}

// These names must match the NULL aliases in ListStatement and the names tested in
// MemberPoints::text; a new points column has to be added in all three.
const QStringList& PointsFields()
{
    static const QStringList fields{QStringLiteral("SaleConsumeTotal"), QStringLiteral("AllConsumeTotal"),
                                    QStringLiteral("UsedConsumeTotal"), QStringLiteral("LeftConsumeTotal")};
    return fields;
}

// The LEFT JOINs keep a member whose code is empty or unknown, with NULL for the name. LastSale is
// grouped by customer and so adds at most one row per member; joining MatOut directly would repeat
// a member for each sale.
ListSqlParts ListStatement(Order order)
{
    const SqlCondition sales = posSaleCondition();
    ListSqlParts p;
    p.SelectSql = QStringLiteral(
        "SELECT Customer.CustomerID, Customer.Name, Customer.VipNumber, Customer.VipType, Customer.VipTotal, "
        "Customer.ConsumeTotal, Customer.ShortName, Customer.Address, Customer.Zip, Customer.AddressBill, "
        "Customer.validDate, Customer.des, Customer.VIPGrade AS VipGrade, Customer.LinkNM, Customer.LinkNMTel, "
        "Customer.Tel, Customer.Fax, Customer.Email, Customer.http AS Http, Customer.Bank, Customer.Account, "
        "Customer.TaxNumber, Customer.employeer, Customer.Units, Customer.Signer, Customer.DisCount AS Discount, "
        "Customer.Saler, Customer.State, Customer.Tag, Customer.MaxSale, Customer.BirthDay, Customer.Sex, "
        "Customer.AllotLocateID, Customer.TranTypeID, Customer.TranFeeID, "
        "CASE WHEN COALESCE(Customer.IsInvalid, 0) = 1 THEN '已冻结' ELSE '在用' END AS InValid, "
        "Locate.Name AS AllotLocateNM, CustType.CustType, MMFPriceType.Name AS MMFPriceType, City.Name AS City, "
        "PayType.PayType, LastSale.LastSaleDate, "
        "NULL AS SaleConsumeTotal, NULL AS AllConsumeTotal, NULL AS UsedConsumeTotal, NULL AS LeftConsumeTotal "
        "FROM Customer "
        "LEFT JOIN Locate ON Locate.LocateID = Customer.AllotLocateID "
        "LEFT JOIN CustType ON CustType.CustTypeID = Customer.CustTypeID "
        "LEFT JOIN MMFPriceType ON MMFPriceType.MMFPriceTypeID = Customer.MMFPriceTypeID "
        "LEFT JOIN City ON City.CityID = Customer.CityID "
        "LEFT JOIN PayType ON PayType.PayTypeID = Customer.PayTypeID "
        "LEFT JOIN (SELECT MatOut.CustomerID, MAX(MatOut.FillDate) AS LastSaleDate FROM MatOut WHERE ") +
        sales.sql + QStringLiteral(" GROUP BY MatOut.CustomerID) LastSale ON LastSale.CustomerID = Customer.CustomerID");
    // The sales placeholders stand inside the LastSale sub-select, so their values belong to the
    // select part and not to the WHERE part, which carries its own.
    p.SelectParams = sales.params;
    p.FixedWhere = SqlCondition(QStringLiteral("COALESCE(Customer.ISVIP, '') = ?"), {kMark});
    p.TailSql = OrderTail(order);
    return p;
}

// Names are compared without case. An unknown name gives an empty text, as does Used without
// redemptions; a redemption sum of zero is still printed as a number.
QString MemberPoints::text(const QString& field) const
{
    if (field.compare(QLatin1String("SaleConsumeTotal"), Qt::CaseInsensitive) == 0)
        return Sale.toPlainString();
    if (field.compare(QLatin1String("AllConsumeTotal"), Qt::CaseInsensitive) == 0)
        return All.toPlainString();
    if (field.compare(QLatin1String("UsedConsumeTotal"), Qt::CaseInsensitive) == 0)
        return Used ? Used->toPlainString() : QString();
    if (field.compare(QLatin1String("LeftConsumeTotal"), Qt::CaseInsensitive) == 0)
        return Left.toPlainString();
    return {};
}

// Starts from the members and adds sales, then gifts. With 100 opening points, 50 from sales and
// 30 spent, All goes from 100 to 150, Used is 30 and Left is 120.
QHash<QString, MemberPoints> Points(const PointsPeriod& sales)
{
    QHash<QString, MemberPoints> points;
    {
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT CustomerID, ConsumeTotal FROM Customer WHERE ISVIP = ?"), {kMark});
        while (q.next()) {
            // This is the one place where entries are created; the later steps use find, so
            // customers who are not members never enter the result. All holds just the opening
            // points for now.
            MemberPoints& m = points[FieldText(q, 0).trimmed()];
            m.All = q.value(1).isNull() ? Money() : Money::fromVariant(q.value(1));
        }
    }
    const QHash<QString, Money> fromSales = GetAllMembersSalesPoints(sales);
    for (auto it = fromSales.cbegin(); it != fromSales.cend(); ++it) {
        auto m = points.find(it.key());
        if (m == points.end())
            continue;
        m->Sale = it.value();
        m->All += it.value();
    }
    {
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT CustomerID, SUM(MinusTotal) FROM POS_GiftTake "
                                                  "WHERE CustomerID IS NOT NULL GROUP BY CustomerID"));
        while (q.next()) {
            auto m = points.find(FieldText(q, 0).trimmed());
            // Used is set even when the sum is NULL, so a member with redemption rows shows a
            // figure and one without any stays blank.
            if (m != points.end())
                m->Used = q.value(1).isNull() ? Money() : Money::fromVariant(q.value(1));
        }
    }
    // Runs last because Left needs All with the sales already added. A missing Used counts as zero
    // here but stays absent for display.
    for (MemberPoints& m : points)
        m.Left = m.All - m.Used.value_or(Money());
    return points;
}

// Reads types, members and sales points first and opens the transaction just for the updates. With
// thresholds 5000, 500 and 100, a member with 200 opening points and 450 from sales has 650 and
// gets the type at 500.
bool AutoUpgrade()
{
    try {
        // Card types, highest threshold first.
        QList<QPair<Money, QString>> types;
        {
            QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ConsumeTotal, Name FROM VipType"));
            while (q.next())
                types << qMakePair(q.value(0).isNull() ? Money() : Money::fromVariant(q.value(0)), FieldText(q, 1));
        }
        // The descending order is what makes the first match below the highest type reached. The
        // stable sort keeps types with equal thresholds in the order they were read.
        std::stable_sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

        QList<QPair<QString, Money>> members;  // number as stored, opening points
        {
            QSqlQuery q = OpenPassedOn(
                QStringLiteral("SELECT CustomerID, ConsumeTotal FROM Customer WHERE COALESCE(AutoUpdate, 0) = 1"));
            while (q.next())
                members << qMakePair(FieldText(q, 0), q.value(1).isNull() ? Money() : Money::fromVariant(q.value(1)));
        }
        // Nobody to upgrade counts as success, and the sales points are not read at all.
        if (members.isEmpty())
            return true;
        const QHash<QString, Money> fromSales = GetAllMembersSalesPoints();

        DbTransaction trans;
        for (const auto& [id, opening] : members) {
            // The sales points are looked up by trimmed number, while the UPDATE below uses the
            // number as stored so that it matches its row. A member without sales adds a default
            // Money.
            const Money earned = opening + fromSales.value(id.trimmed());
            QVariant type;  // NULL below every type
            for (const auto& [threshold, name] : types)
                if (threshold <= earned) {
                    // Reaching a threshold exactly is enough. The break is needed, or a lower type
                    // later in the list would overwrite this one.
                    type = name;
                    break;
                }
            ExecuteSQL(QStringLiteral("UPDATE Customer SET VipType = ? WHERE CustomerID = ?"), {type, id});
        }
        return trans.commit();
    } catch (const SqlError&) {
        return false;  // shown and logged; rolled back
    }
}

// Can be run again: fields already in the layout are left as they are, so a second run inserts
// nothing.
bool AddFormatRows()
{
    try {
        // Field names are compared in lower case, so a row stored as VipGrade counts as the
        // VIpGrade asked for below.
        auto has = [](const char* field) {
            return SQLHasRows(QStringLiteral("SELECT 1 FROM FormStyle WHERE FrmID = ? AND lower(FieldNM) = lower(?)"),
                              {kLayout, QString::fromLatin1(field)});
        };
        auto add = [](const char* field, const QString& title, int order) {
            ExecuteSQL(QStringLiteral("INSERT INTO FormStyle (FrmID, FieldNM, FieldDes, Visible, ShowOrder) VALUES (?, ?, ?, 1, ?)"),
                       {kLayout, QString::fromLatin1(field), title, order});
        };
        DbTransaction trans;
        if (!has("AllConsumeTotal"))
            add("AllConsumeTotal", QStringLiteral("消费积分"), 5);
        // Des has no test of its own: it is added just when ValidDate is missing.
        if (!has("ValidDate")) {
            add("ValidDate", QStringLiteral("有效期"), 6);
            add("Des", QStringLiteral("说明"), 8);
        }
        // The State title is changed only together with adding this row, so a title set afterwards
        // survives later runs.
        if (!has("VIpGrade")) {
            add("VIpGrade", QStringLiteral("级别"), 6);
            ExecuteSQL(QStringLiteral("UPDATE FormStyle SET FieldDes = ? WHERE FrmID = ? AND lower(FieldNM) = 'state'"),
                       {QStringLiteral("当前状态"), kLayout});
        }
        return trans.commit();
    } catch (const SqlError&) {
        return false;
    }
}

// Overwrites Tag whatever it held, so setting the same mark twice does no harm. A thrown SqlError
// and a false result of ExecuteSQL look the same to the caller.
bool SetMark(const QString& customerId, bool marked)
{
    try {
        return ExecuteSQL(QStringLiteral("UPDATE Customer SET Tag = ? WHERE CustomerID = ?"),
                          {marked ? QVariant(kMark) : QVariant(QString()), customerId.trimmed()});
    } catch (const SqlError&) {
        return false;
    }
}

// Names the table and key column for the shared routine, which does the work on the pairs given.
bool RegeneratePinyin(const QList<QPair<QString, QString>>& rows)
{
    return ProvListData::RegeneratePinyinOf(QStringLiteral("Customer"), QStringLiteral("CustomerID"), rows);
}

} // namespace VipListData
