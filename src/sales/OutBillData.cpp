/*
 * Reads, prices, checks, saves, audits and posts sales bills, kept as one row of MatOut with lines
 * in MatOutList. A line is priced by PriceNewLine and kept consistent by ApplyLineEdit;
 * ValidateBill completes and checks the bill, LinesForSave and SignHeader give the values their
 * stored form, and Save replaces the stored bill in one transaction. Audit and PostBill later work
 * on the stored bill by its number. Red bills are stored with negative quantities and amounts and
 * read back as magnitudes, so code on either side must know which form it holds. The import
 * functions turn other bills into grid lines without writing anything.
 */
#include "OutBillData.h"

#include "BillNumbering.h"
#include "BillPickMarks.h"
#include "BillSave.h"
#include "BillSql.h"
#include "BillsSchema.h"
#include "CachedTableModel.h"
#include "CustomerBalance.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Passwords.h"
#include "PostingBill.h"
#include "Rights.h"
#include "Schema.h"
#include "SizeRows.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "SystemParams.h"
#include "CustomerPricing.h"
#include "SaleLine.h"
#include "UInBill.h"
#include "UOutBill.h"
#include "UserAdmin.h"
#include "OutBillColumns.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace OutBillData {

using SaleLine::ShareOf;

const QStringList& OutKinds()
{
    static const QStringList kinds{KindShipment,          KindReturn,           QStringLiteral("其它退货"),
                                   QStringLiteral("换货"), QStringLiteral("样品"), QStringLiteral("买断")};
    return kinds;
}

// Text other than these four states, an empty one included, leaves the bill open, so a new state
// that should lock has to be added here.
bool StateLocks(const QString& state)
{
    const QString s = state.trimmed();
    return s == Audited || s == Posted || s == Void || s == Boxed;
}

// The joins are LEFT JOINs so that a bill with a blank or unknown code is still returned, with a
// null name. Locate is joined twice, once for the bill's own warehouse and once for the next one.
SqlCondition HeaderStatement(const QString& matIoId)
{
    return SqlCondition(
        QStringLiteral("SELECT h.*, loc.Name AS LocateNM, c.Name AS CustomerNM, c.Address, c.LinkNM, c.Tel, c.Fax, "
                       "t.Name AS OutTypeNM, tt.TranType AS TranTypeNM, sj.Name AS SubjectNM, "
                       "nl.Name AS NextLocateNM FROM MatOut h "
                       "LEFT JOIN Customer c ON c.CustomerID = h.CustomerID "
                       "LEFT JOIN OutType t ON t.OutTypeID = h.OutTypeID "
                       "LEFT JOIN Locate loc ON loc.LocateID = h.LocateID "
                       "LEFT JOIN TranType tt ON tt.TranTypeID = h.trantypeID "
                       "LEFT JOIN Subject sj ON sj.SubjectID = h.SubjectIDOther "
                       "LEFT JOIN Locate nl ON nl.LocateID = h.NextLocateID WHERE h.MatIOID = ?"),
        {matIoId});
}

SqlCondition LineStatement(const QString& matIoId)
{
    // Each piece ends with a comma because more columns follow. A width of 2 gives "ABS(l.Size1)
    // AS Size1, ABS(l.Size2) AS Size2, ". ABS removes the minus that LinesForSave gives the lines
    // of a red bill.
    QString sizes;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sizes += QStringLiteral("ABS(l.Size%1) AS Size%1, ").arg(i);
    // The stock of the goods in the line's warehouse and every warehouse
    // whose code begins with it (its bins).
    const QString stock = QStringLiteral("(SELECT SUM(s.Qty) FROM Stock s WHERE s.MatID = l.MatID "
                                         "AND substr(s.LocateID, 1, length(l.LocateID)) = l.LocateID") +
                          TPostingBill::StockKeyOptions(QStringLiteral("s"), QStringLiteral("l"),
                                                        TPostingBill::ColourKey::Never) +
                          QLatin1Char(')');
    // Limits the colour lookup to one row: several colours may share a name, and a subquery used
    // as a value may return one row at most.
    const QString limit = RequireSession().dialect().limit(1);
    // The texts go in through a single arg call, which replaces the markers in one pass and does
    // not search the inserted SQL again. The goods are joined with an inner join, so a line needs
    // its MMF row to appear, while the warehouse and the series may be absent.
    const QString sql =
        QStringLiteral(
            "SELECT l.ID, 0 AS RCount, l.MatIOID, m.MatID, m.Code, m.KCode, m.Name, m.PYDM, m.Model, l.Size, "
            "l.Model1, l.Model2, l.Model3, l.Brand, m.Unit AS unit, ABS(l.Qty) AS Qty, l.Price, "
            "l.Discount AS DisCount, ABS(l.Total) AS Total, l.PriceNotTax, ABS(l.TotalNotTax) AS TotalNotTax, "
            "ABS(l.Tax) AS Tax, l.LocateID, loc.Name AS LocateNM, "
            "(SELECT c.ModelID FROM Model1 c WHERE c.Name = l.Model ORDER BY c.ModelID%4) AS ColorID, "
            "l.Des, l.Operator, l.EditDate, m.BarCode, %1"
            "ABS(l.CostPrice) AS CostPrice, ABS(l.CostTotal) AS CostTotal, l.TransFee, l.QuotePrice, "
            "ABS(l.QuoteTotal) AS QuoteTotal, l.QuotePrice - l.Price AS QuotePrice1, "
            "ABS(l.QuoteTotal - l.Total) AS QuoteTotal1, l.PriceOld, l.PackModel, ABS(l.PackQty) AS PackQty, "
            "m.EnglishName, m.Property1, m.Property2, m.Property3, m.SeriesID, ser.Name AS SeriesNM, m.Provider, "
            "l.RetailPrice, ROUND(l.RetailPrice * ABS(l.Qty), 2) AS RetailTotal, l.FaceMat, l.InsideMat, "
            "l.FooterMat, l.SOID, l.Locate1, l.ReturnRate, l.ExchRate, "
            "(SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID) AS SizeIndex, %2 AS LocateQty "
            "FROM MatOutList l JOIN MMF m ON m.MatID = l.MatID LEFT JOIN Locate loc ON loc.LocateID = l.LocateID "
            "LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID WHERE l.MatIOID = ? ORDER BY %3")
            .arg(sizes, stock, BillSql::LineOrder(),
                 limit);
    return SqlCondition(sql, {matIoId});
}

// Drops the sign on an ordinary bill and keeps it on a red one: "-120.5" is shown as 120.5 on the
// first and unchanged on the second. Empty text stays empty and does not become 0.
QString ShownReceiveTotal(const QString& stored, bool red)
{
    const QString text = stored.trimmed();
    if (red || text.isEmpty())
        return text;
    const Money m = Money::fromString(text);
    return (m < Money() ? -m : m).toPlainString();
}

const QStringList& HeaderColumns()
{
    // The waybill, the return terms and the audit mark are the sales bill's own.
    static const QStringList c =
        OutBillColumns::Header() + QStringList{"WayCompanyName", "WayStartDate", "WayEndDate", "ReturnRate", "ExchMatRate",
                                               "ReturnDate",     "IsPos",        "GMCheck",    "trantypeID"};
    return c;
}

// LinesForSave picks the grid values by this list, and Save uses it for both the insert's columns
// and its values. A column added here therefore has to exist in MatOutList.
QStringList LineColumns()
{
    return OutBillColumns::Lines() + QStringList{QStringLiteral("ReturnRate"), QStringLiteral("ExchRate")};
}

namespace {

// A blank code gives an empty name without a query. The callers here pass literals for the table
// and columns, so just the code comes from input.
QString nameOf(const char* table, const char* key, const QString& code, const char* column = "Name")
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return QString();
    return LookupFieldValue(QString::fromLatin1(table), QString::fromLatin1(key), c, QString::fromLatin1(column));
}

} // namespace

QString LocateName(const QString& locateId)
{
    return nameOf("Locate", "LocateID", locateId);
}

QString OutTypeName(const QString& outTypeId)
{
    return nameOf("OutType", "OutTypeID", outTypeId);
}

QString SubjectName(const QString& subjectId)
{
    return nameOf("Subject", "SubjectID", subjectId);
}

QString TranTypeName(const QString& tranTypeId)
{
    return nameOf("TranType", "TranTypeID", tranTypeId, "TranType");
}

QString CustomerName(const QString& customerId)
{
    return nameOf("Customer", "CustomerID", customerId);
}

// The code is looked up in Locate as well, so a warehouse that is set for the customer but no
// longer exists comes back as empty.
QString CustomerWarehouse(const QString& customerId)
{
    const QString locate = nameOf("Customer", "CustomerID", customerId, "LocateID").trimmed();
    if (locate.isEmpty() || !KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), locate))
        return QString();
    return locate;
}

// An unknown currency gives an empty text, which a caller can tell from a rate of 0. A rate that
// is found is passed through Money to get one plain notation.
QString CurrencyRate(const QString& name)
{
    const QString rate =
        SQLFirstValue(QStringLiteral("SELECT ExchRate FROM Coin WHERE Name = ?"), {name.trimmed()}).trimmed();
    return rate.isEmpty() ? rate : Money::fromString(rate).toPlainString();
}

QStringList PayTypeNames()
{
    QStringList out;
    ReadPrepared(QStringLiteral("SELECT DISTINCT PayType FROM PayType ORDER BY PayType"), {}, [&](QSqlQuery& q) {
        while (q.next())
            out << FieldText(q, 0).trimmed();
    });
    return out;
}

bool BillExists(const QString& matIoId)
{
    return KeyValueExists(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), matIoId.trimmed());
}

QList<QPair<QString, QString>> BillPrefixes()
{
    QList<QPair<QString, QString>> out;
    ReadPrepared(QStringLiteral("SELECT Code, name FROM BillPre WHERE bz = ? ORDER BY Code"), {QStringLiteral("out")},
                 [&](QSqlQuery& q) {
                     while (q.next())
                         out.append({FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed()});
                 });
    return out;
}

QString StockOutPrefix()
{
    return SQLFirstValue(QStringLiteral("SELECT Model2Name FROM MatIOSysOption WHERE ID = ?"), {QStringLiteral("001")})
        .trimmed();
}

// A user other than the super user moves only among bills of the visible warehouses, provided such
// a list is set. Otherwise the condition stays empty and does not narrow the search. The list's
// SQL and its parameters have to travel together, because the placeholders are inside that SQL.
QString Neighbour(Step step, const QString& current)
{
    SqlCondition visible;
    if (!gLogin.IsSuperUser && !gLogin.VisibleLocatesSql.isEmpty())
        visible = SqlCondition(QStringLiteral("LocateID IN ") + gLogin.VisibleLocatesSql.sql,
                               gLogin.VisibleLocatesSql.params);
    return BillSql::NeighbourNumber(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), step, current, visible);
}

namespace {

// Discounts are percentages of a price: 85 on a price of 200 gives 170.
const Money kHundred = Money::fromInt(100);

QString customerOrDefault(const QString& customerId)
{
    const QString c = customerId.trimmed();
    return c.isEmpty() ? QStringLiteral("000") : c;
}

} // namespace

// Tries the sources from the most specific to the most general and returns the first one that is
// set: last sale (if preferred), price type, the customer's entry for the goods, the customer, the
// goods. A 0 means "not set" and passes on to the next: with 0 in CustMat, 90 on the customer and
// 80 on the goods, the result is 90.
Money CustomerSaleDiscount(const QString& customerId, const QString& matId)
{
    const QString customer = customerOrDefault(customerId);
    if (CustomerPricing::PreferLastSale()) {
        const Money last = CustomerPricing::LastSaleValue(customer, matId, QStringLiteral("Discount"));
        if (last > Money())
            return last;
    }
    // A price-type price stands for the discount here.
    const Money typed = CustomerPricing::PriceTypePrice(customer, matId);
    if (typed > Money())
        return typed;
    const Money own = Money::fromString(
        SQLFirstValue(QStringLiteral("SELECT Discount FROM CustMat WHERE CustomerID = ? AND MatID = ?%1")
                          .arg(RequireSession().dialect().limit(1)),
                      {customer, matId}));
    if (!own.isZero())
        return own;
    const Money cust = Money::fromString(
        LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"), customer, QStringLiteral("DisCount")));
    if (!cust.isZero())
        return cust;
    return Money::fromString(LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), matId, QStringLiteral("Discount")));
}

// The discounts stay text so that CustomerTypePrice can tell a blank, which means the full retail
// price, from a typed 0. A customer without a type row gives three blanks.
CustTypeDiscounts CustTypeDiscountsOf(const QString& customerId)
{
    QStringList v{QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT t.DisCountst, t.DisCountnd, t.DisCountrd FROM CustType t "
                                  "JOIN Customer c ON c.CustTypeID = t.CustTypeID WHERE c.CustomerID = ?"),
                   {customerId.trimmed()}, v);
    return {v.value(0), v.value(1), v.value(2)};
}

// Chooses one of the three type discounts by the kind of the goods. Any other kind gives nullopt,
// and the caller then decides which price stands. Retail price 199 at discount 85 gives 169.15, or
// 169 with whole numbers.
std::optional<TypePrice> CustomerTypePrice(const QString& codeType, Money retailPrice, const CustTypeDiscounts& d,
                                           bool wholeNumbers)
{
    QString text;
    if (codeType == QStringLiteral("普通款"))
        text = d.st;
    else if (codeType == QStringLiteral("促销款"))
        text = d.nd;
    else if (codeType == QStringLiteral("精品款"))
        text = d.rd;
    else
        return std::nullopt;
    // A type without a discount for the kind sells at the retail price.
    const Money discount = text.trimmed().isEmpty() ? kHundred : Money::fromString(text);
    const Money price = (retailPrice * discount / kHundred).rounded(wholeNumbers ? 0 : 4);
    return TypePrice{price, discount, CustTypePriceDes};
}

// Looks for a rate by customer type and goods, and falls back to the header's rate when there is
// none or it is 0. Without a customer the result is 0, not the header's rate.
Money ReturnRateFor(const QString& customerId, const QString& matId, const QString& column, Money headerRate)
{
    if (customerId.trimmed().isEmpty())
        return Money();
    // The column name goes into the SQL text, where it cannot be bound, so it is reduced to one of
    // two fixed names. Anything but RETURNRATE, in whatever case, reads ExchRate.
    const QString col = column.trimmed().toUpper() == QLatin1String("RETURNRATE") ? QStringLiteral("ReturnRate")
                                                                                 : QStringLiteral("ExchRate");
    QString type = LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"), customerId.trimmed(),
                                    QStringLiteral("CustTypeID"))
                       .trimmed();
    // A customer without a type uses the rates of type "000".
    if (type.isEmpty())
        type = QStringLiteral("000");
    const Money rate = Money::fromString(
        SQLFirstValue(QStringLiteral("SELECT r.%1 FROM MMFReturnRate r JOIN MMF m ON m.KeyMatID = r.MatID "
                                     "WHERE r.CustTypeID = ? AND m.MatID = ?%2")
                          .arg(col, RequireSession().dialect().limit(1)),
                      {type, matId}));
    return rate.isZero() ? headerRate : rate;
}

// The values are read by position: the order of the SELECT, the indexes below and the fields of
// CustomerHeader must change together. An unknown customer gives empty texts.
CustomerHeader CustomerHeaderOf(const QString& customerId)
{
    QStringList v(6);
    SQLFirstValues(QStringLiteral("SELECT Name, Saler, CustTypeID, DisCount, ReturnRate, ExchRate FROM Customer "
                                  "WHERE CustomerID = ?"),
                   {customerId.trimmed()}, v);
    return {v.value(0), v.value(1).trimmed(), v.value(2).trimmed(), Money::fromString(v.value(3)),
            Money::fromString(v.value(4)), Money::fromString(v.value(5))};
}

// As in CustomerHeaderOf, the column order has to match the order of the fields in GoodsSale. The
// size index hangs on KeyMatID and not on MatID, hence the subquery.
GoodsSale GoodsSaleOf(const QString& matId)
{
    QStringList v{QString(), QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT m.CodeType, m.FaceMat, "
                                  "(SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID), m.DisCount "
                                  "FROM MMF m WHERE m.MatID = ?"),
                   {matId}, v);
    return {v.value(0).trimmed(), v.value(1), v.value(2), Money::fromString(v.value(3))};
}

// The cost of the warehouse's stock is asked for only under the weighted average setting. Under
// the other settings the given cost stands, whatever the warehouse.
Money LineCostPrice(const QString& matId, const QString& locateId, Money goodsCost)
{
    if (gSettings.OptCostType.trimmed() != QStringLiteral("加权平均价"))
        return goodsCost;
    return StockCostPrice(matId, locateId, goodsCost);
}

// Brings the other values of a line into agreement with the one just typed. In price mode the
// price already contains the discount, so price and discount are derived from each other; in
// discount mode the price stands and the discount is applied to the amount. The line is changed in
// place and the result is the message to show, empty when there is nothing to say. Even with a
// message the line holds usable, corrected values.
QString ApplyLineEdit(LineValues& v, LineEdit field, const LineRules& rules)
{
    const bool priceMode = !rules.discountMode;
    if (field == LineEdit::Price && priceMode) {
        if (rules.wholePrices)
            v.price = v.price.rounded(0);
        v.discount = ShareOf(v.price, v.quotePrice, Money());
    } else if (field == LineEdit::Discount && priceMode) {
        // The discount was typed, so the price follows it: quote price 200 at 75 gives 150 before
        // the rounding of rules.price.
        v.price = rules.price(v.quotePrice * v.discount / kHundred);
    } else if (field == LineEdit::Total) {
        if (priceMode) {
            // With no quantity there is no unit price to derive, and the division below would
            // fail. The discount becomes 0 and the price is left alone.
            if (v.qty.isZero()) {
                v.discount = Money();
            } else {
                v.price = rules.price(v.total / v.qty);
                // Taken from the typed total and not from the rounded price, so rounding does not
                // creep into the discount. For quantity 3, total 100 and quote price 40 it is 100
                // × 100 / 120 = 83.3333. A quote price of 0 would divide by zero, so 100 is used.
                v.discount = v.quotePrice.isZero() ? kHundred : (v.total * kHundred / (v.qty * v.quotePrice)).rounded(4);
            }
        } else {
            // The price stays: the amount is carried by the discount alone,
            // so a later recalculation keeps it.
            const Money gross = v.qty * v.price;
            // For quantity 4, price 100 and a typed total of 300 the discount becomes 75. A gross
            // of 0 has no share, so the discount is 0.
            v.discount = gross.isZero() ? Money() : (v.total * kHundred / gross).rounded(4);
        }
    }
    QString message;
    // In price mode any edit may have moved the price, so it is compared with the cost each time.
    // In discount mode only a typed price is compared.
    const bool checked = field == LineEdit::Price || priceMode;
    if (!rules.allowCostSale && checked && v.price < v.costPrice) {
        message = CostRefusal;
        v.price = rules.wholePrices ? v.costPrice.rounded(0) : v.costPrice;
        // The cost has just replaced the price, so in price mode the discount has to be derived
        // again or the two would disagree.
        if (priceMode)
            v.discount = ShareOf(v.price, v.quotePrice, Money());
    }
    // A typed amount stands unless the cost replaced the price.
    if ((field != LineEdit::Total || !message.isEmpty()) && !RecalcLine(v, rules))
        message = message.isEmpty() ? PackCodeError : message;
    return message;
}

// Sets the price from the first source that applies: promotion, then the customer type rule if it
// is on, else the customer's sale price. The second half then settles discount and total by the
// mode, and may replace what the first half set. The quantity in v must already be filled in,
// since the totals are multiplied from it.
void PriceNewLine(LineValues& v, QString& des, const NewLinePrice& in, const LineRules& rules)
{
    v.quotePrice = in.quotePrice;
    v.retailPrice = in.retailPrice;
    if (in.promotion) {
        v.price = rules.wholePrices ? in.promotion->rounded(0) : *in.promotion;
        des = PromotionDes;
        v.discount = ShareOf(v.price, v.quotePrice, kHundred);
    } else if (rules.custTypeChk) {
        // Goods of a kind without a type price keep the price, discount and description that the
        // caller put into v and des.
        if (auto typed = CustomerTypePrice(in.codeType, in.retailPrice, in.typeDiscounts, rules.wholePrices)) {
            v.price = typed->price;
            v.discount = typed->discount;
            des = typed->des;
        }
    } else {
        v.price = CustomerSalePrice(in.customerId, in.matId).rounded(rules.wholePrices ? 0 : 4);
        v.discount = ShareOf(v.price, v.quotePrice, kHundred);
    }
    if (!rules.discountMode) {
        // With customer discounts on, the price found above is replaced by one taken from the
        // quote price: 200 at 85 gives 170 before the rounding of rules.price.
        if (rules.custDiscount) {
            v.discount = CustomerSaleDiscount(in.customerId, in.matId).rounded(2);
            v.price = rules.price(v.quotePrice * v.discount / kHundred);
        } else if (v.quotePrice.isZero() && !rules.custTypeChk) {
            v.discount = Money();
        }
        v.total = (v.qty * v.price).rounded(2);
    } else {
        // In discount mode the discount set above does not count: the customer's own is used, else
        // that of the goods, else 100. Quantity 2 at 50 with 90 gives a total of 90.
        Money d = in.customerDiscount.isZero() ? in.goodsDiscount : in.customerDiscount;
        v.discount = d.isZero() ? kHundred : d;
        v.total = (v.qty * v.price * v.discount / kHundred).rounded(2);
    }
    v.quoteTotal = v.qty * v.quotePrice;
}

bool WarehouseOutByStock(const QString& locateId)
{
    // Read as stock-out posting reads it: 1 (or "TRUE") lets it go below stock.
    const QString flag =
        LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId, QStringLiteral("IsOutByStock"))
            .trimmed()
            .toUpper();
    // Text that is no number converts to 0, so a blank or "FALSE" reads as not allowed.
    return flag == QLatin1String("TRUE") || flag.toInt() != 0;
}

// ---- returns

QDate ReturnDateAfter(const QDate& fillDate, const QString& days)
{
    // Days that are blank or no whole number count as 0 and give the fill date itself. "7" after 1
    // March gives 8 March.
    bool ok = false;
    const int n = days.trimmed().toInt(&ok);
    return fillDate.addDays(ok ? n : 0);
}

// Goes through the lines in order and returns the text for the first one refused, or an empty text
// when the return may go on. The match is by goods code. For one line the replenishment test comes
// before the bought-out test, so its message wins when both apply.
QString ReturnRefusal(const QStringList& codes, const QString& customerId, bool replenished, bool boughtOut)
{
    // With both tests switched off no query is run.
    if (!replenished && !boughtOut)
        return {};
    const QString limit = RequireSession().dialect().limit(1);
    // A replenishment order of any customer holding the goods.
    const QString replenishedSql =
        QStringLiteral("SELECT SO.SOID FROM SO JOIN SOList ON SOList.SOID = SO.SOID "
                       "JOIN MMF ON MMF.MatID = SOList.MatID WHERE SO.SOType = ? AND MMF.Code = ? "
                       "ORDER BY SO.SOID%1")
            .arg(limit);
    // A sale of the goods to this customer bought outright.
    const QString boughtOutSql =
        QStringLiteral("SELECT MatOut.MatIOID FROM MatOut JOIN MatOutList ON MatOutList.MatIOID = MatOut.MatIOID "
                       "JOIN MMF ON MMF.MatID = MatOutList.MatID WHERE COALESCE(MatOut.OutKind, '') = ? "
                       "AND MMF.Code = ? AND MatOut.CustomerID = ? ORDER BY MatOut.MatIOID%1")
            .arg(limit);
    const QString tail = QStringLiteral(",参数设定为不允许退换货!");
    for (int i = 0; i < codes.size(); ++i) {
        const QString code = codes.at(i).trimmed();
        if (code.isEmpty())
            continue;
        // The index counts blank lines too, so the number in the message is the row the user sees:
        // with row 2 empty, the next code is reported as row 3.
        const QString head = QStringLiteral("第%1行货品 ").arg(i + 1) + code;
        if (replenished) {
            const QString order = SQLFirstValue(replenishedSql, {QStringLiteral("补货"), code}).trimmed();
            if (!order.isEmpty())
                return head + QStringLiteral(" 已经作过补货,补货单号为") + order + tail;
        }
        if (boughtOut) {
            const QString bill = SQLFirstValue(boughtOutSql, {KindBoughtOut, code, customerId.trimmed()}).trimmed();
            if (!bill.isEmpty())
                return head + QStringLiteral(" 已经作过买断出货,出货单号为") + bill + tail;
        }
    }
    return {};
}

// Splits one typed text into a user and a password: the first three characters are the user, the
// rest the password, so "012abc" means user "012" with "abc". An empty result means the return is
// authorised; otherwise it is the text to show.
QString ReturnAuthorizationRefusal(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QStringLiteral("用户名和密码不能为空!");
    const QString userId = text.left(3);
    QStringList user(2);
    SQLFirstValues(QStringLiteral("SELECT UsrNM, Pswd FROM Usr WHERE UsrID = ?"), {userId}, user);
    // An unknown user and a user with a blank name get the same answer, before the password is
    // compared.
    if (user.at(0).trimmed().isEmpty())
        return QStringLiteral("用户不存在!");
    if (!PasswordMatches(user.at(1).trimmed(), text.mid(3)))
        return QStringLiteral("密码不符!");
    // The authoriser's own right, not the logged-in user's; "000" is the super user.
    if (userId != QLatin1String("000") && !HasButtonRight(GetUserRights(userId, ReturnFunctionId), ReturnButton))
        return QStringLiteral("你没有强制退货的权限!");
    return {};
}

// --- Saving ---

namespace {

// The stored form of "yes" for RedBill. CustomerTakesStockIn compares the customer's ISAutoInBill
// with the same sign, so changing it here affects both.
const QString kRedMark = QStringLiteral("√");

QVariant moneyValue(const Money& m)
{
    return QVariant::fromValue(m);
}

Money moneyAt(const DataRow& row, const QString& column)
{
    return Money::fromVariant(RowValue(row, column));
}

Money magnitude(const Money& m)
{
    return m < Money() ? -m : m;
}

// The columns a red bill stores negative besides the sizes.
const QStringList& negatedColumns()
{
    // Unit prices and the discount are not in the list: a red line of 2 pieces at 50 stores
    // quantity -2 and total -100 with the price still 50. LineStatement undoes the signs with ABS.
    static const QStringList c{QStringLiteral("Qty"),      QStringLiteral("PackQty"),   QStringLiteral("Total"),
                               QStringLiteral("TotalNotTax"), QStringLiteral("Tax"),   QStringLiteral("CostTotal"),
                               QStringLiteral("QuoteTotal")};
    return c;
}

// The first line that the stock of its warehouse does not cover, as the
// option IsSaleNotSave asks: by every size the line takes (IsDetailSize), else
// by its quantity.
bool stockCovers(const CheckLine& line, const QString& locateId, bool bySize)
{
    // Builds one query that asks for a single stock row meeting all the conditions at once;
    // finding a row means the line is covered. Two rows that cover the line only together do not
    // count. The warehouse must match exactly, unlike in LineStatement, which adds up the bins as
    // well.
    QString sql = QStringLiteral("SELECT ID FROM Stock WHERE MatID = ? AND LocateID = ?");
    SqlParams params{line.matId.trimmed(), locateId};
    if (bySize) {
        // A size the line does not take refuses nothing.
        for (int i = 0; i < line.sizes.size(); ++i) {
            if (!(line.sizes.at(i) > Money()))
                continue;
            // Sizes of 0, 2, 0 and 1 add conditions on Size2 and Size4 alone. COALESCE makes an
            // empty stock size count as 0, and the cast has the database compare numbers and not
            // text.
            sql += QStringLiteral(" AND COALESCE(Size%1, 0) >= CAST(? AS NUMERIC(19, 4))").arg(i + 1);
            params << moneyValue(line.sizes.at(i));
        }
    } else {
        sql += QStringLiteral(" AND COALESCE(Qty, 0) >= CAST(? AS NUMERIC(19, 4))");
        params << moneyValue(line.qty);
    }
    return OpenPassedOn(sql + RequireSession().dialect().limit(1), params).next();
}

// What is left to deliver of each size of the goods on the order line of
// the warehouse: ordered less delivered, 0 when there is no such line.
QList<Money> orderBalance(const QString& soId, const QString& matId, const QString& locateId)
{
    const int n = TPostingBill::SizeWidth();
    QStringList columns;
    for (int i = 1; i <= n; ++i)
        columns << QStringLiteral("COALESCE(Size%1, 0) - COALESCE(DgSize%1, 0)").arg(i);
    // Starts as n zeros, so without an order line any positive size exceeds the balance and
    // ValidateBill asks about it. Otherwise 10 ordered and 4 delivered leaves 6.
    QList<Money> balance(n);
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1 FROM SOList WHERE SOID = ? AND MatID = ? AND LocateID = ? "
                                              "ORDER BY ID%2")
                                   .arg(columns.join(QStringLiteral(", ")), RequireSession().dialect().limit(1)),
                               {soId, matId, locateId});
    if (q.next())
        for (int i = 0; i < n; ++i)
            balance[i] = Money::fromVariant(q.value(i));
    return balance;
}

} // namespace

bool UserMayUseLocate(const QString& userId, const QString& locateId)
{
    return UserAdmin::MayOperateLocate(userId, locateId);
}

// A blank number, a bill that does not exist and a bill without a state all give an empty text. A
// caller that must tell them apart asks BillExists first, as Audit does.
QString StoredState(const QString& matIoId)
{
    const QString number = matIoId.trimmed();
    if (number.isEmpty())
        return QString();
    return LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), number, QStringLiteral("State"))
        .trimmed();
}

// The switches are columns of the single row "000". A switch is read from the database at each
// call, so ask once before a loop and not per line.
bool SoftUserSwitch(const QString& column)
{
    return OptionFlag(
        LookupFieldValue(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"), QStringLiteral("000"), column));
}

// True for a bill with a source number, and then only for the shoe trade with its switch on. A
// blank source number is settled before any query.
bool ChecksStockPacks(const QString& sourId)
{
    if (sourId.trimmed().isEmpty())
        return false;
    const QString company = LookupFieldValue(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"),
                                             QStringLiteral("000"), QStringLiteral("CompanyType"))
                                .trimmed();
    return company == QStringLiteral("鞋业") && SoftUserSwitch(QStringLiteral("ChkOutmodel"));
}

QString FirstStockModel3(const QString& matId)
{
    return SQLFirstValue(QStringLiteral("SELECT Model3 FROM Stock WHERE MatID = ? ORDER BY ID%1")
                             .arg(RequireSession().dialect().limit(1)),
                         {matId.trimmed()});
}

// Checks the header fields from top to bottom, then the lines, and stops at the first refusal with
// the field to focus. The bill is also changed: codes are trimmed and blanks replaced by defaults,
// so the caller has to save from this object and not from the raw inputs. focus may be null.
bool ValidateBill(BillCheck& bill, CheckField* focus)
{
    // Shows the text, notes the field and gives false, so that a check can refuse in a single
    // return statement.
    auto refuse = [focus](const QString& text, CheckField field) {
        ShowMsgBox(text);
        if (focus)
            *focus = field;
        return false;
    };
    // Cleared first, so that an earlier refusal does not stay in the caller's variable after a
    // successful check.
    if (focus)
        *focus = CheckField::None;
    // With OptAllowBillAuto on a blank number passes here, and Save settles it through
    // TakeNewNumber.
    if (!gSettings.OptAllowBillAuto && bill.number.trimmed().isEmpty())
        return refuse(QStringLiteral("单据编号为空"), CheckField::Number);
    bill.locateId = bill.locateId.trimmed();
    if (bill.locateId.isEmpty() || bill.locateId == QLatin1String("1"))
        return refuse(QStringLiteral("仓库不能为空或为1！"), CheckField::Locate);
    if (!KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), bill.locateId))
        return refuse(QStringLiteral("仓库编号不存在,请重输！"), CheckField::Locate);
    // The walk-in customer and the default transport stand in for blanks.
    bill.customerId = bill.customerId.trimmed();
    if (bill.customerId.isEmpty())
        bill.customerId = WalkInCustomer;
    else if (!KeyValueExists(QStringLiteral("Customer"), QStringLiteral("CustomerID"), bill.customerId))
        return refuse(QStringLiteral("客户编号不存在,请重输！"), CheckField::Customer);
    bill.outTypeId = bill.outTypeId.trimmed();
    if (bill.outTypeId.isEmpty())
        return refuse(QStringLiteral("出货类型不能为空！"), CheckField::OutType);
    if (!KeyValueExists(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), bill.outTypeId))
        return refuse(QStringLiteral("出货类型不存在,请重输！"), CheckField::OutType);
    bill.tranTypeId = bill.tranTypeId.trimmed();
    if (bill.tranTypeId.isEmpty())
        bill.tranTypeId = QStringLiteral("000");
    else if (!KeyValueExists(QStringLiteral("TranType"), QStringLiteral("TranTypeID"), bill.tranTypeId))
        return refuse(QStringLiteral("运输方式不存在,请重输！"), CheckField::TranType);
    // One line with a goods code is enough. Lines without a code are skipped below and again in
    // LinesForSave.
    const bool anyGoods = std::any_of(bill.lines.cbegin(), bill.lines.cend(),
                                      [](const CheckLine& l) { return !l.code.trimmed().isEmpty(); });
    if (!anyGoods)
        return refuse(bill.caption + QStringLiteral("内容为空，不能保存!"), CheckField::Lines);

    // A red bill brings goods back, so there is no stock to test. The size switch is read only
    // when the test is on, which saves a query otherwise.
    const bool stockTest = !bill.red && SoftUserSwitch(QStringLiteral("IsSaleNotSave"));
    const bool bySize = stockTest && SoftUserSwitch(QStringLiteral("IsDetailSize"));
    // The source may name several orders, as in "S1;S2"; the balances are compared with the first
    // one, here S1.
    const QString order = bill.sourId.section(QLatin1Char(';'), 0, 0).trimmed();
    const bool orderTest = !bill.sourId.trimmed().isEmpty() && gSettings.OptShowSOHint;
    for (int i = 0; i < bill.lines.size(); ++i) {
        const CheckLine& line = bill.lines.at(i);
        const QString code = line.code.trimmed();
        if (code.isEmpty())
            continue; // not saved
        // A line without a warehouse of its own is tested against the bill's, the same one
        // LinesForSave will store on it.
        const QString locate = line.locateId.trimmed().isEmpty() ? bill.locateId : line.locateId.trimmed();
        const QString row = QString::number(i + 1);
        // Bills by barcode and lines with the code YF are exempt. stockCovers comes last in the
        // condition, so its query runs only for lines that need it.
        if (stockTest && !bill.barcode && code.toUpper() != QLatin1String("YF") && !stockCovers(line, locate, bySize))
            return refuse(QStringLiteral("第") + row + QStringLiteral("行货号：") + code + QStringLiteral("、") +
                              QStringLiteral("颜色：") + line.colour.trimmed() +
                              QStringLiteral("货品库存不足,不允许保存!"),
                          CheckField::Lines);
        if (!orderTest)
            continue;
        // Balances and sizes are matched by position, and the loop stops at the shorter list. With
        // 3 left on the order, taking 3 passes and taking 4 asks. Each size over its balance asks
        // anew, so agreeing to one does not settle the next.
        const QList<Money> balance = orderBalance(order, line.matId.trimmed(), locate);
        for (int s = 0; s < balance.size() && s < line.sizes.size(); ++s) {
            if (!(line.sizes.at(s) > balance.at(s)))
                continue;
            const QString question = QStringLiteral("第") + row + QStringLiteral("行货品,第") + QString::number(s + 1) +
                                     QStringLiteral("个码,出货数超过订单余数(") + balance.at(s).toPlainString() +
                                     QStringLiteral("),是否保存!");
            // This is the user's decision and not a refusal: the question has been shown already,
            // so refuse with its own message is not used here.
            if (ShowMsgBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
                if (focus)
                    *focus = CheckField::Lines;
                return false;
            }
        }
    }
    return true;
}

// With 500 owed before, a bill of 300 and 100 received, this bill leaves 200 open and the new
// balance is 700. A red bill works the other way: a total of 300 with nothing received lowers 500
// to 200.
NotPaid NotPaidAfter(const Money& prior, const Money& billTotal, const Money& storedReceive, bool red)
{
    NotPaid n;
    n.prior = prior;
    n.thisBill = billTotal - storedReceive;
    n.all = red ? prior - n.thisBill : prior + n.thisBill;
    return n;
}

// Turns the grid lines into rows for MatOutList: drops lines without goods, fills in the warehouse
// and the cost total, splits off the tax and sets the signs. The order of the lines is kept.
// Positive grid values are expected; the signs come last, so the amounts are worked out from the
// figures the user saw.
QList<DataRow> LinesForSave(const CachedTableModel& lines, const QString& headerLocate, bool red, bool valueAdd,
                            const Money& taxRate)
{
    const TableDef& table = DescribedTable(QStringLiteral("MatOutList"));
    const QStringList columns = LineColumns();
    QList<DataRow> out;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.value(row, QStringLiteral("Code")).toString().trimmed().isEmpty())
            continue;
        DataRow line = BillSave::GridLineRow(lines, row, columns, table);
        if (RowValue(line, QStringLiteral("LocateID")).toString().trimmed().isEmpty())
            line.insert(QStringLiteral("LocateID"), headerLocate.trimmed());
        const Money qty = moneyAt(line, QStringLiteral("Qty"));
        // A cost total already on the line stands. When it is 0 it is worked out: 3 pieces at a
        // cost of 12.5 give 37.5.
        if (moneyAt(line, QStringLiteral("CostTotal")).isZero())
            line.insert(QStringLiteral("CostTotal"),
                        moneyValue((qty * moneyAt(line, QStringLiteral("CostPrice"))).rounded(2)));
        // The net price, net total and tax are recalculated from price and total at each save, so
        // whatever the grid held in those columns is replaced.
        const SaleLine::TaxSplit split = SaleLine::SplitLineTax(
            moneyAt(line, QStringLiteral("Price")), moneyAt(line, QStringLiteral("Total")), valueAdd, taxRate);
        line.insert(QStringLiteral("PriceNotTax"), moneyValue(split.priceNotTax));
        line.insert(QStringLiteral("TotalNotTax"), moneyValue(split.totalNotTax));
        line.insert(QStringLiteral("Tax"), moneyValue(split.tax));
        // Nulls stay null and do not become 0. Amounts are flipped, while sizes are forced
        // negative whatever sign they had. The size columns are recognised by their names, so the
        // width need not be known here.
        if (red) {
            for (const QString& c : negatedColumns())
                if (!RowValue(line, c).isNull())
                    line.insert(c, moneyValue(-moneyAt(line, c)));
            for (auto it = line.begin(); it != line.end(); ++it)
                if (SizeColumnNumber(it.key()) > 0 && !it.value().isNull())
                    it.value() = moneyValue(-magnitude(Money::fromVariant(it.value())));
        }
        out << line;
    }
    return out;
}

// Puts the fields in place that the window does not decide. A saved bill goes back to unaudited,
// even one that was audited before. Save reads RedBill and ReceiveTotal from this header for the
// balances, so this has to run first. A second call does no harm: a received 100 becomes -100 and
// stays -100.
void SignHeader(DataRow& header, bool red, bool valueAdd)
{
    header.insert(QStringLiteral("State"), Unaudited);
    header.insert(QStringLiteral("RedBill"), red ? kRedMark : QString());
    if (red)
        header.insert(QStringLiteral("ReceiveTotal"), moneyValue(-magnitude(moneyAt(header, QStringLiteral("ReceiveTotal")))));
    header.insert(QStringLiteral("ValueAdd"), valueAdd ? 1 : 0);
    header.insert(QStringLiteral("EditDate"), QDateTime::currentDateTime());
}

// Replaces a stored bill or writes a new one, and returns its number, or an empty text when
// nothing was saved. The request is taken by value because the header and lines are changed on the
// way; a retry starts from the untouched copy held outside.
QString Save(SaveRequest request)
{
    // The save runs again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedSave([&] { return Save(request); });
    const TableDef& headTable = DescribedTable(QStringLiteral("MatOut"));
    const TableDef& lineTable = DescribedTable(QStringLiteral("MatOutList"));
    QString number = RowValue(request.header, QStringLiteral("MatIOID")).toString().trimmed();

    // The checks, the deletes and the inserts form one unit. Were it split, a failure after the
    // deletes would leave the bill gone.
    DbTransaction trans;
    if (!trans.started())
        return QString();
    DataRow stored;
    bool found = false;
    // The row is read with a lock, so that its state cannot change between this check and the
    // delete. It is also kept in stored, because the delete below removes it and the new header
    // still needs some of its values.
    if (!number.isEmpty()) {
        // Another workstation may have posted the bill since it was shown.
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT * FROM MatOut WHERE MatIOID = ?") +
                                       RequireSession().dialect().rowLockClause(),
                                   {number});
        if (q.next()) {
            found = true;
            stored = DescribedRowReader(q, headTable).read(q);
        }
        if (found && RowValue(stored, QStringLiteral("State")).toString().trimmed() == Posted) {
            ShowMsgBox(QStringLiteral("已入帐的单据不能再保存"));
            return QString();
        }
    }
    // The operands run from left to right, so BillNoUsedElsewhere sees the number as TakeNewNumber
    // left it. If either one objects, the save ends without a number.
    if (request.isNew &&
        (!BillSave::TakeNewNumber(found, number, request.drawNumber) || BillNoUsedElsewhere(number, QStringLiteral("MatOut"))))
        return QString();
    // A new bill is no cashier's bill; a saved one keeps what it was.
    if (!found)
        request.header.insert(QStringLiteral("IsPos"), QString());

    WriteSysEventLog(request.caption, QStringLiteral("保存"), number);
    const QString customer = RowValue(request.header, QStringLiteral("CustomerID")).toString().trimmed();
    // Only a customer without a contact is completed, and only with what
    // the bill knows: a blank value never clears the customer's own.
    QStringList sets;
    SqlParams contactParams;
    for (const auto& [column, value] : {std::pair{QStringLiteral("LinkNM"), request.linkNm},
                                        std::pair{QStringLiteral("Tel"), request.tel},
                                        std::pair{QStringLiteral("Address"), request.address},
                                        std::pair{QStringLiteral("Shipto"), request.shipTo}}) {
        if (value.trimmed().isEmpty())
            continue;
        sets << column + QStringLiteral(" = ?");
        contactParams << value.trimmed();
    }
    // The texts and parameters are built in step, with the customer last. A bill that knows only
    // telephone and address gives "Tel = ?, Address = ?" and three parameters.
    if (!sets.isEmpty()) {
        contactParams << customer;
        ExecuteSQL(QStringLiteral("UPDATE Customer SET %1 WHERE CustomerID = ? AND (LinkNM = '' OR LinkNM IS NULL)")
                       .arg(sets.join(QStringLiteral(", "))),
                   contactParams);
    }

    // New and changed bills take the same path: delete what is stored under the number, then
    // insert. For a new number the deletes find nothing.
    ExecuteSQL(DeleteSql(QStringLiteral("MatOut"), {QStringLiteral("MatIOID")}), {number});
    ExecuteSQL(DeleteSql(QStringLiteral("MatOutList"), {QStringLiteral("MatIOID")}), {number});

    // The balances before this bill, its own version left out.
    const bool red = RowValue(request.header, QStringLiteral("RedBill")).toString().trimmed() == kRedMark;
    // CustomerBalance has to run after the deletes. If this bill's former 300 were still stored, a
    // balance of 800 would be taken as the prior one instead of 500, and the bill would count
    // twice.
    const NotPaid notPaid = NotPaidAfter(CustomerBalance(customer), request.billTotal,
                                         moneyAt(request.header, QStringLiteral("ReceiveTotal")), red);
    request.header.insert(QStringLiteral("PriorNotPayTotal"), moneyValue(notPaid.prior));
    request.header.insert(QStringLiteral("ThisNotPayTotal"), moneyValue(notPaid.thisBill));
    request.header.insert(QStringLiteral("AllNotPayTotal"), moneyValue(notPaid.all));
    request.header.insert(QStringLiteral("MatIOID"), number);

    // The header as described: what the window writes, and what other
    // windows stored on the bill (signing, supply marks) carried over.
    DataRow header;
    QStringList headerColumns;
    // For each column the window's value comes first, then the stored one; a column that neither
    // has is left out of the insert and gets the database's default. What counts is whether the
    // column is present, so a value the window blanked replaces the stored one. Identity columns
    // are assigned by the database.
    for (const ColumnDef& c : headTable.columns) {
        if (c.type == ColType::Identity)
            continue;
        if (RowHas(request.header, c.name))
            header.insert(c.name, RowValue(request.header, c.name));
        else if (found && RowHas(stored, c.name))
            header.insert(c.name, RowValue(stored, c.name));
        else
            continue;
        headerColumns << c.name;
    }
    // Typed after the merge, so that values from both sources are handled alike. headerColumns
    // then fixes the order for both the column names and the values.
    TypeRowValues(header, headTable);
    SqlParams headerValues;
    for (const QString& c : headerColumns)
        headerValues << header.value(c);
    ExecuteSQL(InsertSql(QStringLiteral("MatOut"), headerColumns), headerValues);

    // Every line through one prepared statement.
    const QStringList lineColumns = LineColumns();
    SqlStatement insertLine(InsertSql(QStringLiteral("MatOutList"), lineColumns));
    for (DataRow& line : request.lines) {
        // Written into each line here, because a new bill's number is settled only inside this
        // function.
        line.insert(QStringLiteral("MatIOID"), number);
        TypeRowValues(line, lineTable);
        SqlParams values;
        // Read in the order of lineColumns, the same list the statement was built from. A column
        // the line lacks still takes its place, so the values after it do not shift.
        for (const QString& c : lineColumns)
            values << RowValue(line, c);
        insertLine.exec(values);
    }
    // Gets just the tables and the bill number, so the lines must be in MatOutList by now. It runs
    // before the commit, which keeps lines and size rows in step.
    BuildSizeRows(QStringLiteral("MatoutList"), QStringLiteral("MatoutListSize"), QStringLiteral("Matioid"), number);
    // A failed commit means nothing was stored, so the number must not be handed out as saved.
    if (!trans.commit())
        return QString();
    return number;
}

// --- Audit, posting and packing ---

bool Audit(const QString& matIoId, const QString& user)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return Audit(matIoId, user); });
    // An audit moves a bill from no state or unaudited to audited and records the user as Manager.
    // The checks before the transaction give clear messages; the update itself decides.
    const QString number = matIoId.trimmed();
    if (number.isEmpty() || !BillExists(number)) {
        // Nothing stored: nothing to audit.
        ShowMsgBox(NotSavedYet);
        return false;
    }
    const QString state = StoredState(number);
    if (!(state.isEmpty() || state == Unaudited)) {
        ShowMsgBox(AuditedTwice);
        return false;
    }
    DbTransaction trans;
    if (!trans.started())
        return false;
    // Names the state found: an audit or posting elsewhere meanwhile wins.
    SqlStatement update(
        QStringLiteral("UPDATE MatOut SET State = ?, Manager = ? WHERE MatIOID = ? AND COALESCE(State, '') = ?"));
    // Two workstations may both have read "unaudited". The first update changes one row; the
    // second no longer finds that state, changes none and ends in the message. COALESCE lets a
    // null state match the empty text that StoredState gives for it.
    update.exec({Audited, user, number, state});
    if (update.query().numRowsAffected() != 1) {
        trans.rollback();
        ShowMsgBox(AuditedTwice);
        return false;
    }
    return trans.commit();
}

bool CustomerTakesStockIn(const QString& customerId)
{
    return LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"), customerId.trimmed(),
                            QStringLiteral("ISAutoInBill"))
               .trimmed() == kRedMark;
}

// Posts the bill and, for a customer who takes stock in, also creates the matching stock-in bill
// at the next warehouse. It has two phases: first everything that may ask the user, then one
// database unit with the answers already in hand.
bool PostBill(const QString& matIoId, PostingPrompt* prompt)
{
    const QString number = matIoId.trimmed();
    TUOutBill out(prompt);
    TUInBill in(prompt);
    QStringList header(3);
    SQLFirstValues(QStringLiteral("SELECT CustomerID, NextLocateID, RedBill FROM MatOut WHERE MatIOID = ?"), {number},
                   header);
    const bool copy = CustomerTakesStockIn(header.at(0));
    const QString target = header.at(1).trimmed();
    const bool red = header.at(2).trimmed() == kRedMark;
    const QString inNo = StockInCopyNo(number);

    // Every question before the unit.
    const std::optional<PostingConsent> outConsent = out.CheckBeforePost(number);
    if (!outConsent)
        return false;
    std::optional<PostingConsent> inConsent;
    // Only the copy of a red bill is posted in the same go, so only then is a second consent
    // needed. The unit below relies on this: it reads inConsent under the same two conditions.
    if (copy && red) {
        inConsent = in.CheckBeforePostCopy(number, target);
        if (!inConsent)
            return false;
    }

    // The unit runs again whole when another workstation's met it.
    return RetryDbTransaction(
        [&] {
            // This block may run more than once, so it must not ask questions or keep results from
            // an earlier attempt. A false from any step ends the posting, including the copy made
            // just before.
            if (copy) {
                if (!out.CreateSupplyStockIn(number, target, false))
                    return false;
                // The copy of a red bill gives the goods back at once; any
                // other waits for the customer's side.
                if (red && !in.PostBill(inNo, *inConsent))
                    return false;
            }
            return out.PostBill(number, *outConsent);
        },
        kPostingContentionMessage);
}

// Both switches have to be on; the second is not read when the first is off.
bool PackingNeedsAudit()
{
    return SoftUserSwitch(QStringLiteral("ISOutConfirm")) && SoftUserSwitch(QStringLiteral("IsOutBoxBef"));
}

// Adds fields to the stored layout of the line grid where they are absent, so running it again
// adds nothing. They go in with Visible 0, so an existing layout looks the same until someone
// switches them on.
void AddMissingLayoutRows()
{
    const QString layout = kOutListLayout;
    auto has = [&](const char* field) {
        return OpenPassedOn(QStringLiteral("SELECT ID FROM FormStyle WHERE FrmID = ? AND FieldNM = ?"),
                            {layout, QString::fromLatin1(field)})
            .next();
    };
    const QString insert = InsertSql(QStringLiteral("FormStyle"),
                                     {QStringLiteral("FrmID"), QStringLiteral("FieldNM"), QStringLiteral("FieldDes"),
                                      QStringLiteral("Visible"), QStringLiteral("taRight"),
                                      QStringLiteral("RequereCount"), QStringLiteral("ShowOrder")});
    DbTransaction trans;
    if (!trans.started())
        return;
    // The two retail fields are added as a pair, and the presence of RetailPrice stands for both.
    if (!has("RetailPrice")) {
        ExecuteSQL(insert, {layout, QStringLiteral("RetailPrice"), QStringLiteral("现价"), 0, 0, 0, 12});
        ExecuteSQL(insert, {layout, QStringLiteral("RetailTotal"), QStringLiteral("现价金额"), 0, 0, 0, 13});
    }
    if (!has("ColorID"))
        ExecuteSQL(insert, {layout, QStringLiteral("ColorID"), QStringLiteral("颜色编号"), 0, 0, 0, 15});
    trans.commit();
}


// ---- imports from other bills

namespace {

// A column of an import's statement and the grid field it fills.
struct Picked {
    QString expr, field;
};

// Column i of the result belongs to picks[i], and readImportRows relies on that. The same list,
// unchanged, has to go to both.
QString selectList(const QList<Picked>& picks)
{
    QStringList parts;
    for (const Picked& p : picks)
        parts << p.expr;
    return parts.join(QLatin1String(", "));
}

// The statement's rows by the fields of picks (the engines name result
// columns differently, so the names come from picks, not the record).
QList<ImportLine> readImportRows(const QString& sql, const SqlParams& params, const QList<Picked>& picks)
{
    QList<ImportLine> rows;
    ReadPrepared(sql, params, [&](QSqlQuery& q) {
        while (q.next()) {
            ImportLine row;
            for (int i = 0; i < picks.size(); ++i)
                row.insert(picks.at(i).field, FieldText(q, i));
            rows << row;
        }
    });
    return rows;
}

void addSizes(QList<Picked>& picks, const QString& alias, const QString& prefix = QStringLiteral("Size"))
{
    // With alias l and prefix DgSize the first entry is the expression l.DgSize1 for the field
    // DgSize1. The alias is left off the field, so sizes of different prefixes stay apart.
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        picks << Picked{QStringLiteral("%1.%2%3").arg(alias, prefix).arg(i), QStringLiteral("%1%2").arg(prefix).arg(i)};
}

QStringList sizeFields()
{
    QStringList f;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        f << QStringLiteral("Size%1").arg(i);
    return f;
}

Money at(const ImportLine& line, const QString& field)
{
    // Import lines hold text. Calculations go through this function and put, which convert to
    // Money and back, so the sums are not made in floating point.
    return Money::fromString(line.value(field).toString());
}

void put(ImportLine& line, const QString& field, const Money& value)
{
    line.insert(field, value.toPlainString());
}

// The pieces of a picker channel ("a;b;"), trimmed, blanks and repeats dropped.
QStringList channelPieces(const QString& text)
{
    // "A1; B2;;A1;" gives A1 and B2, in the order they were picked.
    QStringList pieces;
    for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!piece.trimmed().isEmpty() && !pieces.contains(piece.trimmed()))
            pieces << piece.trimmed();
    return pieces;
}

// "column IN (...)" over bound values; nothing matches an empty list.
SqlCondition inList(const QString& column, const QVariantList& values)
{
    // An empty "IN ()" is not valid SQL in common databases, so a condition that is false for any
    // row takes its place. Two values give "column IN (?, ?)".
    if (values.isEmpty())
        return SqlCondition(QStringLiteral("1 <> 1"), {});
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return SqlCondition(column + QStringLiteral(" IN (") + marks.join(QLatin1String(", ")) + QLatin1Char(')'),
                        values);
}

// The picked bills and, of them, the picked lines (what is no number is no line).
SqlCondition pickedFilter(const QString& billColumn, const QString& lineColumn, const QString& billIds,
                          const QString& lineIds)
{
    // Both conditions must hold, so picked bills without a picked line bring in nothing. Of the
    // line numbers "12;x;15" the values 12 and 15 are used.
    QVariantList bills;
    for (const QString& b : channelPieces(billIds))
        bills << b;
    QVariantList lines;
    for (const QString& l : channelPieces(lineIds)) {
        bool ok = false;
        const qlonglong id = l.toLongLong(&ok);
        if (ok)
            lines << id;
    }
    return inList(billColumn, bills) && inList(lineColumn, lines);
}

QString stockOverAll(const QString& matIdColumn)
{
    // Adds up the stock of all warehouses, unlike the figure in LineStatement. Goods without stock
    // rows give null, not 0.
    return QStringLiteral("(SELECT SUM(s.Qty) FROM Stock s WHERE s.MatID = %1)").arg(matIdColumn);
}

// Lines of the same key become one in the order of their first line:
// summed fields added up, every other value the first line's.
QList<ImportLine> groupLines(const QList<ImportLine>& rows, const std::function<QString(const ImportLine&)>& key,
                             const QStringList& summed)
{
    // The hash holds positions in out and not references, since out may move its elements as it
    // grows. The list itself keeps the order. Lines A 2, B 1, A 3 become A 5, B 1.
    QList<ImportLine> out;
    QHash<QString, int> index;
    for (const ImportLine& row : rows) {
        const QString k = key(row);
        const auto it = index.constFind(k);
        if (it == index.constEnd()) {
            index.insert(k, int(out.size()));
            out << row;
            continue;
        }
        ImportLine& into = out[*it];
        for (const QString& f : summed)
            put(into, f, at(into, f) + at(row, f));
    }
    return out;
}

QString goodsKey(const ImportLine& row, bool byPack, bool byOrder)
{
    // The separator keeps the parts apart: without it, code "A1" with pack "2" and code "A" with
    // pack "12" would share a key and be merged. The code is compared without regard to case, the
    // other parts exactly.
    QString k = row.value(QStringLiteral("Code")).toString().trimmed().toLower();
    if (byPack)
        k += QLatin1Char('\x1f') + row.value(QStringLiteral("Model3")).toString().trimmed();
    if (byOrder)
        k += QLatin1Char('\x1f') + row.value(QStringLiteral("SOID")).toString().trimmed();
    return k;
}

// The decimals of the price format ("0.0000" is 4).
int priceDecimals()
{
    // An empty format gives 4 and one without a point 0; "0.00" gives 2, and anything longer than
    // four decimals is cut to 4.
    const QString format = gSettings.PriceFormat.trimmed();
    const int dot = int(format.indexOf(QLatin1Char('.')));
    return format.isEmpty() ? 4 : dot < 0 ? 0 : std::min(4, int(format.size()) - dot - 1);
}

} // namespace

// ImportHeader puts these names straight into its SELECT, so each one must exist in the table of
// its source: SO, MatOut or SOMeet.
const QStringList& ImportHeaderColumns(ImportSource source)
{
    static const QStringList common{"PayTypeID", "LocateID", "CustomerID", "ShipAddress", "OutTypeID", "Coin",
                                    "ExchRate",  "PayDate",  "Saler",      "Manager",     "Des"};
    static const QStringList order = common + QStringList{"SOMeetID", "NextLocateID"};
    static const QStringList out = common + QStringList{"ReceiveTotal", "SOMeetID"};
    static const QStringList fair = common + QStringList{"ReceiveTotal"};
    return source == ImportSource::SalesOrder ? order : source == ImportSource::OutBill ? out : fair;
}

// Returns nullopt for a blank number as well as for a bill that is not found. Values are stored
// under the names of the column list and not the names the driver reports.
std::optional<DataRow> ImportHeader(ImportSource source, const QString& number)
{
    const QString id = number.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    const QString table = source == ImportSource::SalesOrder ? QStringLiteral("SO")
                          : source == ImportSource::OutBill  ? QStringLiteral("MatOut")
                                                             : QStringLiteral("SOMeet");
    const QString key = source == ImportSource::OutBill ? QStringLiteral("MatIOID") : QStringLiteral("SOID");
    const QStringList& columns = ImportHeaderColumns(source);
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(columns.join(QLatin1String(", ")), table, key),
                               {id});
    if (!q.next())
        return std::nullopt;
    DataRow row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i), q.value(i));
    // An order that names no SOMeetID gives its own number instead, so the importing bill still
    // has a reference.
    if (source == ImportSource::SalesOrder && VariantText(row.value(QStringLiteral("SOMeetID"))).trimmed().isEmpty())
        row.insert(QStringLiteral("SOMeetID"), id);
    return row;
}

// Reads the lines of a stock-in bill and prices them anew for the customer. Three rules are tried
// in a fixed order: customer type, customer discount, customer sale price. Fields needed just for
// the pricing are removed before the lines are returned.
QList<ImportLine> StockInImportLines(const QString& inBillNo, const QString& customerId,
                                     const CustTypeDiscounts& typeDiscounts)
{
    QList<Picked> picks{{"m.MatID", "MatID"},       {"m.Code", "Code"},         {"m.Name", "Name"},
                        {"m.Unit", "Unit"},         {"m.BarCode", "BarCode"},   {"l.Model", "Model"},
                        {"l.LocateID", "LocateID"}, {"loc.Name", "LocateNM"},   {"l.Model1", "Model1"},
                        {"l.Model2", "Model2"},     {"l.Model3", "Model3"},     {"l.PackModel", "PackModel"},
                        {"l.Discount", "DisCount"}, {"l.Des", "Des"},           {"l.Qty", "Qty"},
                        {"m.RetailPrice", "RetailPrice"}, {"m.QuotePrice", "QuotePrice"},
                        {"m.CodeType", "CodeType"}, {stockOverAll(QStringLiteral("l.MatID")), "LocateQty"}};
    addSizes(picks, QStringLiteral("l"));
    QList<ImportLine> rows = readImportRows(
        QStringLiteral("SELECT %1 FROM MatINList l JOIN MMF m ON m.MatID = l.MatID "
                       "LEFT JOIN Locate loc ON loc.LocateID = l.LocateID WHERE l.MatIOID = ? ORDER BY l.ID")
            .arg(selectList(picks)),
        {inBillNo.trimmed()}, picks);
    for (ImportLine& row : rows) {
        const Money qty = at(row, QStringLiteral("Qty"));
        const Money retail = at(row, QStringLiteral("RetailPrice"));
        const Money quote = at(row, QStringLiteral("QuotePrice"));
        const Money discount = at(row, QStringLiteral("DisCount"));
        // Starts at the retail price, which therefore stands when the type rule is on but the
        // goods are of a kind it does not cover.
        Money price = retail;
        if (gSettings.OptCustTypeChk) {
            if (auto typed = CustomerTypePrice(row.value(QStringLiteral("CodeType")).toString().trimmed(), retail,
                                               typeDiscounts, false))
                price = typed->price;
        } else if (gSettings.OptCustDiscount) {
            // A quote price of 200 at discount 85 gives 170. The discount is the one stored on the
            // stock-in line.
            price = (quote * discount / kHundred).rounded(2);
        } else {
            price = CustomerSalePrice(customerId, row.value(QStringLiteral("MatID")).toString()).rounded(priceDecimals());
        }
        // CodeType and RetailPrice served the calculation above and are taken out, so the caller
        // does not receive them as grid fields.
        row.remove(QStringLiteral("CodeType"));
        row.remove(QStringLiteral("RetailPrice"));
        if (!gSettings.OptPackUnit)
            row.remove(QStringLiteral("PackModel"));
        row.insert(QStringLiteral("PackQty"), QStringLiteral("1"));
        put(row, QStringLiteral("Price"), price);
        put(row, QStringLiteral("Total"), qty * price);
        put(row, QStringLiteral("QuoteTotal"), qty * quote);
    }
    return rows;
}

// Brings in what is still to be delivered on the picked orders. The steps depend on their order:
// first take off what was delivered, then merge lines of the same goods, then look up colour, cost
// and bin for the merged lines.
QList<ImportLine> ImportFromSalesOrders(const QString& billIds, const QString& lineIds, bool red,
                                        const QString& headerLocate, const ScopeOwner& owner)
{
    QList<Picked> picks{{"l.ID", "ID"},           {"m.MatID", "MatID"},       {"l.SOID", "SOID"},
                        {"m.KCode", "KCode"},     {"m.Code", "Code"},         {"m.PYDM", "PYDM"},
                        {"m.Name", "Name"},       {"m.Unit", "Unit"},         {"l.Model", "Model"},
                        {"m.Model1", "Model1"},   {"l.Model2", "Model2"},     {"l.Model3", "Model3"},
                        {"l.LocateID", "LocateID"}, {"m.BarCode", "BarCode"}, {"m.RetailPrice", "RetailPrice"},
                        {"l.Qty", "Qty"},         {"l.DgQty", "DgQty"},       {"l.PackQty", "PackQty"},
                        {"l.DgPackQty", "DgPackQty"}, {"l.PackModel", "PackModel"}, {"l.Price", "Price"},
                        {"l.Discount", "DisCount"}, {"l.Des", "Des"},         {"loc.Name", "LocateNM"},
                        {stockOverAll(QStringLiteral("l.MatID")), "LocateQty"}, {"l.QuotePrice", "QuotePrice"},
                        {"m.CostPrice", "CostPrice"}, {"l.PriceOld", "PriceOld"}};
    addSizes(picks, QStringLiteral("l"));
    addSizes(picks, QStringLiteral("l"), QStringLiteral("DgSize"));
    // A line has to belong to a bill marked by this owner and also be among those picked. The
    // condition carries its parameters in the order of its placeholders.
    const SqlCondition where = BillPickMarks::MarkedCondition(QStringLiteral("SO"), QStringLiteral("h.SOID"), owner) &&
                               pickedFilter(QStringLiteral("l.SOID"), QStringLiteral("l.ID"), billIds, lineIds);
    // An ordinary bill takes lines with something left to deliver. For a red bill fully delivered
    // lines are read as well.
    const QString open = red ? QString() : QStringLiteral(" AND COALESCE(l.Qty, 0) > COALESCE(l.DgQty, 0)");
    QList<ImportLine> rows = readImportRows(
        QStringLiteral("SELECT %1 FROM SO h JOIN SOList l ON l.SOID = h.SOID JOIN MMF m ON m.MatID = l.MatID "
                       "LEFT JOIN Locate loc ON loc.LocateID = l.LocateID WHERE %2%3 ORDER BY l.ID")
            .arg(selectList(picks), where.sql, open),
        where.params, picks);
    const bool discountMode = LineRules::FromSettings().discountMode;
    const QStringList sizes = sizeFields();
    for (ImportLine& row : rows) {
        // Missing delivered values count as 0.
        for (int i = 1; i <= sizes.size(); ++i) {
            const QString dg = QStringLiteral("DgSize%1").arg(i);
            // 10 ordered and 4 delivered in a size leaves 6. The delivered field is removed at
            // once, since the grid lines carry the remainder only.
            put(row, sizes.at(i - 1), at(row, sizes.at(i - 1)) - at(row, dg));
            row.remove(dg);
        }
        const Money qty = at(row, QStringLiteral("Qty")) - at(row, QStringLiteral("DgQty"));
        put(row, QStringLiteral("Qty"), qty);
        put(row, QStringLiteral("PackQty"), at(row, QStringLiteral("PackQty")) - at(row, QStringLiteral("DgPackQty")));
        row.remove(QStringLiteral("DgQty"));
        row.remove(QStringLiteral("DgPackQty"));
        // Calculated from the remaining quantity, as the order's own total would include the
        // delivered part. 6 pieces at 50 come to 300, or 270 in discount mode with a discount of
        // 90.
        Money total = qty * at(row, QStringLiteral("Price"));
        if (discountMode)
            total = total * at(row, QStringLiteral("DisCount")) / kHundred;
        put(row, QStringLiteral("Total"), total);
        put(row, QStringLiteral("QuoteTotal"), qty * at(row, QStringLiteral("QuotePrice")));
    }
    const bool byPack = gSettings.OptPackUnit;
    const bool byOrder = gSettings.OptStockSOID;
    // Merged only after the subtraction, so the sums are remainders. Pack and order number keep
    // lines apart when their options are on; otherwise the same code from two orders becomes one
    // line with the first line's order number.
    QList<ImportLine> lines = groupLines(
        rows, [&](const ImportLine& r) { return goodsKey(r, byPack, byOrder); },
        sizes + QStringList{"Qty", "PackQty", "Total", "QuoteTotal"});
    const QString limit = RequireSession().dialect().limit(1);
    for (ImportLine& line : lines) {
        // A merged line may stand for several order lines, so the number of one of them would
        // mislead.
        line.remove(QStringLiteral("ID"));
        const QString matId = line.value(QStringLiteral("MatID")).toString();
        line.insert(QStringLiteral("ColorID"),
                    SQLFirstValue(QStringLiteral("SELECT ColorID FROM MMFColor WHERE ColorNM = ? ORDER BY ColorID") + limit,
                                  {line.value(QStringLiteral("Model")).toString()})
                        .trimmed());
        // The cost comes from the stock row in the bill's warehouse, while the bin below is looked
        // up in the line's own. The first row with a cost is used. If there is none, the cost of
        // the goods stands; a stored 0 counts as a cost.
        const QString stockCost =
            SQLFirstValue(QStringLiteral("SELECT CostPrice FROM Stock WHERE MatID = ? AND LocateID = ? "
                                         "AND CostPrice IS NOT NULL ORDER BY ID") + limit,
                          {matId, headerLocate.trimmed()})
                .trimmed();
        const Money cost = stockCost.isEmpty() ? at(line, QStringLiteral("CostPrice")) : Money::fromString(stockCost);
        put(line, QStringLiteral("CostPrice"), cost);
        put(line, QStringLiteral("CostTotal"), (at(line, QStringLiteral("Qty")) * cost).rounded(2));
        line.insert(QStringLiteral("Locate1"),
                    GetBinLocation(matId, line.value(QStringLiteral("Model")).toString(),
                                   line.value(QStringLiteral("Model3")).toString(),
                                   line.value(QStringLiteral("LocateID")).toString()));
    }
    return lines;
}

// Copies lines of other sales bills with their stored quantities, prices and totals. Beside the
// lines it returns the order numbers they came from.
OutBillImport ImportFromOutBills(const QString& billIds, const QString& lineIds, const ScopeOwner& owner)
{
    QList<Picked> picks{{"m.MatID", "MatID"},       {"h.MatIOID", "MatIOID"},   {"m.KCode", "KCode"},
                        {"m.Code", "Code"},         {"m.PYDM", "PYDM"},         {"m.Name", "Name"},
                        {"m.Unit", "Unit"},         {"l.Model", "Model"},       {"m.Model1", "Model1"},
                        {"l.Model2", "Model2"},     {"l.Model3", "Model3"},     {"l.LocateID", "LocateID"},
                        {"m.BarCode", "BarCode"},   {"l.Qty", "Qty"},           {"l.PackQty", "PackQty"},
                        {"l.Total", "Total"},       {"l.PackModel", "PackModel"}, {"l.SOID", "SOID"},
                        {"l.Price", "Price"},       {"l.Discount", "DisCount"}, {"l.Des", "Des"},
                        {"loc.Name", "LocateNM"},   {stockOverAll(QStringLiteral("l.MatID")), "LocateQty"},
                        {"l.QuotePrice", "QuotePrice"}, {"l.PriceOld", "PriceOld"}};
    addSizes(picks, QStringLiteral("l"));
    const SqlCondition where =
        BillPickMarks::MarkedCondition(QStringLiteral("MatOut"), QStringLiteral("h.MatIOID"), owner) &&
        pickedFilter(QStringLiteral("h.MatIOID"), QStringLiteral("l.ID"), billIds, lineIds);
    QList<ImportLine> rows = readImportRows(
        QStringLiteral("SELECT %1 FROM MatOut h JOIN MatOutList l ON l.MatIOID = h.MatIOID "
                       "JOIN MMF m ON m.MatID = l.MatID LEFT JOIN Locate loc ON loc.LocateID = l.LocateID "
                       "WHERE %2 ORDER BY m.Code, l.ID")
            .arg(selectList(picks), where.sql),
        where.params, picks);
    // The quote total is worked out per line before the merge, because lines of the same goods may
    // have different quote prices; afterwards only the amounts can be added.
    for (ImportLine& row : rows)
        put(row, QStringLiteral("QuoteTotal"), at(row, QStringLiteral("Qty")) * at(row, QStringLiteral("QuotePrice")));
    const bool byPack = gSettings.OptPackUnit;
    OutBillImport result;
    // The order number is not part of the key here, so lines of the same goods from different
    // orders become one whatever OptStockSOID says.
    result.lines = groupLines(
        rows, [&](const ImportLine& r) { return goodsKey(r, byPack, false); },
        sizeFields() + QStringList{"Qty", "PackQty", "Total", "QuoteTotal"});
    QString previous;
    // Collected in line order, leaving out blanks and direct repeats: S1, S1, S2 gives S1, S2. The
    // lines are already merged, so a merged line contributes the order number of its first line.
    for (const ImportLine& line : result.lines) {
        const QString order = line.value(QStringLiteral("SOID")).toString().trimmed();
        if (!order.isEmpty() && order != previous)
            result.orders << order;
        previous = order;
    }
    return result;
}

// The lines come as stored, in the order they were entered, with no merging, repricing or
// deduction. Goods without stock show 0 here, since the stock sum is wrapped in COALESCE.
QList<ImportLine> OrderFairLines(const QString& soId)
{
    QList<Picked> picks{{"m.MatID", "MatID"},       {"m.Code", "Code"},         {"m.Name", "Name"},
                        {"m.Unit", "Unit"},         {"m.Model", "Model"},       {"l.Model2", "Model2"},
                        {"l.Model3", "Model3"},     {"l.LocateID", "LocateID"}, {"m.BarCode", "BarCode"}};
    addSizes(picks, QStringLiteral("l"));
    picks << QList<Picked>{{"l.Qty", "Qty"},         {"l.PackModel", "PackModel"}, {"l.PackQty", "PackQty"},
                           {"l.Price", "Price"},     {"l.DisCount", "DisCount"},   {"l.Total", "Total"},
                           {"l.Des", "Des"},         {"loc.Name", "LocateNM"},
                           {QStringLiteral("COALESCE(%1, 0)").arg(stockOverAll(QStringLiteral("l.MatID"))), "LocateQty"},
                           {"l.QuotePrice", "QuotePrice"}, {"l.QuoteTotal", "QuoteTotal"}, {"l.PriceOld", "PriceOld"}};
    return readImportRows(QStringLiteral("SELECT %1 FROM SOMeetList l JOIN MMF m ON m.MatID = l.MatID "
                                         "LEFT JOIN Locate loc ON loc.LocateID = l.LocateID WHERE l.SOID = ? "
                                         "ORDER BY l.ID")
                              .arg(selectList(picks)),
                          {soId.trimmed()}, picks);
}

} // namespace OutBillData
