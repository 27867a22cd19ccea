/*
 * Loads, looks up and saves stock-in bills: a header row in MatIN with its lines in MatINList.
 * HeaderStatement and LineStatement give the queries a window opens. On the way back LinesForSave
 * and SignHeader turn the shown values into stored ones, with the signs of a red bill and the
 * tax-dependent cost and in-prices, and Save writes the result as one unit. Save does not apply
 * signs or tax itself, so its request must come already converted. Small lookups for names,
 * prefixes, states and goods serve the same windows.
 */
#include "InBillData.h"

#include "BillLineModel.h"
#include "BillSave.h"
#include "BillSql.h"
#include "CachedTableModel.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "PostingBill.h"
#include "DeliveredButtons.h"
#include "Rights.h"
#include "Schema.h"
#include "SizeRows.h"
#include "RowStatement.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "UserAdmin.h"

#include <QSqlQuery>

namespace {

// The tick that marks a flag column as set: RedBill here, and also IsSupply and IsNotSale in
// Neighbour.
const QString kRedMark = QStringLiteral("√");

// A value that already is Money is taken exactly; anything else is parsed from its text.
Money moneyAt(const DataRow& row, const QString& column)
{
    const QVariant v = RowValue(row, column);
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromString(VariantText(v));
}

QVariant moneyValue(const Money& m)
{
    return QVariant::fromValue(m);
}

// Quantity and amount columns a red line stores negative.
const QStringList& negatedColumns()
{
    // Unit prices are not in the list: they stay as entered, and the sign of a price times
    // quantity comes from Qty alone.
    static const QStringList c{QStringLiteral("Qty"),       QStringLiteral("PackQty"),  QStringLiteral("Total"),
                               QStringLiteral("CostTotal"), QStringLiteral("InTotal"), QStringLiteral("QuoteTotal")};
    return c;
}

} // namespace

namespace InBillData {

SqlCondition HeaderStatement(const QString& matIoId)
{
    // Left joins, so a bill whose warehouse, type, provider or subject code is empty or unknown
    // still comes back, only without that name.
    return SqlCondition(QStringLiteral("SELECT h.*, loc.Name AS LocateNM, t.Name AS InTypeNM, p.Name AS ProviderNM, "
                                       "sj.Name AS SubjectNM FROM MatIN h "
                                       "LEFT JOIN Locate loc ON loc.LocateID = h.LocateID "
                                       "LEFT JOIN InType t ON t.InTypeID = h.InTypeID "
                                       "LEFT JOIN Provider p ON p.ProviderID = h.ProviderID "
                                       "LEFT JOIN Subject sj ON sj.SubjectID = h.SubjectIDOther WHERE h.MatIOID = ?"),
                        {matIoId});
}

// Builds one query for two kinds of line. A stock-in line is joined to its goods record and needs
// one; a fee line is left-joined and falls back to its own code and colour and to the category's
// name. The kind also decides the signs, the stock key and whether the goods' provider is read.
SqlCondition LineStatement(const QString& matIoId, LineKind kind)
{
    const bool fee = kind == LineKind::Fee;
    // A stock-in line shows its amounts without sign (a red bill shows
    // positive); a fee line as stored.
    auto shown = [fee](const char* column) {
        const QString c = QString::fromLatin1(column);
        return fee ? QStringLiteral("l.%1").arg(c) : QStringLiteral("ABS(l.%1) AS %1").arg(c);
    };
    // One column for each size in use, each with its leading comma, so the text can follow
    // l.CustomerID directly.
    QString sizes;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sizes += QStringLiteral(", ABS(l.Size%1) AS Size%1").arg(i);
    // The stock of the line's warehouse and every warehouse below it in the tree.
    const QString stockKey = TPostingBill::StockKeyOptions(
        QStringLiteral("s"), QStringLiteral("l"), fee ? TPostingBill::ColourKey::Never : TPostingBill::ColourKey::ByOption);
    const SqlCondition stock = LineStockColumn(QStringLiteral("MatINList"), matIoId, stockKey);
    // A fee line may name no goods record (a free line keeps its typed code
    // in MatID): it still comes back, under category "1".
    const QString goods = fee ? QStringLiteral("COALESCE(m.MatID, l.MatID) AS MatID, COALESCE(m.Code, l.MatID) AS Code")
                              : QStringLiteral("m.MatID, m.Code");
    const QString colour = fee ? QStringLiteral("COALESCE(m.Model, l.Model) AS Model") : QStringLiteral("l.Model");
    const QString provider = fee ? QString() : QStringLiteral("m.Provider, ");
    const QString series = fee ? QStringLiteral("CASE WHEN m.MatID IS NULL THEN '1' ELSE m.SeriesID END")
                               : QStringLiteral("m.SeriesID");
    // The markers are filled in two calls: the first takes nine texts for %1 to %9, the second six
    // for %10 to %15. The order of the arguments must match the numbers, and %14 is used twice,
    // for the category shown and for the join on it.
    const QString sql =
        QStringLiteral(
            "SELECT l.ID, l.MatIOID, %4, m.KCode, m.ProvCode, l.ProvColor, %5, m.PYDM AS PyDM, "
            "%6, m.BatchPrice, %7l.Model1, l.Model2, l.Model3, l.Brand, m.Unit, %8, "
            "l.Price, l.Discount AS DisCount, %9, l.LocateID, l.SOID, l.POID, loc.Name AS LocateNM, "
            "l.Des, l.Operator, l.EditDate, m.BarCode, l.CustomerID%1, l.CostPrice, %10, "
            "l.TransFee, l.Locate1, %2 AS LocateQty, l.InPrice, %11, l.PackModel, "
            "%12, l.QuotePrice, %13, m.EnglishName, m.Property1, "
            "m.Property2, m.Property3, m.ProductArea, m.ProductLevel, m.Designer, %14 AS SeriesID, ser.Name AS SeriesNM, "
            "l.FaceMat, l.InsideMat, l.FooterMat, m.ExecStandard, "
            "(SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID) AS SizeIndex "
            "FROM MatINList l %15 JOIN MMF m ON m.MatID = l.MatID LEFT JOIN Locate loc ON loc.LocateID = l.LocateID "
            "LEFT JOIN Series ser ON ser.SeriesID = %14 WHERE l.MatIOID = ? ORDER BY %3")
            .arg(sizes, stock.sql, BillSql::LineOrder(),
                 goods, fee ? QStringLiteral("COALESCE(m.Name, ser.Name) AS Name") : QStringLiteral("m.Name"), colour,
                 provider, shown("Qty"), shown("Total"))
            .arg(shown("CostTotal"), shown("InTotal"), shown("PackQty"), shown("QuoteTotal"), series,
                 fee ? QStringLiteral("LEFT") : QString());
    // The stock subquery stands in the select list, before the WHERE, so its parameters must come
    // before the bill number.
    return SqlCondition(sql, stock.params + SqlParams{matIoId});
}

// The header columns a save may write. A new bill is inserted with all of them; for a stored one
// Save picks those the header row holds.
const QStringList& HeaderColumns()
{
    static const QStringList c{
        "MatIOID",  "RedBill", "BillID",     "SourID",  "InTypeID", "TaxRate",  "ProviderID",     "ShipAddress",
        "LocateID", "FillDate", "TabNM",     "Purchaser", "Manager", "AcceptNM", "SignNM",         "Operator",
        "EditDate", "State",   "Des",        "InputTax", "ValueAdd", "PayTotal", "PayTypeID",      "SubjectIDOther",
        "Coin",     "ExchRate", "TranFee",   "PayDate", "INKind",   "GMCheck",  "IsNotSale"};
    return c;
}

QStringList LineColumns()
{
    QStringList c{"MatIOID",  "MatID",   "Model",     "Model1",    "Model2",  "Model3",   "Qty",
                  "Price",    "Discount", "Total",    "LocateID",  "Des",     "Operator", "EditDate",
                  "CostPrice", "CostTotal", "InPrice", "InTotal",  "PackModel", "PackQty"};
    // The number of size columns comes from SizeWidth, so the list is built on each call and not
    // kept static like HeaderColumns.
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        c << QStringLiteral("Size%1").arg(i);
    c << QStringList{"Brand",     "TransFee", "QuotePrice", "QuoteTotal", "FaceMat", "InsideMat", "FooterMat",
                     "SOID",      "CustomerID", "POID",     "Locate1",    "ProvColor"};
    return c;
}

// The code is trimmed first, so one padded with blanks still finds its name; InTypeName and
// SubjectName do the same.
QString LocateName(const QString& locateId)
{
    return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed(),
                            QStringLiteral("Name"));
}

QString InTypeName(const QString& inTypeId)
{
    return LookupFieldValue(QStringLiteral("InType"), QStringLiteral("InTypeID"), inTypeId.trimmed(),
                            QStringLiteral("Name"));
}

QString SubjectName(const QString& subjectId)
{
    return LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), subjectId.trimmed(),
                            QStringLiteral("Name"));
}

ProviderContact ProviderContactOf(const QString& providerId)
{
    ProviderContact c;
    QStringList v{QString(), QString(), QString()};
    ReadPrepared(QStringLiteral("SELECT Name, LinkNM, Tel FROM Provider WHERE ProviderID = ?"), {providerId},
                 [&](QSqlQuery& q) {
                     if (q.next()) {
                         // Tells an unknown provider from a known one whose name, contact and
                         // phone are empty.
                         c.found = true;
                         c.name = FieldText(q, 0);
                         c.linkNm = FieldText(q, 1);
                         c.tel = FieldText(q, 2);
                     }
                 });
    return c;
}

// Looks up the code that stands in for a scanned one: the row is found by BarCode and its
// NewBarCode is returned.
QString BarcodeAlias(const QString& code)
{
    return LookupFieldValue(QStringLiteral("mmfbarcode"), QStringLiteral("BarCode"), code, QStringLiteral("NewBarCode"))
        .trimmed();
}

bool UserMayUseLocate(const QString& userId, const QString& locateId)
{
    return UserAdmin::MayOperateLocate(userId, locateId);
}

// Reads the state from the database, not from the open window, so a change made at another
// workstation is seen.
QString StoredState(const QString& matIoId)
{
    return LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), matIoId, QStringLiteral("State"))
        .trimmed();
}

QString PurchaseOrderPrefix()
{
    // The prefix is kept in Property1Name of option row "001", and StockInPrefix reads Model1Name
    // of the same row; the column names do not tell their use.
    return SQLFirstValue(QStringLiteral("SELECT Property1Name FROM MatIOSysOption WHERE ID = ?"), {QStringLiteral("001")})
        .trimmed();
}

QString StockInPrefix()
{
    return SQLFirstValue(QStringLiteral("SELECT Model1Name FROM MatIOSysOption WHERE ID = ?"), {QStringLiteral("001")})
        .trimmed();
}

QList<QPair<QString, QString>> BillPrefixes()
{
    QList<QPair<QString, QString>> out;
    // Only the prefixes marked "IN", as pairs of code and name; with none the list is empty.
    ReadPrepared(QStringLiteral("SELECT Code, name FROM BillPre WHERE bz = ? ORDER BY Code"), {QStringLiteral("IN")},
                 [&](QSqlQuery& q) {
                     while (q.next())
                         out.append({FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed()});
                 });
    return out;
}

GoodsExtras GoodsExtrasOf(const QString& code)
{
    GoodsExtras e;
    // The row limit is written differently by different databases, so the dialect supplies it. It
    // goes in twice: at the end, and in the colour subquery, where several colours of one name
    // would otherwise give more than one value.
    const QString limit = RequireSession().dialect().limit(1);
    ReadPrepared(QStringLiteral("SELECT m.ProvCode, (SELECT c.Operator FROM Model1 c WHERE c.Name = m.Model "
                                "ORDER BY c.ModelID%1), (SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID), "
                                "m.BatchPrice, m.Provider, m.Locate1 FROM MMF m WHERE m.Code = ?%1")
                     .arg(limit),
                 {code}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     // The indexes follow the select list: the second value, the provider's
                     // colour, is the Operator column of Model1. An unknown goods code leaves all
                     // the fields at their defaults.
                     e.provCode = FieldText(q, 0);
                     e.provColor = FieldText(q, 1);
                     e.sizeIndex = FieldText(q, 2);
                     e.batchPrice = FieldText(q, 3);
                     e.provider = FieldText(q, 4);
                     e.locate1 = FieldText(q, 5);
                 });
    return e;
}

// The rate is a percentage: a price of 10 at 17 gives 10 * 117 / 100 = 11.7.
Money PriceWithTax(const Money& price, const Money& rate)
{
    return price * (Money::fromInt(100) + rate) / Money::fromInt(100);
}

Money PriceWithoutTax(const Money& price, const Money& rate)
{
    const Money r = Money::fromInt(100) + rate;
    // The reverse of PriceWithTax: 11.7 at 17 gives 11.7 * 100 / 117 = 10. A rate of -100 would
    // divide by zero, so the price comes back unchanged.
    return r.isZero() ? price : price * Money::fromInt(100) / r;
}

// Works the unit price back from an amount, rounded to two places: 100 for 3 pieces gives 33.33.
// With no quantity there is no price, and the caller must handle the empty result.
std::optional<Money> PriceOfTotal(const Money& total, const Money& qty)
{
    if (qty.isZero())
        return std::nullopt;
    return (total / qty).rounded(2);
}

// Turns a line from its shown form into its stored form, in place. The signs come first, because
// the amounts below are worked out from the signed quantity. Without valueAdd, cost and in-price
// both equal the entered price. Example at rate 17 with tax included: price 11.7 and quantity 10
// on a red bill give Qty -10, CostPrice 10 and CostTotal -100.
void SignLine(DataRow& line, bool red, bool valueAdd, bool inputTax, const Money& rate)
{
    if (red) {
        // This reverses the sign, so it expects the positive amounts that LineStatement shows: 5
        // becomes -5, but -5 would become 5. A second run on the same line would undo the first.
        for (const QString& c : negatedColumns())
            if (RowHas(line, c) && !RowValue(line, c).isNull())
                line.insert(c, moneyValue(-moneyAt(line, c)));
        // Sizes are forced negative instead of reversed: 4 becomes -4 and -4 stays. Empty sizes
        // stay null.
        for (auto it = line.begin(); it != line.end(); ++it)
            if (SizeColumnNumber(it.key()) > 0 && it.key().startsWith(QLatin1String("Size"), Qt::CaseInsensitive) &&
                !it.value().isNull()) {
                const Money m = moneyAt(line, it.key());
                it.value() = moneyValue(m < Money() ? m : -m);
            }
    }
    const Money price = moneyAt(line, QStringLiteral("Price"));
    const Money qty = moneyAt(line, QStringLiteral("Qty"));
    const QVariant total = RowValue(line, QStringLiteral("Total"));
    const QVariant priceValue = RowValue(line, QStringLiteral("Price"));
    // The defaults for all four columns, written over whatever the row held; the tax cases below
    // then replace one pair and leave the other.
    line.insert(QStringLiteral("CostPrice"), priceValue);
    line.insert(QStringLiteral("CostTotal"), total);
    line.insert(QStringLiteral("InPrice"), priceValue);
    line.insert(QStringLiteral("InTotal"), total);
    if (valueAdd && inputTax) {
        // Prices include the tax: the cost is without it.
        line.insert(QStringLiteral("CostPrice"), moneyValue(PriceWithoutTax(price, rate)));
        // Worked out from price times quantity and not from the line's Total, so it can differ
        // from a Total that was rounded or typed.
        line.insert(QStringLiteral("CostTotal"), moneyValue(PriceWithoutTax(price * qty, rate)));
    } else if (valueAdd) {
        // Prices without tax: the in-price adds it.
        line.insert(QStringLiteral("InPrice"), moneyValue(PriceWithTax(price, rate)));
        line.insert(QStringLiteral("InTotal"), moneyValue(PriceWithTax(price * qty, rate)));
    }
}

// Builds the rows for Save from the grid's model. Signs and tax are applied to a copy of each row,
// so the grid keeps showing the entered values and a failed save can be repeated from it.
QList<DataRow> LinesForSave(const CachedTableModel& lines, bool red, bool valueAdd, bool inputTax, bool skipEmptyCode)
{
    const TableDef& table = DescribedTable(QStringLiteral("MatINList"));
    const QStringList columns = LineColumns();
    QList<DataRow> out;
    for (int row = 0; row < lines.rowCount(); ++row) {
        // With skipEmptyCode a line without a goods code, such as a blank one at the end of the
        // grid, is left out; otherwise each line is kept.
        if (skipEmptyCode && lines.value(row, QStringLiteral("Code")).toString().trimmed().isEmpty())
            continue;
        DataRow line = BillSave::GridLineRow(lines, row, columns, table);
        SignLine(line, red, valueAdd, inputTax, gSettings.OptTaxRate);
        out << line;
    }
    return out;
}

// Prepares the header as SignLine prepares a line. Any state but Posted becomes Unposted.
void SignHeader(DataRow& header, bool red, bool valueAdd, bool inputTax)
{
    if (RowValue(header, QStringLiteral("State")).toString().trimmed() != Posted)
        header.insert(QStringLiteral("State"), Unposted);
    header.insert(QStringLiteral("RedBill"), red ? kRedMark : QString());
    if (red) {
        const Money pay = moneyAt(header, QStringLiteral("PayTotal"));
        // Forced negative, not reversed: 50 and -50 both give -50, so running it twice does no
        // harm.
        header.insert(QStringLiteral("PayTotal"), moneyValue(pay < Money() ? pay : -pay));
    }
    header.insert(QStringLiteral("ValueAdd"), valueAdd ? 1 : 0);
    header.insert(QStringLiteral("InputTax"), inputTax ? 1 : 0);
}

// Returns the bill's number, or an empty string when the save was refused or did not commit. The
// request is taken by value, so each rerun starts from a fresh copy and not from rows that an
// earlier try has numbered.
QString Save(SaveRequest request)
{
    // The save runs again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedSave([&] { return Save(request); });
    BillSave::SaveUnit save(QStringLiteral("MatIN"), QStringLiteral("MatINList"), QStringLiteral("MatIOID"),
                            request.header);
    // Gives the reason not to save, or an empty string to go on. The state is tested before the
    // source number, so a posted bill is reported as posted even when its source is empty too.
    const auto refusal = [&request](const QString& state) -> QString {
        if (state == Posted)
            return QStringLiteral("已入帐的单据不能再保存");
        // Saved again, a void bill would come back as unposted.
        if (state == Void)
            return QStringLiteral("已作废的单据不能再保存");
        if (request.requireSource && RowValue(request.header, QStringLiteral("SourID")).toString().trimmed().isEmpty())
            return QStringLiteral("进货单号为空,不允许保存!");
        return QString();
    };
    // Three outcomes: no value means the save stops here, true that the bill is already stored and
    // gets an update, false that it is inserted.
    const std::optional<bool> stored = save.open(request.isNew, refusal, request.drawNumber);
    if (!stored)
        return QString();
    // Must run before the rows are written: the delete and the size rows below find the bill by
    // this number.
    save.numberRows(request.header, request.lines);

    WriteSysEventLog(request.caption, QStringLiteral("保存"), save.number);
    const QString provider = RowValue(request.header, QStringLiteral("ProviderID")).toString().trimmed();
    // Completes the provider's record from the bill. A provider with both contact and phone filled
    // in is left alone; when the condition matches, the two columns are written together.
    ExecuteSQL(QStringLiteral("UPDATE Provider SET LinkNM = ?, Tel = ? WHERE ProviderID = ? "
                              "AND (LinkNM = '' OR LinkNM IS NULL OR Tel = '')"),
               {request.linkNm, request.tel, provider});

    if (*stored) {
        // Only what the header holds is written; the stored rest stays.
        QStringList given;
        for (const QString& c : HeaderColumns())
            if (RowHas(request.header, c))
                given << c;
        ExecRowStatement(UpdateStatement(save.headTable, QStringLiteral("MatIOID"), save.sizes, given),
                         {request.header});
    } else {
        ExecRowStatement(InsertStatement(save.headTable, save.sizes, HeaderColumns()), {request.header});
    }
    // The lines are replaced whole, so lines the user removed vanish without being tracked one by
    // one.
    ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {save.number});
    ExecRowStatement(InsertStatement(save.lineTable, save.sizes, LineColumns()), request.lines);
    // Runs after the insert, because it gets only the table names and the number and so depends on
    // the lines already stored.
    BuildSizeRows(QStringLiteral("MatINList"), QStringLiteral("MatINListSize"), QStringLiteral("Matioid"), save.number);
    if (!save.trans.commit())
        return QString();
    return save.number;
}

// Finds the bill to step to from the current one, among bills of the same kind only: fee bills
// carry the mark in IsNotSale, stock-in bills do not, and bills marked IsSupply are passed over in
// both cases. COALESCE matters here: a null flag compared with <> is neither true nor false in
// SQL, and an unmarked bill would drop out.
QString Neighbour(Step step, const QString& current, LineKind kind)
{
    const QString notSale = kind == LineKind::Fee ? QStringLiteral("COALESCE(IsNotSale, '') = ?")
                                                  : QStringLiteral("COALESCE(IsNotSale, '') <> ?");
    return BillSql::NeighbourNumber(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), step, current,
                                    SqlCondition(QStringLiteral("COALESCE(IsSupply, '') <> ? AND ") + notSale,
                                                 {kRedMark, kRedMark}));
}

// The rows delivered with the program for this window: the line layout, then the buttons for the
// function "InBill" and again for "InBillReturn".
QList<DeliveredRow> DeliveredRows()
{
    QList<LayoutField> fields{FormStyle::Field(QStringLiteral("Code"), QStringLiteral("货号")),
                              FormStyle::Field(QStringLiteral("Name"), QStringLiteral("品名")),
                              FormStyle::Field(QStringLiteral("Model"), QStringLiteral("颜色"))};
    for (int i = 1; i <= 20; ++i)
        fields << FormStyle::Field(QStringLiteral("Size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true);
    fields << FormStyle::Field(QStringLiteral("Qty"), QStringLiteral("数量"), true, true)
           << FormStyle::Field(QStringLiteral("Price"), QStringLiteral("单价"), true)
           << FormStyle::Field(QStringLiteral("Total"), QStringLiteral("金额"), true, true)
           << FormStyle::Field(QStringLiteral("LocateID"), QStringLiteral("仓库"));
    // Numbers the fields in list order, from 1: Code is 1, Size1 is 4, Size20 is 23, Qty is 24 and
    // LocateID is 27. A field inserted above moves the later ones by itself.
    for (int i = 0; i < fields.size(); ++i)
        fields[i].ShowOrder = i + 1;

    const QStringList buttons{QStringLiteral("保存"), QStringLiteral("新单"), QStringLiteral("格式"),
                              QStringLiteral("确认入帐"), QStringLiteral("打印"), QStringLiteral("设置")};
    // The return list opens this window under its own function.
    return {FormStyle::Delivered(LineLayout, fields), DeliveredButtons(QStringLiteral("InBill"), buttons),
            DeliveredButtons(QStringLiteral("InBillReturn"), buttons)};
}

} // namespace InBillData
