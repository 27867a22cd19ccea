/*
 * Reads, prices, checks, saves, audits and posts the sales bills held in MatOut and MatOutList. A
 * bill passes CheckBeforeSave, which may fill in its customer, and then Save, which writes header,
 * lines and size rows in one transaction and returns the bill's number. Audit, FinanceAudit and
 * Post work on the stored row by that number and depend on its State at that moment. The line
 * pricing functions touch no stored bill: they change a LineValues in memory under the switches of
 * LineRules.
 */
#include "OutBillPosData.h"

#include "BillLookups.h"
#include "BillNumbering.h"
#include "BillSave.h"
#include "BillSql.h"
#include "BillStates.h"
#include "CustomerBalance.h"
#include "CustomerPricing.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "Schema.h"
#include "SizeRows.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "UOutBill.h"
#include "UserAdmin.h"
#include "OutBillColumns.h"

#include <QSet>
#include <QSqlQuery>

namespace OutBillPosData {

namespace {

// Discounts are parts of a hundred: 80 on a quote price of 50 means a price of 40.
const Money kHundred = Money::fromInt(100);

// Repeats the pattern once per size column: "l.Size%1, " at a width of 3 gives "l.Size1, l.Size2,
// l.Size3, ". The last comma stays, so a further column has to follow in the statement.
QString sizeList(const QString& pattern)
{
    QString s;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        s += pattern.arg(i);
    return s;
}

} // namespace

// Blanks around the state do not count. A state outside the list, the empty one included, leaves
// the bill open.
bool StateLocks(const QString& state)
{
    static const QStringList locked{BillState::Audited, QStringLiteral("财务审核"), Posted,
                                    BillState::Void, QStringLiteral("已装箱")};
    return locked.contains(state.trimmed());
}

// The outer joins keep the header row when its customer, type or warehouse has no record; only the
// joined names are null then.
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

// The goods are joined strictly, so a line whose MatID is missing from MMF yields no row, while a
// missing warehouse only leaves LocateNM null.
SqlCondition LineStatement(const QString& matIoId, bool withRetailTotal)
{
    // The stock of the line's warehouse and of every warehouse below it in the tree.
    const QString stockKey =
        TPostingBill::StockKeyOptions(QStringLiteral("s"), QStringLiteral("l"), TPostingBill::ColourKey::Never);
    const SqlCondition stock = LineStockColumn(QStringLiteral("MatOutList"), matIoId.trimmed(), stockKey);
    // The five pieces go in through one arg call, so a percent sign inside an inserted piece, such
    // as the stock expression, is not taken for a further placeholder. The colour is found by its
    // name over the whole of MMFColor, the lowest ColorID first.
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
                 stock.sql, BillSql::LineOrder());
    // Parameters bind by position. The stock expression stands in the select list, ahead of the
    // WHERE, so its parameters must come before the bill number.
    return SqlCondition(sql, stock.params + SqlParams{matIoId.trimmed()});
}

// IsPos is added because Save sets it and writes just the columns of this list; Neighbour later
// finds the bill by that mark.
const QStringList& HeaderColumns()
{
    static const QStringList c = OutBillColumns::Header() + QStringList{QStringLiteral("IsPos")};
    return c;
}

QStringList LineColumns()
{
    return OutBillColumns::Lines();
}

bool BillExists(const QString& matIoId)
{
    return KeyValueExists(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), matIoId.trimmed());
}

// Steps among the bills with IsPos ticked, so other bills in MatOut are passed over.
QString Neighbour(BillStep step, const QString& current)
{
    return BillSql::NeighbourNumber(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), step, current,
                                    SqlCondition(QStringLiteral("IsPos = ?"), {Ticked}));
}

// The three empty entries stand in for an unknown customer, whose fields then come out empty. An
// empty discount stays empty instead of becoming a zero, so the two can be told apart.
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

// The colour is bound before the goods because its placeholder comes first in the text, inside the
// sub-select.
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

// Under the setting "档案成本" the cost on the goods record counts and the stock is not asked.
Money LineCostPrice(const QString& matId, const QString& locateId, Money goodsCost)
{
    if (gSettings.OptCostType.trimmed() == QStringLiteral("档案成本"))
        return goodsCost;
    return StockCostPrice(matId, locateId, goodsCost);
}

QStringList PayTypeNames()
{
    QStringList names;
    FillComboFromSQL(QStringLiteral("SELECT DISTINCT PayType FROM PayType ORDER BY PayType"), {}, names);
    return names;
}

// Prices a fresh line from what NewLinePriceFor collected. A promotion price replaces the
// customer's price and sets the description; without one, des is left as it was. The quantity and
// quote price must already be in v, since both amounts are computed from them.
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
        // The price is worked back from the discount and rounded to cents: a discount of 80 on a
        // quote price of 12.55 gives 10.04. Without custDiscount the price stands and the discount
        // is taken from it again.
        if (rules.custDiscount)
            v.price = (v.discount * v.quotePrice / kHundred).rounded(2);
        else
            v.discount = SaleLine::ShareOf(v.price, v.quotePrice, Money());
        // Uses the price after its own rounding, so the amount agrees with the price held in the
        // line.
        v.total = (v.qty * v.price).rounded(2);
    } else {
        // A zero discount counts as not given: the customer's comes first, then the goods', then
        // 100. With 2 pieces at 50, no customer discount and 90 on the goods, the total is 90. The
        // discount computed above is replaced in this mode.
        const Money d = in.customerDiscount.isZero() ? in.goodsDiscount : in.customerDiscount;
        v.discount = d.isZero() ? kHundred : d;
        v.total = v.qty * v.price * v.discount / kHundred;
    }
    v.quoteTotal = v.qty * v.quotePrice;
}

// The customer's price is looked up only when no promotion applies, because PriceNewLine ignores
// it otherwise. Without a customer, customerDiscount keeps its initial value and the goods'
// discount can take effect.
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

// Hidden sizes are set to zero for the calculation and put back afterwards, also when it fails.
// Sizes 3, 2, 5 with the second hidden are calculated as 3, 0, 5 while the line still holds 3, 2,
// 5. A size without an entry in sizeShown counts as shown.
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

// Works in three steps: the typed field is carried over to price or discount, the price is held at
// cost where the rules ask for it, and the line is recalculated unless the amount itself was
// typed. The returned messages do not undo the edit; v holds the adjusted values either way.
QStringList ApplyLineEdit(LineValues& v, LineEdit field, const QList<bool>& sizeShown, const LineRules& rules,
                          bool deriveAgain)
{
    if (!rules.discountMode) {
        if (field == LineEdit::Price) {
            v.discount = SaleLine::ShareOf(v.price, v.quotePrice, Money());
        } else if (field == LineEdit::Discount) {
            v.price = (v.discount * v.quotePrice / kHundred).rounded(2);
        } else if (v.qty.isZero()) {
            // Without a quantity there is nothing to divide the amount by, so the price stays and
            // the discount becomes zero.
            v.discount = Money();
        } else {
            // An amount of 100 for 3 pieces gives a price of 33.33. The amount remains 100 and
            // does not become 99.99, because a typed amount returns before the recalculation.
            v.price = (v.total / v.qty).rounded(2);
            v.discount = SaleLine::ShareOf(v.price, v.quotePrice, Money());
        }
    } else if (field == LineEdit::Total) {
        // In discount mode a typed amount changes the discount and leaves the price: 80 for 2
        // pieces at 50 is 80 * 100 / 100, a discount of 80. A gross of zero gives a zero discount
        // instead of a division by zero.
        const Money gross = v.qty * v.price;
        v.discount = gross.isZero() ? Money() : (v.total * kHundred / gross).rounded(4);
    }
    QStringList messages;
    // In discount mode the price is compared with the cost only when it was typed, as the other
    // edits have not changed it up to here. Outside that mode each edit is compared.
    if (!rules.allowCostSale && (field == LineEdit::Price || !rules.discountMode) && v.price < v.costPrice) {
        messages << SaleLine::CostRefusal;
        v.price = v.costPrice;
    }
    if (field == LineEdit::Total) {
        // The typed amount stays: it is derived into price and discount, not
        // recalculated from them.
        if (deriveAgain && !v.qty.isZero()) {
            // Here the discount is measured against the quote price, not the sale price: 90 for 2
            // pieces quoted at 50 gives a price of 45 and a discount of 90. A quote amount of zero
            // counts as 100.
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

// Turns the lines of a stock-in bill into rows keyed by column name, in ID order. Price is the
// goods' present retail price, not the one on the stock-in line, and LocateQty adds up the goods'
// stock over all warehouses.
QList<QVariantMap> StockInLines(const QString& inBillNo)
{
    QStringList sizeFields;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sizeFields << QStringLiteral("Size%1").arg(i);
    // Names and selected columns are paired by position alone. A column added to one list must go
    // to the same place in the other, or the values after it land under wrong names.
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

// ---- Saving

namespace {

QString textAt(const DataRow& row, const QString& column)
{
    return VariantText(RowValue(row, column)).trimmed();
}

// A value that already is Money is taken as it is; anything else is read from its text.
Money moneyAt(const DataRow& row, const QString& column)
{
    const QVariant v = RowValue(row, column);
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromString(VariantText(v));
}

// Only the first ten characters are read, so a text with a time after the date still parses. Text
// in another form gives an invalid date.
QDate dateAt(const DataRow& row, const QString& column)
{
    const QVariant v = RowValue(row, column);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(VariantText(v).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Removes a column under any spelling of its name.
void dropColumn(DataRow& row, const QString& column)
{
    // Erasing hands back the following entry, so the loop must not step on by itself in that case.
    for (auto it = row.begin(); it != row.end();)
        it = it.key().compare(column, Qt::CaseInsensitive) == 0 ? row.erase(it) : std::next(it);
}

// Sets a column, replacing the value under any spelling of its name.
void setColumn(DataRow& row, const QString& column, const QVariant& value)
{
    // Rows arrive with names such as MatIOID while this code writes MatIoID. Without dropping the
    // other spelling first, one column could stand in the row twice with different values.
    dropColumn(row, column);
    row.insert(column, value);
}

// A line counts as filled only when it has a code. Checks and saving skip the others, yet these
// still take part in the line numbers shown in messages.
bool coded(const DataRow& line)
{
    return !textAt(line, QStringLiteral("Code")).isEmpty();
}

// The goods of a line: its stored goods, else the goods of its code; empty
// when no goods has the code.
QString knownGoods(const DataRow& line)
{
    // A line bound to stored goods keeps them; only an unknown code is looked up.
    const QString bound = textAt(line, QStringLiteral("MatID"));
    if (!bound.isEmpty() && KeyValueExists(QStringLiteral("MMF"), QStringLiteral("MatID"), bound))
        return bound;
    // Save asks this again for each line inside its transaction. A code for which an earlier line
    // has just created goods is therefore found here, and two lines with one new code share the
    // same goods.
    return SQLFirstValue(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ?%1").arg(RequireSession().dialect().limit(1)),
                         {textAt(line, QStringLiteral("Code"))})
        .trimmed();
}

const QString kNoGoods = QStringLiteral("第%1行货品不存在,不允许保存!");

// The goods made for a code no goods has: a key goods record of the root
// category priced at the line's price, with the line's colour.
QString makeGoods(const DataRow& line)
{
    // Runs inside the transaction of Save, so the goods, the colour and their link are committed
    // together with the bill or not at all.
    const QString code = textAt(line, QStringLiteral("Code"));
    const QString matId = GetNextCode(QStringLiteral("MMF"), QStringLiteral("MatID"), QString(), 6);
    const QString colour = textAt(line, QStringLiteral("Model"));
    if (!colour.isEmpty()) {
        // A colour already known by name keeps its number, the lowest if several share the name;
        // otherwise a new colour record is created first, because the link below needs its number.
        QString colorId = SQLFirstValue(QStringLiteral("SELECT ModelID FROM Model1 WHERE Name = ? ORDER BY ModelID%1")
                                            .arg(RequireSession().dialect().limit(1)),
                                        {colour})
                              .trimmed();
        if (colorId.isEmpty()) {
            colorId = GetNextCode(QStringLiteral("Model1"), QStringLiteral("ModelID"), QString(), 2);
            ExecuteSQL(QStringLiteral("INSERT INTO Model1 (ModelID, Name, Operator, EditDate) VALUES (?, ?, ?, %1)")
                           .arg(RequireSession().dialect().now()),
                       {colorId, colour, gLogin.CurrentUserName});
        }
        if (!SQLHasRows(QStringLiteral("SELECT MatID FROM MMFColor WHERE MatID = ? AND ColorID = ?"), {matId, colorId}))
            ExecuteSQL(QStringLiteral("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES (?, ?, ?, 1)"),
                       {matId, colorId, colour});
    }
    const Money price = moneyAt(line, QStringLiteral("Price"));
    // MatID and KeyMatID get the same value, which makes the goods its own key goods. The code
    // also serves as KCode and BarCode, and the line's price becomes both retail and quote price.
    ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, KeyMatID, IsKey, Code, KCode, BarCode, Name, Model, SeriesID, "
                              "Provider, Model1, RetailPrice, QuotePrice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {matId, matId, Ticked, code, code, code, textAt(line, QStringLiteral("Name")), colour,
                QStringLiteral("1"), textAt(line, QStringLiteral("Provider")), textAt(line, QStringLiteral("Model1")),
                price.toVariant(), price.toVariant()});
    return matId;
}

// The line as stored: number, goods, warehouse, cost amount and tax split.
DataRow storedLine(DataRow line, const QString& number, const QString& matId, const QString& locateId,
                   bool valueAdd, bool fillCostTotal)
{
    // The line is a copy, so the caller's row keeps its values.
    setColumn(line, QStringLiteral("MatIoID"), number);
    setColumn(line, QStringLiteral("Matid"), matId);
    if (textAt(line, QStringLiteral("LocateID")).isEmpty())
        setColumn(line, QStringLiteral("LocateID"), locateId);
    const Money qty = moneyAt(line, QStringLiteral("Qty"));
    // Only a cost amount of zero is filled in: 3 pieces at a cost of 2.50 give 7.50. An amount
    // already present is kept.
    if (fillCostTotal && moneyAt(line, QStringLiteral("CostTotal")).isZero())
        setColumn(line, QStringLiteral("CostTotal"),
                    (qty * moneyAt(line, QStringLiteral("CostPrice"))).rounded(2).toVariant());
    const SaleLine::TaxSplit split = SaleLine::SplitLineTax(moneyAt(line, QStringLiteral("Price")),
                                                            moneyAt(line, QStringLiteral("Total")), valueAdd,
                                                            gSettings.OptTaxRate);
    setColumn(line, QStringLiteral("PriceNotTax"), split.priceNotTax.toVariant());
    setColumn(line, QStringLiteral("TotalNotTax"), split.totalNotTax.toVariant());
    setColumn(line, QStringLiteral("Tax"), split.tax.toVariant());
    return line;
}

// Columns of wanted that every row holds.
QStringList heldColumns(const QStringList& wanted, const QList<DataRow>& rows)
{
    // One UPDATE serves all the rows, so it may name only columns that each of them can supply.
    // With one row holding Qty and Des and another only Qty, just Qty is written and the stored
    // Des of both stays.
    QStringList held;
    for (const QString& c : wanted) {
        bool all = true;
        for (const DataRow& r : rows)
            all = all && RowHas(r, c);
        if (all)
            held << c;
    }
    return held;
}

} // namespace

// Warehouse 02 gives "A02-" followed by six digits for year, month and day. An invalid date adds
// nothing, so the prefix then ends at the hyphen.
QString BillNoPrefix(const QString& locateId, const QDate& fillDate)
{
    return QStringLiteral("A") + locateId.trimmed() + QLatin1Char('-') + fillDate.toString(QStringLiteral("yyMMdd"));
}

// An empty optional lets the save go on. Otherwise the message has been shown already and the
// value names the column to focus, or is empty when no single field is to blame. The request may
// be changed on the way, so Save must be given this same object.
std::optional<QString> CheckBeforeSave(SaveRequest& request)
{
    DataRow& h = request.header;
    const QString locate = textAt(h, QStringLiteral("LocateID"));
    auto refuse = [](const QString& text, const QString& focus) {
        ShowMsgBox(text);
        return std::optional<QString>(focus);
    };
    // The till side accepts more warehouses than the other side, which is limited to those whose
    // LocateType is the self-run shop.
    if (request.tillSide) {
        // Any warehouse but the root of all warehouses.
        if (locate.isEmpty() || locate == QLatin1String("1"))
            return refuse(QStringLiteral("仓库不能为空或为1！"), QStringLiteral("LocateID"));
    } else if (LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locate,
                                QStringLiteral("LocateType"))
                   .trimmed() != SelfRunShop) {
        return refuse(QStringLiteral("在此窗口只能录入自营店的销售单,请重新选择销售仓库!"), QStringLiteral("LocateID"));
    }
    if (!gLogin.IsSuperUser && !UserAdmin::MayOperateLocate(gLogin.CurrentUserId, locate, true))
        return refuse(QStringLiteral("此仓库不在操作员可操作仓库权限范围内,不能保存!"), QStringLiteral("LocateID"));

    // With automatic numbering an empty number passes here, and Save draws one.
    if (!gSettings.OptAllowBillAuto && textAt(h, QStringLiteral("MatIOID")).isEmpty())
        return refuse(QStringLiteral("单据编号为空"), QStringLiteral("MatIOID"));
    if (locate.isEmpty())
        return refuse(QStringLiteral("仓库不能为空！"), QStringLiteral("LocateID"));
    if (!KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), locate))
        return refuse(QStringLiteral("仓库编号不存在,请重输！"), QStringLiteral("LocateID"));
    // A bill without customer is the walk-in customer's; the checks go on.
    const QString customer = textAt(h, QStringLiteral("CustomerID"));
    // Written back into the request so that the header carries a customer number from here on.
    if (customer.isEmpty())
        setColumn(h, QStringLiteral("CustomerID"), WalkInCustomer);
    else if (!KeyValueExists(QStringLiteral("Customer"), QStringLiteral("CustomerID"), customer))
        return refuse(QStringLiteral("客户编号不存在,请重输！"), QStringLiteral("CustomerID"));
    const QString outType = textAt(h, QStringLiteral("OutTypeID"));
    if (outType.isEmpty())
        return refuse(QStringLiteral("出货类型不能为空！"), QStringLiteral("OutTypeID"));
    if (!KeyValueExists(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), outType))
        return refuse(QStringLiteral("出货类型不存在,请重输！"), QStringLiteral("OutTypeID"));
    if (std::none_of(request.lines.begin(), request.lines.end(), coded))
        return refuse(request.caption + QStringLiteral("内容为空，不能保存!"), QString());
    // Posting would book a line without goods as stock of nothing.
    if (request.tillSide)
        for (int i = 0; i < request.lines.size(); ++i)
            if (coded(request.lines.at(i)) && knownGoods(request.lines.at(i)).isEmpty())
                return refuse(kNoGoods.arg(i + 1), QString());
    // What follows is the stock check alone. Red bills skip it, and so does any bill while
    // OptSaleNotSave is off.
    if (request.red || !gSettings.OptSaleNotSave)
        return std::nullopt;
    for (int i = 0; i < request.lines.size(); ++i) {
        const DataRow& line = request.lines.at(i);
        const QString code = textAt(line, QStringLiteral("Code"));
        // Lines with the code YF, in either case, are exempt from the stock check.
        if (!coded(line) || code.toUpper() == QLatin1String("YF"))
            continue;
        QString lineLocate = textAt(line, QStringLiteral("LocateID"));
        if (lineLocate.isEmpty())
            lineLocate = locate;
        // A single Stock row has to hold the whole quantity of the line. The line's own warehouse
        // is used, and the bill's only where the line names none.
        if (!SQLHasRows(QStringLiteral("SELECT ID FROM Stock WHERE MatID = ? AND LocateID = ? AND Qty >= ?"),
                        {textAt(line, QStringLiteral("MatID")), lineLocate,
                         moneyAt(line, QStringLiteral("Qty")).toVariant()}))
            return refuse(QStringLiteral("第%1行货品库存不足,不允许保存!").arg(i + 1), QString());
    }
    return std::nullopt;
}

// Writes the whole bill and returns its number; an empty text means it was not stored. The request
// comes by value, so each retried run starts from the same data and not from a number or columns
// set by a failed run. Every early return below leaves the transaction uncommitted.
QString Save(SaveRequest request)
{
    // The save runs again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedSave([&] { return Save(request); });
    const TableDef& headTable = DescribedTable(QStringLiteral("MatOut"));
    const TableDef& lineTable = DescribedTable(QStringLiteral("MatOutList"));
    const int sizes = TPostingBill::SizeWidth();
    DataRow& h = request.header;
    QString number = textAt(h, QStringLiteral("MatIOID"));
    const QString locate = textAt(h, QStringLiteral("LocateID"));
    QString customer = textAt(h, QStringLiteral("CustomerID"));
    if (customer.isEmpty())
        customer = WalkInCustomer;

    DbTransaction trans;
    if (!trans.started())
        return QString();
    // Read inside the transaction and not taken from the window, so a bill posted in the meantime
    // is refused here.
    const auto [stored, state] = BillSave::LockStored(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), number);
    if (state == Posted) {
        ShowMsgBox(QStringLiteral("已入帐的单据不能再保存"));
        return QString();
    }
    // The number is drawn within the transaction that also inserts the header. A typed number must
    // not be stored yet; an empty one comes from the warehouse's own sequence on the till side and
    // from BillNoPrefix otherwise.
    if (request.isNew) {
        if (stored) {
            ShowMsgBox(QStringLiteral("单号") + number + QStringLiteral("已经存在，请重输！"));
            return QString();
        }
        if (number.isEmpty() && request.tillSide)
            number = TUOutBill().NextBillNo(locate);
        else if (number.isEmpty())
            number = GetNextCode(QStringLiteral("MatOut"), QStringLiteral("MatIOID"),
                                 BillNoPrefix(locate, dateAt(h, QStringLiteral("FillDate"))), 4);
        if (BillNoUsedElsewhere(number, QStringLiteral("MatOut")))
            return QString();
    }
    WriteSysEventLog(request.caption, QStringLiteral("保存"), number);

    // The balance before this bill: its stored lines, counted when unposted
    // bills count, are about to be replaced.
    Money prior = CustomerBalance(customer);
    // With a balance of 500 that already counts 120 from this bill's stored lines, the prior
    // balance is 380. Without the subtraction a second save would count the bill twice.
    if (stored && gSettings.OptRecContainAll)
        prior -= Money::fromString(SQLFirstValue(
            QStringLiteral("SELECT %1 FROM MatOutList WHERE MatIOID = ?")
                .arg(RequireSession().dialect().moneyValue(
                    RequireSession().dialect().moneySum(QStringLiteral("COALESCE(Total, 0)")))),
            {number}));

    // The given lines are sorted into updates and inserts. IDs in storedIds that never reach kept
    // belong to lines the user removed, and those rows are deleted further down.
    QList<DataRow> updates, inserts;
    QSet<QString> kept;
    QSet<QString> storedIds;
    if (stored)
        ReadPrepared(QStringLiteral("SELECT ID FROM MatOutList WHERE MatIOID = ?"), {number}, [&](QSqlQuery& q) {
            while (q.next())
                storedIds.insert(FieldText(q, 0).trimmed());
        });
    Money total;
    for (int i = 0; i < request.lines.size(); ++i) {
        const DataRow& given = request.lines.at(i);
        if (!coded(given))
            continue;
        // Looked up again even after CheckBeforeSave, since the goods may have gone since. The
        // till side then refuses the bill, while the other side creates the goods.
        QString matId = knownGoods(given);
        if (matId.isEmpty() && request.tillSide) {
            ShowMsgBox(kNoGoods.arg(i + 1));
            return QString();
        }
        if (matId.isEmpty())
            matId = makeGoods(given);
        DataRow line = storedLine(given, number, matId, locate, request.valueAdd, !request.tillSide);
        total += moneyAt(line, QStringLiteral("Total"));
        // Must be read before the ID is dropped below; it decides between update and insert.
        const QString id = textAt(line, QStringLiteral("ID"));
        // What only the goods creation reads is no column of the line.
        for (const QString& extra :
             {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Provider")})
            dropColumn(line, extra);
        TypeRowValues(line, lineTable);
        // A stored ID is used once. If two given lines both carry ID 7, the first updates that row
        // and the second is inserted as a new one, so neither overwrites the other.
        if (storedIds.contains(id) && !kept.contains(id)) {
            kept.insert(id);
            setColumn(line, QStringLiteral("ID"), id.toLongLong());
            updates << line;
        } else {
            inserts << line;
        }
    }

    // These values replace whatever the window sent. Saving an audited bill sets it back to
    // unaudited, so it has to be audited again before FinanceAudit accepts it.
    setColumn(h, QStringLiteral("MatIoID"), number);
    setColumn(h, QStringLiteral("CustomerID"), customer);
    setColumn(h, QStringLiteral("IsPos"), Ticked);
    setColumn(h, QStringLiteral("State"), Unaudited);
    setColumn(h, QStringLiteral("RedBill"), QString());
    setColumn(h, QStringLiteral("ValueAdd"), request.valueAdd ? 1 : 0);
    setColumn(h, QStringLiteral("EditDate"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // A bill of 300 with 100 received leaves 200 open; on a prior balance of 380 the customer then
    // owes 580.
    const Money thisBill = total - moneyAt(h, QStringLiteral("ReceiveTotal"));
    setColumn(h, QStringLiteral("PriorNotPayTotal"), prior.toVariant());
    setColumn(h, QStringLiteral("ThisNotPayTotal"), thisBill.toVariant());
    setColumn(h, QStringLiteral("AllNotPayTotal"), (prior + thisBill).toVariant());
    // Must come after the last column is set, so that those values are converted to the column
    // types as well.
    TypeRowValues(h, headTable);
    // The row found in the table decides between update and insert, not request.isNew.
    if (stored) {
        // Only the columns of the window's list: the cashier's stay.
        ExecRowStatement(UpdateStatement(headTable, QStringLiteral("MatIOID"), sizes,
                                         heldColumns(HeaderColumns(), {h})),
                         {h});
    } else {
        ExecRowStatement(InsertStatement(headTable, sizes, HeaderColumns()), {h});
    }

    if (stored) {
        // The bill number is part of the condition, so an ID can only delete a line of this bill.
        SqlStatement drop(QStringLiteral("DELETE FROM MatOutList WHERE MatIOID = ? AND ID = ?"));
        for (const QString& id : std::as_const(storedIds))
            if (!kept.contains(id))
                drop.exec({number, id.toLongLong()});
    }
    const QStringList lineColumns = LineColumns();
    // Updates write just the columns present in all the rows, so a column the window does not
    // supply keeps its stored value. Inserts name the full list.
    if (!updates.isEmpty())
        ExecRowStatement(UpdateStatement(lineTable, QStringLiteral("ID"), sizes, heldColumns(lineColumns, updates)),
                         updates);
    if (!inserts.isEmpty())
        ExecRowStatement(InsertStatement(lineTable, sizes, lineColumns), inserts);
    // Has to follow the updates, deletions and inserts, so that the size rows are built for the
    // final lines, and still precede the commit that makes both visible together.
    BuildSizeRows(QStringLiteral("MatOutList"), QStringLiteral("MatoutListSize"), QStringLiteral("Matioid"), number);
    if (!trans.commit())
        return QString();
    return number;
}

// No value means that no such bill is stored, which the refusals below must tell apart from a bill
// whose state is empty.
std::optional<QString> StoredState(const QString& matIoId)
{
    return BillSave::StoredState(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), matIoId.trimmed());
}

namespace {

// One state step of a stored bill: the UPDATE names the states it expects,
// so a bill changed meanwhile by another workstation is left alone.
bool changeState(const QString& matIoId, const QStringList& from, const QString& to, const QString& userColumn,
                 const QString& user)
{
    // Two states give "COALESCE(State, '') IN (?, ?"; the closing bracket is in the UPDATE text. A
    // null State matches the empty text in the list.
    QString expected = QStringLiteral("COALESCE(State, '') IN (");
    SqlParams params{to, user, matIoId.trimmed()};
    for (int i = 0; i < from.size(); ++i) {
        expected += i ? QStringLiteral(", ?") : QStringLiteral("?");
        // The states follow the new state, the user and the bill number, in the order of the
        // placeholders in the statement.
        params << from.at(i);
    }
    SqlStatement update(QStringLiteral("UPDATE MatOut SET State = ?, %1 = ? WHERE MatIOID = ? AND %2)")
                            .arg(userColumn, expected));
    update.exec(params);
    // No row is affected when the bill is missing or its state is not among the expected ones.
    // Both come back as false, and the caller finds out which it was.
    return update.query().numRowsAffected() == 1;
}

const QString kNotSaved = QStringLiteral("此单是新单，在审核之前，请先执行[保存]操作!");

} // namespace

// An empty text means the bill may be audited: it is stored and its state is empty or unaudited.
QString AuditRefusal(const QString& matIoId)
{
    const std::optional<QString> state = StoredState(matIoId);
    if (!state)
        return kNotSaved;
    return state->isEmpty() || *state == Unaudited ? QString() : QStringLiteral("出货单已经审核,不能重复审核!");
}

// Tells apart a bill not yet audited from one already past that step, because only the state
// Audited may go on.
QString FinanceAuditRefusal(const QString& matIoId)
{
    const std::optional<QString> state = StoredState(matIoId);
    if (!state)
        return kNotSaved;
    if (state->isEmpty() || *state == Unaudited)
        return QStringLiteral("出货单未审核,不能财务审核!");
    return *state == Audited ? QString() : QStringLiteral("出货单已经审核和入帐,不能进行财务审核!");
}

// The update is tried first and the state read only after it failed, to choose the message.
// Checking beforehand would leave a gap in which another workstation could change the bill.
bool Audit(const QString& matIoId, const QString& user)
{
    if (changeState(matIoId, {QString(), Unaudited}, Audited, QStringLiteral("Manager"), user))
        return true;
    ShowMsgBox(AuditRefusal(matIoId));
    return false;
}

// Same pattern as Audit, one step later: it expects Audited and records the user in OutManager
// instead of Manager.
bool FinanceAudit(const QString& matIoId, const QString& user)
{
    if (changeState(matIoId, {Audited}, FinanceAudited, QStringLiteral("OutManager"), user))
        return true;
    ShowMsgBox(FinanceAuditRefusal(matIoId));
    return false;
}

// Returns false without posting when the checks or the user's answers give no consent. The consent
// is passed into each run, so a retry does not ask again.
bool Post(TUOutBill& poster, const QString& matIoId)
{
    const QString number = matIoId.trimmed();
    // Questions are asked here, before the unit opens.
    const std::optional<PostingConsent> consent = poster.CheckBeforePost(number);
    if (!consent)
        return false;
    // The shop's stock-in and the posting, run again whole after contention.
    return RetryDbTransaction(
        [&] {
            // Filled anew in each run, so a retry works with the bill and customer as they are
            // then.
            QStringList head{QString(), QString()};
            SQLFirstValues(QStringLiteral("SELECT c.ISAutoInBill, h.NextLocateID FROM MatOut h "
                                          "LEFT JOIN Customer c ON c.CustomerID = h.CustomerID WHERE h.MatIOID = ?"),
                           {number}, head);
            // Only customers with ISAutoInBill ticked get the stock-in at the bill's NextLocateID.
            // It comes before the posting, and its failure ends the unit so that the bill is not
            // posted without it.
            if (head.value(0).trimmed() == Ticked && !poster.CreateSupplyStockIn(number, head.value(1).trimmed()))
                return false;
            return poster.PostBill(number, *consent);
        },
        kPostingContentionMessage);
}

} // namespace OutBillPosData
