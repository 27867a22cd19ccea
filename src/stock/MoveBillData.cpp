/*
 * Loads, edits, checks, saves and prints a bill that moves goods from one warehouse to another,
 * kept as one MatMove header and its MatMoveList lines. HeaderStatement and LineStatement feed the
 * window; GoodsLine, the warehouse functions and RecalcLine then keep the cached lines consistent
 * while they are edited. For a save, ValidateBill judges the bill, LinesForSave turns the cached
 * lines into rows, and Save replaces the stored bill in one unit. The number of size columns comes
 * from TPostingBill::SizeWidth(), so the statements, the column lists and the totals must all use
 * it. PrintStatement names its result columns as PrintTemplate reads them.
 */
#include "MoveBillData.h"

#include "BillSave.h"
#include "BillSql.h"
#include "CachedTableModel.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "TreeTable.h"
#include "UMoveBill.h"
#include "UserAdmin.h"

#include <QSqlQuery>

namespace {

// Repeats the pattern once for each size in use and joins the results without a separator, so the
// pattern must bring its own comma. With a width of 3, ", l.Size%1" becomes ", l.Size1, l.Size2,
// l.Size3". A pattern that has %1 twice gets the same number in both places.
QString sizeList(const QString& pattern)
{
    QString out;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        out += pattern.arg(i);
    return out;
}

QString plain(const Money& m)
{
    return m.toPlainString();
}

// Asks the session for the clause because its wording depends on the database. The callers append
// it directly to the preceding text, and a session must exist before any statement that uses it is
// built.
QString limitOne()
{
    return RequireSession().dialect().limit(1);
}

} // namespace

namespace MoveBillData {

// Joins the warehouses from the left, so a header whose warehouse is missing or empty still loads,
// with a null name.
SqlCondition HeaderStatement(const QString& matIoId)
{
    return SqlCondition(QStringLiteral("SELECT h.*, lo.Name AS LocateNM, li.Name AS LocateNMIn FROM MatMove h "
                                       "LEFT JOIN Locate lo ON lo.LocateID = h.LocateIDOut "
                                       "LEFT JOIN Locate li ON li.LocateID = h.LocateIDIN WHERE h.MatIOID = ?"),
                        {matIoId});
}

// Quantities and totals are read as magnitudes, so a line stored with Qty -5 is shown as 5. The
// goods are an inner join: a line whose MatID is not in MMF does not appear. LocateQty is selected
// as a typed null only so that the column exists in the result.
SqlCondition LineStatement(const QString& matIoId)
{
    // The colour subquery may yield one value only, so it is ordered and cut to one row: of
    // several colours with the same name, the lowest ColorID wins. The three texts go in through a
    // single arg call, which does not scan inserted text again for place markers.
    const QString sql =
        QStringLiteral(
            "SELECT l.ID, l.MatIOID, l.MatID, m.Code, m.KCode, m.Name, m.Unit AS unit, m.BarCode, m.EnglishName, "
            "m.PYDM AS Pydm, m.Property1, m.Property2, m.Property3, m.SeriesID, ser.Name AS SeriesNM, l.Model, "
            "(SELECT c.ColorID FROM MMFColor c WHERE c.ColorNM = l.Model ORDER BY c.ColorID%1) AS ColorID, "
            "l.Model1, l.Model2, l.Model3%2, ABS(l.Qty) AS Qty, l.PackModel, ABS(l.PackQty) AS PackQty, l.Price, "
            "ABS(l.Total) AS Total, l.CostPrice, ABS(l.CostTotal) AS CostTotal, l.QuotePrice, "
            "ABS(l.QuoteTotal) AS QuoteTotal, l.Discount, m.RetailPrice, l.LocateIDOut, lo.Name AS LocateNMOut, "
            "l.LocateIDIN, li.Name AS LocateNMIn, l.Locate1Out, l.Locate1IN, l.SOIDOut, l.SOIDIn, l.Brand, l.Des, "
            "l.Operator, l.EditDate, CAST(NULL AS NUMERIC(19,4)) AS LocateQty, "
            "ROUND(COALESCE(l.QuotePrice, 0) - COALESCE(l.Price, 0), 4) AS QuotePrice1, "
            "ROUND(ABS(COALESCE(l.QuoteTotal, 0) - COALESCE(l.Total, 0)), 4) AS QuoteTotal1 "
            "FROM MatMoveList l JOIN MMF m ON m.MatID = l.MatID LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID "
            "LEFT JOIN Locate lo ON lo.LocateID = l.LocateIDOut LEFT JOIN Locate li ON li.LocateID = l.LocateIDIN "
            "WHERE l.MatIOID = ? ORDER BY %3")
            .arg(limitOne(), sizeList(QStringLiteral(", l.Size%1")), BillSql::LineOrder());
    return SqlCondition(sql, {matIoId});
}

// The columns Save writes to the header. Save deletes the old row and inserts a new one, so a
// stored column that is not listed does not survive a re-save. State is left out, which is why
// Save must refuse posted and void bills.
const QStringList& HeaderColumns()
{
    static const QStringList c{"MatIOID", "LocateIDOut", "LocateIDIN", "FillDate", "TabNM",  "DeliverNM",
                               "AcceptNM", "Manager",    "Operator",   "EditDate", "Des",    "GMCheck"};
    return c;
}

// The line columns Save writes, under the same rule as HeaderColumns: what is not listed is not
// carried over. The list is built on each call because the size columns at its end follow the
// current size width.
QStringList LineColumns()
{
    QStringList c{"MatIOID",   "MatID",     "Model",      "Model1",    "Model2",    "Model3",     "Qty",
                  "Price",     "Total",     "LocateIDOut", "LocateIDIN", "Des",      "Operator",   "EditDate",
                  "CostPrice", "CostTotal", "PackModel",  "PackQty",   "Brand",     "QuotePrice", "QuoteTotal",
                  "Locate1IN", "Locate1Out", "SOIDIn",    "SOIDOut"};
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        c << QStringLiteral("Size%1").arg(i);
    return c;
}

QString LocateName(const QString& locateId)
{
    return LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed(),
                            QStringLiteral("Name"));
}

bool LocateExists(const QString& locateId)
{
    return KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId.trimmed());
}

bool UserMayUseLocate(const QString& userId, const QString& locateId)
{
    return UserAdmin::MayOperateLocate(userId, locateId);
}

// Trimmed at both ends: the key so that padding does not spoil the lookup, the result so that it
// can be compared directly with the state constants.
QString StoredState(const QString& matIoId)
{
    return LookupFieldValue(QStringLiteral("MatMove"), QStringLiteral("MatIOID"), matIoId.trimmed(),
                            QStringLiteral("State"))
        .trimmed();
}

// Decides whether a line may name a warehouse of its own under the header's. An id that does not
// exist is reported as Unknown before the header is looked at, so the caller can tell a typing
// error from a warehouse outside the header's branch. With an empty header no existing warehouse
// is accepted.
LocateCheck CheckLineLocate(const QString& lineLocateId, const QString& headerLocateId)
{
    const QString line = lineLocateId.trimmed();
    const QString header = headerLocateId.trimmed();
    if (!LocateExists(line))
        return LocateCheck::Unknown;
    if (header.isEmpty())
        return LocateCheck::OutsideHeader;
    // Both conditions apply to the same Locate row, so the query finds a row only if the line's
    // warehouse lies in the header's subtree. The parameters travel with their SQL text and must
    // keep its order.
    const SqlCondition below =
        SqlCondition(QStringLiteral("LocateID = ?"), {line}) &&
        TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), header, QStringLiteral("LocateID"));
    return SQLHasRows(QStringLiteral("SELECT LocateID FROM Locate WHERE ") + below.sql, below.params)
               ? LocateCheck::Accepted
               : LocateCheck::OutsideHeader;
}

namespace {

// The cached line fields that belong to one side of the move: warehouse id, warehouse name and
// bin.
struct SideColumns {
    QString id, name, bin;
};

// The field names are spelled out because their endings are irregular: the in side has LocateIDIN
// and Locate1IN but LocateNMIn, so they cannot be built from a common suffix.
SideColumns columnsOf(Side side)
{
    if (side == Side::Out)
        return {QStringLiteral("LocateIDOut"), QStringLiteral("LocateNMOut"), QStringLiteral("Locate1Out")};
    return {QStringLiteral("LocateIDIN"), QStringLiteral("LocateNMIn"), QStringLiteral("Locate1IN")};
}

// The bin depends on the goods, the Model, the Model3 and the warehouse together. The line must
// therefore already hold its MatID, Model and Model3 when this is called.
QString binOf(const CachedTableModel& lines, int row, const QString& locateId)
{
    return GetBinLocation(lines.value(row, QStringLiteral("MatID")).toString(),
                          lines.value(row, QStringLiteral("Model")).toString(),
                          lines.value(row, QStringLiteral("Model3")).toString(), locateId.trimmed());
}

} // namespace

// Overwrites the chosen side on every line, including lines that had been given a different
// warehouse of their own. The bin is looked up for each row, since it differs with the goods even
// within one warehouse.
void SpreadHeaderLocate(CachedTableModel& lines, Side side, const QString& locateId, const QString& name)
{
    const SideColumns c = columnsOf(side);
    CachedTableModel::Suspend quiet(lines);
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setValue(row, c.id, locateId.trimmed());
        lines.setValue(row, c.name, name);
        lines.setValue(row, c.bin, binOf(lines, row, locateId));
    }
}

// Settles a warehouse id just entered on a line. An accepted id stays and gets its name looked up;
// any other is replaced by the header's id and name. The result is returned either way, so the
// caller can still tell the user why the entry was replaced.
LocateCheck ApplyLineLocate(CachedTableModel& lines, int row, Side side, const QString& headerLocateId,
                            const QString& headerLocateName)
{
    const SideColumns c = columnsOf(side);
    CachedTableModel::Suspend quiet(lines);
    const LocateCheck result = CheckLineLocate(lines.value(row, c.id).toString(), headerLocateId);
    if (result == LocateCheck::Accepted) {
        lines.setValue(row, c.name, LocateName(lines.value(row, c.id).toString()));
    } else {
        lines.setValue(row, c.id, headerLocateId.trimmed());
        lines.setValue(row, c.name, headerLocateName.trimmed());
    }
    if (side == Side::Out)
        lines.setValue(row, c.bin, binOf(lines, row, headerLocateId));
    return result;
}

// Builds the values of a new line from a goods code. An unknown code gives an empty row, which
// callers must check for. LocateQty is the stock of these goods summed for the out warehouse
// passed in.
DataRow GoodsLine(const QString& code, const QString& outLocateId)
{
    // Matched to the select list by position: names[0] takes the first selected column and
    // names[19] the last. A column added, removed or moved in one must be changed the same way in
    // the other, or values land silently in the wrong fields.
    static const QStringList names{"Code",       "KCode",     "Name",      "Model",      "unit",      "CostPrice",
                                   "RetailPrice", "BarCode",  "MatID",     "QuotePrice", "Model1",    "Model2",
                                   "Model3",     "EnglishName", "PyDM",    "Property1",  "Property2", "Property3",
                                   "SeriesNM",   "ColorID"};
    DataRow line;
    ReadPrepared(QStringLiteral("SELECT m.Code, m.KCode, m.Name, m.Model, m.Unit, m.CostPrice, m.RetailPrice, "
                                "m.BarCode, m.MatID, m.QuotePrice, m.Model1, m.Model2, m.Model3, m.EnglishName, "
                                "m.PYDM, m.Property1, m.Property2, m.Property3, ser.Name, "
                                "(SELECT c.ColorID FROM MMFColor c WHERE c.ColorNM = m.Model ORDER BY c.ColorID%1) "
                                "FROM MMF m LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID WHERE m.Code = ?%1")
                     .arg(limitOne()),
                 {code.trimmed()}, [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     for (int i = 0; i < names.size(); ++i)
                         line.insert(names[i], FieldText(q, i));
                 });
    // No goods were read, so stop here; the inserts below would otherwise make the row non-empty
    // and hide the miss from the caller.
    if (line.isEmpty())
        return line;
    // The three prices are brought into Money's plain text first, because Price below copies one
    // of them as it stands.
    for (const char* price : {"CostPrice", "RetailPrice", "QuotePrice"})
        line.insert(QString::fromLatin1(price), plain(Money::fromString(line.value(QString::fromLatin1(price)).toString())));
    // The option decides whether a transfer is priced at the quote price or at cost.
    line.insert(QStringLiteral("Price"),
                line.value(gSettings.OptQuotePrice ? QStringLiteral("QuotePrice") : QStringLiteral("CostPrice")));
    line.insert(QStringLiteral("LocateQty"),
                plain(SumStockColumnLike(line.value(QStringLiteral("MatID")).toString(), outLocateId.trimmed(),
                                         QStringLiteral("Qty"))));
    return line;
}

// Each digit of the pack text is the number of pieces of one size, and their sum is the pieces in
// a pack: "1221" gives 1+2+2+1 = 6. Characters that are not digits add nothing, but they do count
// towards the size width at which the text is cut. An empty text gives 0.
Money PackModelOf(const QString& model3)
{
    const QString pack = model3.trimmed().left(TPostingBill::SizeWidth());
    int pieces = 0;
    for (const QChar c : pack)
        if (c.isDigit())
            pieces += c.digitValue();
    return Money::fromInt(pieces);
}

// Derives the computed fields of one line from its sizes and prices, so it has to run after a
// change to any of them. With Size1 = 2, Size2 = 3, a price of 10 and a quote price of 12, Qty
// becomes 5, Total 50, QuoteTotal 60 and QuoteTotal1 10. A row outside the model is ignored.
void RecalcLine(CachedTableModel& lines, int row)
{
    if (row < 0 || row >= lines.rowCount())
        return;
    CachedTableModel::Suspend quiet(lines);
    auto money = [&](const QString& field) { return Money::fromString(lines.value(row, field).toString()); };
    lines.setValue(row, QStringLiteral("PackModel"), plain(PackModelOf(lines.value(row, QStringLiteral("Model3")).toString())));
    // A pack count that rounds to zero, such as an empty one or 0.2, becomes 1. The count does not
    // enter the quantity, which comes from the sizes alone.
    if (money(QStringLiteral("PackQty")).rounded(0).isZero())
        lines.setValue(row, QStringLiteral("PackQty"), QStringLiteral("1"));
    // Every size in use counts, shown or not: posting moves them all.
    Money qty;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        qty += money(QStringLiteral("Size%1").arg(i));
    const Money cost = money(QStringLiteral("CostPrice"));
    const Money price = money(QStringLiteral("Price"));
    const Money quote = money(QStringLiteral("QuotePrice"));
    // Qty is overwritten with the sum of the sizes, so a quantity entered directly does not last.
    // A line with no sizes filled gets 0 and zero totals.
    lines.setValue(row, QStringLiteral("Qty"), plain(qty));
    // CostTotal, like QuoteTotal1 below, is written only where the model has that field.
    if (lines.hasField(QStringLiteral("CostTotal")))
        lines.setValue(row, QStringLiteral("CostTotal"), plain(qty * cost));
    lines.setValue(row, QStringLiteral("Total"), plain(qty * price));
    lines.setValue(row, QStringLiteral("QuoteTotal"), plain(qty * quote));
    if (lines.hasField(QStringLiteral("QuoteTotal1")))
        lines.setValue(row, QStringLiteral("QuoteTotal1"), plain((quote - price) * qty));
}

// Returns the first rule broken, with its message and the field it concerns, or nullopt when the
// bill passes. The order is out warehouse, in warehouse, lines. Each id is checked for being empty
// or the root before the database is asked whether it exists.
std::optional<Refusal> ValidateBill(const QString& outLocateId, const QString& inLocateId, bool hasGoodsLines,
                                    const QString& caption)
{
    const QString out = outLocateId.trimmed();
    const QString in = inLocateId.trimmed();
    const QString root = QStringLiteral("1");
    if (out.isEmpty() || out == root)
        return Refusal{QStringLiteral("调出仓库不能为空或为1！"), Field::LocateOut};
    if (!LocateExists(out))
        return Refusal{QStringLiteral("调出仓库编号不存在,请重输！"), Field::LocateOut};
    if (in.isEmpty())
        return Refusal{QStringLiteral("调入仓库不能为空！"), Field::LocateIn};
    // The root is no warehouse: goods moved there would be lost from every stock list.
    if (in == root)
        return Refusal{QStringLiteral("调入仓库不能为1！"), Field::LocateIn};
    if (!LocateExists(in))
        return Refusal{QStringLiteral("调入仓库编号不存在,请重输！"), Field::LocateIn};
    // Compared without regard to case, so "a01" and "A01" count as the same warehouse.
    if (in.compare(out, Qt::CaseInsensitive) == 0)
        return Refusal{QStringLiteral("调入仓库不能与调出仓库相同！"), Field::LocateIn};
    if (!hasGoodsLines)
        return Refusal{caption + QStringLiteral("内容为空，不能保存!"), Field::Lines};
    return std::nullopt;
}

// Turns the cached lines into rows for the insert. A line without a goods code, such as the blank
// one waiting for entry, is skipped, so the result can be shorter than the grid or empty.
QList<DataRow> LinesForSave(const CachedTableModel& lines, const QString& outLocateId)
{
    const TableDef& table = DescribedTable(QStringLiteral("MatMoveList"));
    const QStringList columns = LineColumns();
    QList<DataRow> out;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.value(row, QStringLiteral("Code")).toString().trimmed().isEmpty())
            continue;
        DataRow line = BillSave::GridLineRow(lines, row, columns, table);
        const Money qty = Money::fromVariant(RowValue(line, QStringLiteral("Qty")));
        // A cost total of zero is filled in as quantity times cost price, rounded to two places: 3
        // pieces at 1.111 give 3.33. A total that is already there is kept, even if it differs
        // from that product.
        if (Money::fromVariant(RowValue(line, QStringLiteral("CostTotal"))).isZero())
            line.insert(QStringLiteral("CostTotal"),
                        QVariant::fromValue((qty * Money::fromVariant(RowValue(line, QStringLiteral("CostPrice")))).rounded(2)));
        // A line without an out warehouse takes the header's. The in warehouse is not filled here
        // and goes through as the line has it.
        if (RowValue(line, QStringLiteral("LocateIDOut")).toString().trimmed().isEmpty())
            line.insert(QStringLiteral("LocateIDOut"), outLocateId.trimmed());
        out << line;
    }
    return out;
}

// Writes the bill and returns its number, or an empty string when the unit did not open or did not
// commit. The request is taken by value, so each retry starts from an unchanged copy and not from
// rows numbered by a failed attempt.
QString Save(SaveRequest request)
{
    // The save runs again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedSave([&] { return Save(request); });
    BillSave::SaveUnit save(QStringLiteral("MatMove"), QStringLiteral("MatMoveList"), QStringLiteral("MatIOID"),
                            request.header);
    // A re-save of a posted bill would drop its state and let it be posted twice.
    const auto refusal = [](const QString& state) -> QString {
        if (state != Posted && state != Void)
            return QString();
        return QStringLiteral("此调拨单已经") + (state == Posted ? QStringLiteral("入帐") : QStringLiteral("作废")) +
               QStringLiteral(",不能保存!");
    };
    // Drawn for the out warehouse, whatever the user's current one is.
    const auto draw = [&] {
        return TUMoveBill().NextBillNo(RowValue(request.header, QStringLiteral("LocateIDOut")).toString().trimmed());
    };
    if (!save.open(request.isNew, refusal, draw))
        return QString();
    // Must come before the inserts, which take MatIOID from these rows.
    save.numberRows(request.header, request.lines);

    WriteSysEventLog(request.caption, QStringLiteral("保存"), save.number, QString());
    // The bill is replaced whole and not updated line by line, so lines removed in the window
    // vanish from the table too. Lines are deleted before their header and inserted after it, so
    // no line stands without a header at any step.
    ExecuteSQL(DeleteSql(save.lineTable.name, {QStringLiteral("MatIOID")}), {save.number});
    ExecuteSQL(DeleteSql(save.headTable.name, {QStringLiteral("MatIOID")}), {save.number});
    ExecRowStatement(InsertStatement(save.headTable, save.sizes, HeaderColumns()), {request.header});
    ExecRowStatement(InsertStatement(save.lineTable, save.sizes, LineColumns()), request.lines);
    if (!save.trans.commit())
        return QString();
    return save.number;
}

// Records the given name as the bill's GMCheck. The bill is looked up first because an UPDATE that
// matches no row still succeeds, and the caller would take a missing number for a checked bill.
bool SetGMCheck(const QString& matIoId, const QString& userName)
{
    const QString number = matIoId.trimmed();
    if (!KeyValueExists(QStringLiteral("MatMove"), QStringLiteral("MatIOID"), number))
        return false;
    return ExecuteSQL(QStringLiteral("UPDATE MatMove SET GMCheck = ? WHERE MatIOID = ?"), {userName, number});
}

// Steps from the current bill to another one within what the user may see. A super user, or a
// login without a warehouse restriction, steps through all bills; others see a bill when either
// its out or its in warehouse is visible to them.
QString Neighbour(Step step, const QString& current)
{
    SqlCondition visible;
    // The restriction's text is inserted twice, so its parameters are passed twice as well: a list
    // with two placeholders needs four values.
    if (!gLogin.IsSuperUser && !gLogin.VisibleLocatesSql.isEmpty())
        visible = SqlCondition(QStringLiteral("(LocateIDOut IN %1 OR LocateIDIN IN %1)").arg(gLogin.VisibleLocatesSql.sql),
                               gLogin.VisibleLocatesSql.params + gLogin.VisibleLocatesSql.params);
    return BillSql::NeighbourNumber(QStringLiteral("MatMove"), QStringLiteral("MatIOID"), step, current, visible);
}

// Gives one row for each line, with the header's fields and the bill's totals repeated on every
// row, so a band can read them from any row. The aliases are the field names print layouts refer
// to; renaming one breaks the layouts that use it. A bill without lines yields no rows, and
// quantities keep their stored sign.
SqlCondition PrintStatement(const QString& matIoId)
{
    // Correlated with the header and not with the line, so it sums over the whole bill: lines of 5
    // and 7 show 12 on both rows.
    const QString sum = QStringLiteral("(SELECT SUM(s.%1) FROM MatMoveList s WHERE s.MatIOID = h.MatIOID)");
    QString sizeSums;
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sizeSums += QStringLiteral(", %1 AS \"SumSize%2\"").arg(sum.arg(QStringLiteral("Size%1").arg(i))).arg(i);
    const QString sql =
        QStringLiteral(
            "SELECT h.MatIOID AS \"单号\", l.SOIDOut AS \"调出订单\", l.SOIDIn AS \"调入订单\", "
            "l.LocateIDOut AS \"调出仓编号\", l.LocateIDIN AS \"调入仓编号\", lo.Name AS \"调出仓库\", "
            "li.Name AS \"调入仓库\", "
            "(SELECT b.Name FROM Locate b WHERE b.LocateID = h.LocateIDOut) AS \"单据调出仓库\", "
            "(SELECT b.Name FROM Locate b WHERE b.LocateID = h.LocateIDIN) AS \"单据调入仓库\", h.FillDate AS \"填发日期\", h.TabNM AS \"制单人\", h.GMCheck AS \"总经理\", "
            "h.Des AS \"备注\", m.Property1 AS \"季节\", m.SeriesID AS \"类别编号\", ser.Name AS \"类别名称\", "
            "(SELECT c.ModelID FROM Model1 c WHERE c.Name = l.Model ORDER BY c.ModelID%1) AS \"颜色编号\", "
            "m.KCode AS \"款号\", m.Code AS \"货号\", m.Name AS \"款名\", m.Model AS \"颜色\", m.Unit AS \"单位\", "
            "l.Qty AS \"数量\", l.Price AS \"单价\", l.Total AS \"金额\"%2, l.QuotePrice AS \"吊牌价\", "
            "l.QuoteTotal AS \"吊牌金额\", l.Brand AS \"Model1\", m.BarCode AS \"条码\", l.Des AS \"明细摘要\", "
            "m.EnglishName AS \"EnglishName\", m.PYDM AS \"Pydm\", m.Property1 AS \"Property1\", "
            "m.Property2 AS \"Property2\", m.Property3 AS \"Property3\", %3 AS \"总数量\", %4 AS \"总金额\", "
            "%5 AS \"总吊牌金额\"%6 "
            "FROM MatMoveList l JOIN MatMove h ON h.MatIOID = l.MatIOID JOIN MMF m ON m.MatID = l.MatID "
            "LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID LEFT JOIN Locate lo ON lo.LocateID = l.LocateIDOut "
            "LEFT JOIN Locate li ON li.LocateID = l.LocateIDIN WHERE h.MatIOID = ? ORDER BY %7")
            .arg(limitOne(), sizeList(QStringLiteral(", l.Size%1 AS \"size%1\"")), sum.arg(QStringLiteral("Qty")),
                 sum.arg(QStringLiteral("Total")), sum.arg(QStringLiteral("QuoteTotal")), sizeSums, BillSql::LineOrder());
    return SqlCondition(sql, {matIoId.trimmed()});
}

// The price kinds go along with the rows so that priced columns can be withheld from the print as
// they are in the grid.
RptDatasetPtr PrintRows(const QString& matIoId)
{
    return RptStatementRows(PrintStatement(matIoId), BillLinePriceKinds());
}

RptTemplate PrintTemplate()
{
    // The bill's fields, read from the first line of the print query (the
    // header's warehouses, not those of that line), head every page above
    // the column titles: a bill of long lines runs onto more pages.
    RptBand title = RptTitleBand(Caption, 190, 12);
    // The header band is shared by the bill's fields in the upper 12 and the column titles in the
    // 7 below them. Both calls that fill the band rely on this split, so a further row of fields
    // needs a larger first value.
    constexpr double fields = 12, titles = 7;
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), fields + titles);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, PrintDataset);
    // The column widths add up to 190, the width given to the title band; widening one column
    // means narrowing another.
    RptAddTableColumns(header, rows,
                       {{QStringLiteral("货号"), QStringLiteral("[货号]"), 30, false},
                        {QStringLiteral("款名"), QStringLiteral("[款名]"), 44, false},
                        {QStringLiteral("颜色"), QStringLiteral("[颜色]"), 20, false},
                        {QStringLiteral("单位"), QStringLiteral("[单位]"), 14, false},
                        {QStringLiteral("数量"), QStringLiteral("[数量|0]"), 22, true},
                        {QStringLiteral("单价"), QStringLiteral("[单价|2]"), 26, true},
                        {QStringLiteral("金额"), QStringLiteral("[金额|2]"), 34, true}},
                       QStringLiteral("Head"), QStringLiteral("Memo"), fields, titles);
    header.objects << RptBillFieldRows(PrintDataset,
                                       {{"BillNo", "单号", "单号"}, {"OutLocate", "调出仓库", "单据调出仓库"},
                                        {"InLocate", "调入仓库", "单据调入仓库"}, {"FillDate", "日期", "填发日期"},
                                        {"Maker", "制单人", "制单人"}, {"Remark", "备注", "备注"}},
                                       0);
    // The four memos the window fills when it prints.
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 14);
    // The value memos are created empty and found by name, so their names must stay as they are.
    // The lower row ends at 8 + 6 = 14, exactly the height of the band.
    summary.objects << RptTextObject(QStringLiteral("QtyCaption"), QStringLiteral("合计数量："), {0, 1, 24, 6})
                    << RptTextObject(QStringLiteral("MEMOQtyTotal"), QString(), {24, 1, 30, 6})
                    << RptTextObject(QStringLiteral("TotalCaption"), QStringLiteral("合计金额："), {60, 1, 24, 6})
                    << RptTextObject(QStringLiteral("CalcMemo11"), QString(), {84, 1, 36, 6})
                    << RptTextObject(QStringLiteral("NotPayCaption"), QStringLiteral("未付金额："), {124, 1, 24, 6})
                    << RptTextObject(QStringLiteral("MEMONotPayTotal"), QString(), {148, 1, 42, 6})
                    << RptTextObject(QStringLiteral("BigCaption"), QStringLiteral("金额大写："), {0, 8, 24, 6})
                    << RptTextObject(QStringLiteral("MEMOBigTotal"), QString(), {24, 8, 166, 6});
    return RptOnePageTemplate(Caption, {title, header, rows, summary, RptPageNumberFooter()});
}

// Builds the delivered grid layout of the bill's lines. A field's place in the list is its place
// in the grid, and its name must match a column of LineStatement for the grid to show a value.
QList<DeliveredRow> DeliveredRows()
{
    using FormStyle::Field;
    // Every line column; those a transfer seldom needs start hidden.
    auto hidden = [](const char* name, const char* title, bool right = false, bool total = false) {
        return Field(QString::fromLatin1(name), QString::fromUtf8(title), right, total, false);
    };
    QList<LayoutField> fields{Field(QStringLiteral("Code"), QStringLiteral("货号")),
                              hidden("KCode", "款号"),
                              Field(QStringLiteral("Name"), QStringLiteral("品名")),
                              Field(QStringLiteral("Model"), QStringLiteral("颜色")),
                              hidden("ColorID", "颜色编号"),
                              Field(QStringLiteral("unit"), QStringLiteral("单位")),
                              hidden("Model1", "品牌"),
                              hidden("Model2", "规格"),
                              hidden("Model3", "配码"),
                              hidden("PackModel", "每箱件数", true),
                              hidden("PackQty", "箱数", true, true)};
    // All twenty size columns are delivered, whatever size width is in use.
    for (int i = 1; i <= 20; ++i)
        fields << Field(QStringLiteral("Size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true);
    fields << Field(QStringLiteral("Qty"), QStringLiteral("数量"), true, true)
           << Field(QStringLiteral("Price"), QStringLiteral("单价"), true)
           << Field(QStringLiteral("Total"), QStringLiteral("金额"), true, true)
           << Field(QStringLiteral("LocateIDOut"), QStringLiteral("调出仓库"))
           << Field(QStringLiteral("LocateNMOut"), QStringLiteral("调出仓名"))
           << Field(QStringLiteral("LocateIDIN"), QStringLiteral("调入仓库"))
           << Field(QStringLiteral("LocateNMIn"), QStringLiteral("调入仓名"))
           << hidden("Locate1Out", "调出货位") << hidden("Locate1IN", "调入货位")
           << hidden("CostPrice", "成本价", true) << hidden("CostTotal", "成本金额", true, true)
           << hidden("QuotePrice", "吊牌价", true) << hidden("QuoteTotal", "吊牌金额", true, true)
           << hidden("QuotePrice1", "差价", true) << hidden("QuoteTotal1", "差价金额", true, true)
           << hidden("RetailPrice", "零售价", true) << hidden("Discount", "折扣", true)
           << hidden("LocateQty", "库存数", true) << hidden("SOIDOut", "调出订单") << hidden("SOIDIn", "调入订单")
           << hidden("Brand", "商标") << hidden("BarCode", "条码") << hidden("SeriesNM", "类别")
           << hidden("EnglishName", "英文名") << hidden("Pydm", "拼音码") << hidden("Property1", "属性1")
           << hidden("Property2", "属性2") << hidden("Property3", "属性3")
           << Field(QStringLiteral("Des"), QStringLiteral("备注"));
    // Numbered only after the list is complete, so a field can be inserted anywhere without
    // renumbering. The eleven fields before the sizes take 1 to 11, Size1 gets 12 and Qty 32.
    for (int i = 0; i < fields.size(); ++i)
        fields[i].ShowOrder = i + 1;
    return {FormStyle::Delivered(LineLayout, fields)};
}

} // namespace MoveBillData
