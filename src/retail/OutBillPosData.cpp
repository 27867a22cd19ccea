#include "OutBillPosData.h"

#include "BillLookups.h"
#include "CustomerPricing.h"
#include "DbSession.h"
#include "Globals.h"
#include "PostingBill.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace OutBillPosData {

namespace {

const Money kHundred = Money::fromInt(100);

QString sizeList(const QString& pattern)
{
    QString s;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        s += pattern.arg(i);
    return s;
}

} // namespace

bool StateLocks(const QString& state)
{
    static const QStringList locked{QStringLiteral("已审核"), QStringLiteral("财务审核"), Posted,
                                    QStringLiteral("已作废"), QStringLiteral("已装箱")};
    return locked.contains(state.trimmed());
}

SqlCondition HeaderStatement(const QString& matIoId)
{
    return SqlCondition(
        QStringLiteral("SELECT h.*, loc.Name AS LocateNM, c.Name AS CustomerNM, c.Address, c.LinkNM, c.Tel, c.Fax, "
                       "t.Name AS OutTypeNM FROM MatOut h "
                       "LEFT JOIN Customer c ON c.CustomerID = h.CustomerID "
                       "LEFT JOIN OutType t ON t.OutTypeID = h.OutTypeID "
                       "LEFT JOIN Locate loc ON loc.LocateID = h.LocateID WHERE h.MatIOID = ?"),
        {matIoId.trimmed()});
}

SqlCondition LineStatement(const QString& matIoId, bool withRetailTotal)
{
    // The stock of the line's warehouse and of every warehouse below it in
    // the tree (a warehouse missing from the tree counts by its own code).
    QString stock = QStringLiteral(
        "(SELECT SUM(s.Qty) FROM Stock s WHERE s.MatID = l.MatID AND (s.LocateID = l.LocateID OR s.LocateID IN "
        "(SELECT d.LocateID FROM Locate d JOIN Locate p ON substr(d.TreeID, 1, length(p.TreeID)) = p.TreeID "
        "WHERE p.LocateID = l.LocateID))");
    if (gSettings.OptUseModel3)
        stock += QStringLiteral(" AND COALESCE(s.Model3, '') = COALESCE(l.Model3, '')");
    if (gSettings.OptStockSOID)
        stock += QStringLiteral(" AND COALESCE(s.SOID, '') = COALESCE(l.SOID, '')");
    stock += QLatin1Char(')');
    const QString sql =
        QStringLiteral(
            "SELECT l.ID, 0 AS RCount, l.MatIOID, m.MatID, m.Code, m.KCode, m.Name, m.PYDM, m.Model, l.Size, "
            "l.Model1, l.Model2, l.Model3, l.Brand, m.Unit AS unit, l.Qty, l.Price, l.Discount AS DisCount, "
            "l.Total, l.PriceNotTax, l.TotalNotTax, l.Tax, l.LocateID, "
            "(SELECT c.ColorID FROM MMFColor c WHERE c.ColorNM = l.Model ORDER BY c.ColorID%1) AS ColorID, "
            "loc.Name AS LocateNM, l.Des, l.Operator, l.EditDate, m.BarCode, %2"
            "l.CostPrice, l.CostTotal, l.TransFee, l.QuotePrice, l.QuoteTotal, l.QuotePrice - l.Price AS QuotePrice1, "
            "l.QuoteTotal - l.Total AS QuoteTotal1, l.PriceOld, l.PackModel, l.PackQty, m.EnglishName, "
            "m.Property1, m.Property2, m.Property3, m.Provider, m.SeriesID, l.RetailPrice, %3"
            "l.FaceMat, l.InsideMat, l.FooterMat, l.SOID, l.Locate1, "
            "(SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID) AS SizeIndex, %4 AS LocateQty "
            "FROM MatOutList l JOIN MMF m ON m.MatID = l.MatID LEFT JOIN Locate loc ON loc.LocateID = l.LocateID "
            "WHERE l.MatIOID = ? ORDER BY %5")
            .arg(RequireSession().dialect().limit(1), sizeList(QStringLiteral("l.Size%1, ")),
                 withRetailTotal ? QStringLiteral("ROUND(l.RetailPrice * l.Qty, 2) AS RetailTotal, ") : QString(),
                 stock, gSettings.OptBillMatOrder ? QStringLiteral("m.Code, l.ID") : QStringLiteral("l.ID"));
    return SqlCondition(sql, {matIoId.trimmed()});
}

const QStringList& HeaderColumns()
{
    static const QStringList c{
        "MatIoID",      "RedBill",       "BillID",           "SourID",          "OutTypeID",    "TaxRate",
        "CustomerID",   "ShipAddress",   "LocateID",         "FillDate",        "PayDate",      "TabNM",
        "Saler",        "Manager",       "AcceptNM",         "Operator",        "EditDate",     "State",
        "Des",          "PayTypeID",     "ValueAdd",         "ReceiveTotal",    "OutTotal",     "SubjectIDOther",
        "Coin",         "ExchRate",      "SOMeetID",         "OutKind",         "YuYueCode",    "IsSupplySO",
        "CustID",       "OutID",         "AllNotPayTotal",   "PriorNotPayTotal", "ThisNotPayTotal",
        "PreReceiveID", "TaxBillNo",     "NextLocateID",     "OutManager",      "IsPos"};
    return c;
}

QStringList LineColumns()
{
    QStringList c{"MatIoID",  "Matid",    "Model",     "Model1",    "Model2",    "Model3",
                  "Qty",      "Price",    "Discount",  "Total",     "LocateID",  "Des",
                  "Operator", "EditDate", "CostPrice", "CostTotal", "PackModel", "PackQty"};
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        c << QStringLiteral("Size%1").arg(i);
    c << QStringList{"Brand",      "TransFee",   "TotalNotTax", "PriceNotTax", "Tax",       "Size",
                     "QuotePrice", "QuoteTotal", "PriceOld",    "RetailPrice", "FaceMat",   "InsideMat",
                     "FooterMat",  "SOID",       "locate1"};
    return c;
}

bool BillExists(const QString& matIoId)
{
    return KeyValueExists(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), matIoId.trimmed());
}

QString Neighbour(BillStep step, const QString& current)
{
    QString where = QStringLiteral(" WHERE IsPos = ?");
    SqlParams params{Ticked};
    if (step == BillStep::Prior || step == BillStep::Next) {
        where += step == BillStep::Prior ? QStringLiteral(" AND MatIOID < ?") : QStringLiteral(" AND MatIOID > ?");
        params << current.trimmed();
    }
    const bool descending = step == BillStep::Prior || step == BillStep::Last;
    return SQLFirstValue(QStringLiteral("SELECT MatIOID FROM MatOut%1 ORDER BY MatIOID%2%3")
                             .arg(where, descending ? QStringLiteral(" DESC") : QString(),
                                  RequireSession().dialect().limit(1)),
                         params)
        .trimmed();
}

CustomerHeader CustomerHeaderOf(const QString& customerId)
{
    QStringList v{QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT Name, Saler, Discount FROM Customer WHERE CustomerID = ?"),
                   {customerId.trimmed()}, v);
    const QString discount = v.value(2).trimmed();
    return {v.value(0), v.value(1).trimmed(),
            discount.isEmpty() ? QString() : Money::fromString(discount).toPlainString()};
}

QString OutTypeName(const QString& outTypeId)
{
    return LookupFieldValue(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), outTypeId.trimmed(),
                            QStringLiteral("Name"));
}

QString LocateName(const QString& locateId)
{
    return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed(),
                            QStringLiteral("Name"));
}

GoodsSale GoodsSaleOf(const QString& matId, const QString& colour)
{
    QStringList v{QString(), QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT (SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID), "
                                  "(SELECT c.ColorID FROM MMFColor c WHERE c.ColorNM = ? ORDER BY c.ColorID%1), "
                                  "m.RetailPrice, m.DisCount FROM MMF m WHERE m.MatID = ?")
                       .arg(RequireSession().dialect().limit(1)),
                   {colour, matId}, v);
    return {v.value(0), v.value(1), Money::fromString(v.value(2)), Money::fromString(v.value(3))};
}

Money LineCostPrice(const QString& matId, const QString& locateId, Money goodsCost)
{
    if (gSettings.OptCostType.trimmed() == QStringLiteral("档案成本"))
        return goodsCost;
    const QString stock = SQLFirstValue(QStringLiteral("SELECT CostPrice FROM Stock WHERE MatID = ? AND LocateID = ?%1")
                                            .arg(RequireSession().dialect().limit(1)),
                                        {matId, locateId.trimmed()})
                              .trimmed();
    return stock.isEmpty() ? goodsCost : Money::fromString(stock);
}

void PriceNewLine(LineValues& v, QString& des, const NewLinePrice& in, const LineRules& rules)
{
    if (in.promotion) {
        v.price = *in.promotion;
        des = SaleLine::PromotionDes;
    } else {
        v.price = in.customerPrice.rounded(4);
    }
    v.discount = SaleLine::ShareOf(v.price, v.quotePrice, kHundred);
    if (!rules.discountMode) {
        if (rules.custDiscount)
            v.price = (v.discount * v.quotePrice / kHundred).rounded(2);
        else
            v.discount = SaleLine::ShareOf(v.price, v.quotePrice, Money());
        v.total = (v.qty * v.price).rounded(2);
    } else {
        const Money d = in.customerDiscount.isZero() ? in.goodsDiscount : in.customerDiscount;
        v.discount = d.isZero() ? kHundred : d;
        v.total = v.qty * v.price * v.discount / kHundred;
    }
    v.quoteTotal = v.qty * v.quotePrice;
}

NewLinePrice NewLinePriceFor(const QString& customerId, const QString& locateId, const QString& code,
                             const QString& matId, Money goodsDiscount, const QDateTime& at)
{
    NewLinePrice in;
    Money promotion;
    if (GetPromotionPrice(locateId, code, at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), promotion))
        in.promotion = promotion;
    else
        in.customerPrice = CustomerSalePrice(customerId, matId);
    if (!customerId.trimmed().isEmpty())
        in.customerDiscount = Money::fromString(CustomerHeaderOf(customerId).discount);
    in.goodsDiscount = goodsDiscount;
    return in;
}

bool RecalcLine(LineValues& v, const QList<bool>& sizeShown, const LineRules& rules)
{
    const QList<Money> sizes = v.sizes;
    for (int i = 0; i < v.sizes.size(); ++i)
        if (!sizeShown.value(i, true))
            v.sizes[i] = Money();
    const bool ok = SaleLine::RecalcLine(v, rules);
    v.sizes = sizes;
    return ok;
}

QStringList ApplyLineEdit(LineValues& v, LineEdit field, const QList<bool>& sizeShown, const LineRules& rules,
                          bool deriveAgain)
{
    if (!rules.discountMode) {
        if (field == LineEdit::Price) {
            v.discount = SaleLine::ShareOf(v.price, v.quotePrice, Money());
        } else if (field == LineEdit::Discount) {
            v.price = (v.discount * v.quotePrice / kHundred).rounded(2);
        } else if (v.qty.isZero()) {
            v.discount = Money();
        } else {
            v.price = (v.total / v.qty).rounded(2);
            v.discount = SaleLine::ShareOf(v.price, v.quotePrice, Money());
        }
    } else if (field == LineEdit::Total) {
        const Money gross = v.qty * v.price;
        v.discount = gross.isZero() ? Money() : (v.total * kHundred / gross).rounded(4);
    }
    QStringList messages;
    if (!rules.allowCostSale && (field == LineEdit::Price || !rules.discountMode) && v.price < v.costPrice) {
        messages << SaleLine::CostRefusal;
        v.price = v.costPrice;
    }
    if (field == LineEdit::Total) {
        // The typed amount stays: it is derived into price and discount, not
        // recalculated from them.
        if (deriveAgain && !v.qty.isZero()) {
            v.price = (v.total / v.qty).rounded(2);
            const Money tag = v.qty * v.quotePrice;
            v.discount = tag.isZero() ? kHundred : (v.total * kHundred / tag).rounded(4);
        }
        return messages;
    }
    if (!RecalcLine(v, sizeShown, rules))
        messages << SaleLine::PackCodeError;
    return messages;
}

QList<QVariantMap> StockInLines(const QString& inBillNo)
{
    QStringList sizeFields;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sizeFields << QStringLiteral("Size%1").arg(i);
    const QStringList fields = QStringList{"MatID", "Code", "Name", "Unit", "Model", "LocateID", "BarCode"} +
                               sizeFields +
                               QStringList{"Qty", "PackModel", "Price", "DisCount", "Total", "Des", "LocateNM",
                                           "LocateQty", "QuotePrice", "QuoteTotal", "Model1", "Model2", "Model3"};
    const QString sql =
        QStringLiteral("SELECT m.MatID, m.Code, m.Name, m.Unit, l.Model, l.LocateID, m.BarCode, %1"
                       "l.Qty, l.PackModel, m.RetailPrice, l.DisCount, l.Total, l.Des, loc.Name, "
                       "(SELECT SUM(s.Qty) FROM Stock s WHERE s.MatID = l.MatID), m.QuotePrice, "
                       "m.QuotePrice * l.Qty, l.Model1, l.Model2, l.Model3 "
                       "FROM MatINList l JOIN MMF m ON m.MatID = l.MatID LEFT JOIN Locate loc ON loc.LocateID = l.LocateID "
                       "WHERE l.MatIOID = ? ORDER BY l.ID")
            .arg(sizeList(QStringLiteral("l.Size%1, ")));
    QList<QVariantMap> rows;
    ReadPrepared(sql, {inBillNo.trimmed()}, [&](QSqlQuery& q) {
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < fields.size(); ++i)
                row.insert(fields.at(i), FieldText(q, i));
            rows << row;
        }
    });
    return rows;
}

} // namespace OutBillPosData
