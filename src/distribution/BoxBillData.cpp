/*
 * Reads, numbers, checks, stores and prints the boxes packed for a stock-out or supply bill: a
 * header row in Box and its lines in BoxList. The window loads a box through HeaderStatement and
 * LineStatement, checks it with ValidateBill, collects the rows with LinesOf and hands them to
 * Save. Save and Delete each do their work in one transaction that can be run again as a whole.
 * Quantities of a red box are stored negative but loaded as positive amounts, so Save sets the
 * sign anew each time. The print queries share one FROM clause and one set of header columns.
 */
#include "BoxBillData.h"

#include "BillLineModel.h"
#include "BillNumbering.h"
#include "BillStates.h"
#include "CachedTableModel.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SupplyBillData.h"
#include "SupplyStates.h"
#include "SystemParams.h"
#include "TreeTable.h"

namespace {

const QString kBoxId = QStringLiteral("BoxID");

// Trimming makes a value of blanks count as empty, which the tests in Save depend on.
QString textAt(const DataRow& row, const QString& column)
{
    return VariantText(RowValue(row, column)).trimmed();
}

} // namespace

namespace BoxBillData {

// Save builds the Box row from this list alone, so a new header column is stored only once it is
// named here.
const QStringList& HeaderColumns()
{
    static const QStringList columns{kBoxId,
                                     QStringLiteral("SupplyID"),
                                     QStringLiteral("FillDate"),
                                     QStringLiteral("TabNM"),
                                     QStringLiteral("ConfirmNM"),
                                     QStringLiteral("State"),
                                     QStringLiteral("Des"),
                                     QStringLiteral("Operator"),
                                     QStringLiteral("EditDate"),
                                     QStringLiteral("LocateIDOut"),
                                     QStringLiteral("LocateIDIN")};
    return columns;
}

// Built at each call because the number of size columns comes from SizeWidth at run time. LinesOf
// and the insert in Save both use it, which keeps the collected values and the stored columns in
// step.
QStringList LineColumns()
{
    QStringList columns{kBoxId, "MatID", "Model",    "Model1",  "Model2",   "Model3",    "LocateID",
                        "Unit", "Price", "Discount", "Qty",     "Total",    "Des",       "Operator",
                        "EditDate", "PackModel", "PackQty", "Brand", "TransFee", "QuotePrice", "QuoteTotal"};
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        columns << QStringLiteral("Size%1").arg(i);
    return columns;
}

// Takes the highest serial among the bill's boxes and adds one. Bill "A1" without boxes gets
// "A1001"; after "A1999" the fallback makes 999 + 1 = 1000 and the result is "A11000".
QString NextBoxNo(const QString& billNo)
{
    // Only the bill's own boxes count: the boxes of bill "A10" ("A10001")
    // also begin with "A1" and would otherwise feed the numbers of bill "A1".
    const QString prefix = billNo.trimmed();
    const int width = 3;
    const QString highest =
        HighestSerialCode(QStringLiteral("Box"), kBoxId, prefix, width, false, QStringLiteral(" AND SupplyID = ?"), {prefix});
    if (highest.isEmpty())
        return prefix + QStringLiteral("001");
    const QString digits = highest.mid(prefix.size(), width);
    QString next = NextSerialDigits(digits);
    if (next.isEmpty()) // after 999 the serial takes a fourth digit
        next = QString::number(digits.toInt() + 1);
    return prefix + next;
}

bool BoxExists(const QString& boxId)
{
    return KeyValueExists(QStringLiteral("Box"), kBoxId, boxId.trimmed());
}

// First and Last ignore the current box; Prior and Next look strictly below or above it, so the
// box itself is never the answer.
QString Neighbour(const QString& billNo, Step step, const QString& current)
{
    QString where = QStringLiteral("SupplyID = ?");
    SqlParams params{billNo.trimmed()};
    if (step == Step::Prior || step == Step::Next) {
        where += step == Step::Prior ? QStringLiteral(" AND BoxID < ?") : QStringLiteral(" AND BoxID > ?");
        params << current.trimmed();
    }
    // Prior has to sort downwards to meet the nearest box first. From "A1003" with "A1001" and
    // "A1002" below it, an ascending order would return "A1001".
    const bool descending = step == Step::Prior || step == Step::Last;
    return SQLFirstValue(QStringLiteral("SELECT BoxID FROM Box WHERE %1 ORDER BY BoxID%2%3")
                             .arg(where, descending ? QStringLiteral(" DESC") : QString(),
                                  RequireSession().dialect().limit(1)),
                         params)
        .trimmed();
}

// Only a stock-out bill can make a box red here; for another owner MatOut is not even read.
bool IsRedBox(BoxOwner owner, const QString& billNo)
{
    if (owner != BoxOwner::StockOut)
        return false;
    return LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), billNo.trimmed(),
                            QStringLiteral("RedBill"))
               .trimmed() == QStringLiteral("√");
}

// Minus the absolute value, not a plain change of sign, so a second run does no harm: 5 and -5
// both become -5.
void NegateBoxLines(const QString& boxId)
{
    QString sql = QStringLiteral("UPDATE BoxList SET Qty = -ABS(Qty), PackQty = -ABS(PackQty)");
    // One arg call fills both places of the size number, giving for instance Size3 = -ABS(Size3).
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sql += QStringLiteral(", Size%1 = -ABS(Size%1)").arg(i);
    ExecuteSQL(sql + QStringLiteral(" WHERE BoxID = ?"), {boxId.trimmed()});
}

// Stores header and lines and returns the box number, or an empty string when nothing was saved.
// The request is taken by value because the header is completed on the way; each retry passes a
// fresh copy and so starts from the caller's data, not from a half-filled one.
QString Save(SaveRequest request)
{
    // The outermost call only sets up the retry; the call inside the lambda goes past this test
    // and does the work.
    if (StartsRetriedUnit())
        return RetriedSave([&] { return Save(request); });
    const TableDef& boxTable = DescribedTable(QStringLiteral("Box"));
    const TableDef& lineTable = DescribedTable(QStringLiteral("BoxList"));
    const int sizes = TPostingBill::SizeWidth();
    const QString stored = request.storedBoxId.trimmed();
    const QString billNo = textAt(request.header, QStringLiteral("SupplyID"));
    QString number = textAt(request.header, kBoxId);

    DbTransaction trans;
    if (!trans.started())
        return QString();
    // A box another workstation has deleted meanwhile is stored again.
    const bool update = !stored.isEmpty() && BoxExists(stored);
    // A locked box keeps what it holds.
    if (update && LookupFieldValue(QStringLiteral("Box"), kBoxId, stored, QStringLiteral("State")).trimmed() ==
                      BoxState::Audited)
        return trans.commit() ? stored : QString();
    // Without a usable number a new box draws the next one, while a box stored before keeps its
    // own.
    if (number.isEmpty() || number == BoxState::NewBoxPlaceholder)
        number = stored.isEmpty() ? NextBoxNo(billNo) : stored;
    // A drawn number and a typed one alike: the key would refuse it anyway,
    // but only after the user had lost the box.
    if (number.compare(stored, Qt::CaseInsensitive) != 0 && BoxExists(number)) {
        ShowMsgBox(QStringLiteral("单号") + number + QStringLiteral("已经存在，请重输！"));
        return QString();
    }

    // These values go in before TypeRowValues, so that they are treated for the table like those
    // the window supplied.
    DataRow& header = request.header;
    header.insert(kBoxId, number);
    header.insert(QStringLiteral("SupplyID"), billNo);
    if (textAt(header, QStringLiteral("State")).isEmpty())
        header.insert(QStringLiteral("State"), BoxState::Unaudited);
    TypeRowValues(header, boxTable);

    const QString out = textAt(header, QStringLiteral("LocateIDOut"));
    QList<DataRow> lines;
    // Each line is a copy, so filling in the box number and warehouse leaves the request's rows
    // unchanged.
    for (DataRow line : request.lines) {
        // A line without goods is an empty grid row and is not stored.
        if (textAt(line, QStringLiteral("MatID")).isEmpty())
            continue;
        line.insert(kBoxId, number);
        // A line without a warehouse of its own takes the box's source warehouse; ValidateBill
        // judges such a line by the same rule.
        if (textAt(line, QStringLiteral("LocateID")).isEmpty())
            line.insert(QStringLiteral("LocateID"), out);
        TypeRowValues(line, lineTable);
        lines << line;
    }

    // Lines are not compared with the stored ones: all old ones go and the current ones are
    // inserted. Without the delete, each save would double them.
    const QString deleteLines = DeleteSql(QStringLiteral("BoxList"), {kBoxId});
    ExecuteSQL(deleteLines, {number});
    // Renaming "A1001" to "A1005" must also clear the lines under the old number, or they would
    // stay behind without a header.
    if (!stored.isEmpty() && stored != number)
        ExecuteSQL(deleteLines, {stored});
    // Only the listed columns are copied, so extras from HeaderStatement such as LocateNMOut do
    // not reach the table.
    DataRow boxRow;
    for (const QString& c : HeaderColumns())
        boxRow.insert(c, RowValue(header, c));
    // The row is found by the old number while boxRow carries the new one, which is how a rename
    // reaches the header.
    if (update)
        UpdateRow(QStringLiteral("Box"), {kBoxId}, {stored}, boxRow);
    else
        InsertRow(QStringLiteral("Box"), boxRow);
    // The column list here must be the one LinesOf uses for collecting.
    ExecRowStatement(InsertStatement(lineTable, sizes, LineColumns()), lines);
    // Works on the stored rows, so it must follow the insert, and it comes before the commit so
    // that positive quantities of a red box are not committed.
    if (IsRedBox(request.owner, billNo))
        NegateBoxLines(number);
    // An empty logKind saves without a log entry.
    if (!request.logKind.isEmpty())
        WriteSysEventLog(request.logKind, QStringLiteral("保存"), number, request.logDescription);
    // The number is handed out only after the commit, so a caller that receives one can take the
    // box as stored.
    if (!trans.commit())
        return QString();
    return number;
}

// Removes header and lines in one transaction, so neither is left without the other. False means
// that the transaction did not start or did not commit.
bool Delete(const QString& boxId)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return Delete(boxId); });
    const QString id = boxId.trimmed();
    DbTransaction trans;
    if (!trans.started())
        return false;
    ExecuteSQL(DeleteSql(QStringLiteral("Box"), {kBoxId}), {id});
    ExecuteSQL(DeleteSql(QStringLiteral("BoxList"), {kBoxId}), {id});
    return trans.commit();
}

// ---- the window's statements and checks

SqlCondition HeaderStatement(const QString& boxId)
{
    // The warehouse names come from subqueries, so a header whose warehouse code is unknown still
    // loads, with an empty name.
    return SqlCondition(QStringLiteral("SELECT Box.*,"
                                       " (SELECT Name FROM Locate WHERE LocateID = Box.LocateIDOut) AS LocateNMOut,"
                                       " (SELECT Name FROM Locate WHERE LocateID = Box.LocateIDIN) AS LocateNMIN"
                                       " FROM Box WHERE Box.BoxID = ?"),
                        {boxId.trimmed()});
}

SqlCondition LineStatement(const QString& boxId)
{
    // ABS shows the quantity and total of a red box as positive amounts. LocateNM and LocateQty
    // are blank columns for the grid, not stored values. The size columns follow QuoteTotal
    // directly, so SizeColumns has to bring its own leading comma.
    return SqlCondition(
        QStringLiteral("SELECT BoxList.ID, BoxList.BoxID, MMF.MatID, MMF.Code, MMF.KCode, MMF.Name, BoxList.Model AS Model,"
                       " MMF.Model1, MMF.Model2, MMF.Model3, BoxList.Brand, BoxList.LocateID, '' AS LocateNM, MMF.Unit,"
                       " ABS(BoxList.Qty) AS Qty, BoxList.Price, BoxList.Discount AS DisCount,"
                       " ABS(BoxList.Total) AS Total, BoxList.Des, BoxList.Operator, BoxList.EditDate, MMF.BarCode,"
                       " MMF.CostPrice, BoxList.TransFee, '' AS LocateQty, BoxList.PackModel, BoxList.PackQty,"
                       " MMF.EnglishName, MMF.PYDM AS Pydm, MMF.Property1, MMF.Property2, MMF.Property3,"
                       " BoxList.QuotePrice, BoxList.QuoteTotal%1"
                       " FROM BoxList JOIN MMF ON MMF.MatID = BoxList.MatID WHERE BoxList.BoxID = ? ORDER BY BoxList.ID")
            .arg(TPostingBill::SizeColumns(QStringLiteral("BoxList.Size%1"))),
        {boxId.trimmed()});
}

// Gives the source and target warehouse and the state of a stock-out bill; exists tells whether
// the bill was found.
StockOutBill ReadStockOutBill(const QString& billNo)
{
    StockOutBill bill;
    QStringList values{QStringLiteral("LocateID"), QStringLiteral("NextLocateID"), QStringLiteral("State")};
    bill.exists = SQLFirstValues(QStringLiteral("SELECT LocateID, NextLocateID, State FROM MatOut WHERE MatIOID = ?"),
                                 {billNo.trimmed()}, values);
    // The list starts out holding column names, so it is copied only when a row was found;
    // otherwise those names could pass for codes.
    if (bill.exists) {
        bill.locateId = values.value(0).trimmed();
        bill.nextLocateId = values.value(1).trimmed();
        bill.state = values.value(2).trimmed();
    }
    return bill;
}

bool StockOutPosted(const QString& billNo)
{
    return LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), billNo.trimmed(),
                            QStringLiteral("State"))
               .trimmed() == BillState::Posted;
}

// Uses the same structure for a supply bill: LocateIDOut becomes locateId and LocateIDIN becomes
// nextLocateId. The state is not read and keeps its initial value.
StockOutBill ReadSupplyBill(const QString& poid)
{
    StockOutBill bill;
    QStringList values{QString(), QString()};
    bill.exists = SQLFirstValues(QStringLiteral("SELECT LocateIDOut, LocateIDIN FROM Supply WHERE POID = ?"),
                                 {poid.trimmed()}, values);
    if (bill.exists) {
        bill.locateId = values.value(0).trimmed();
        bill.nextLocateId = values.value(1).trimmed();
    }
    return bill;
}

bool SupplyIssued(const QString& poid)
{
    return OptionFlag(LookupFieldValue(QStringLiteral("Supply"), QStringLiteral("POID"), poid.trimmed(),
                                       QStringLiteral("DeliverState")));
}

bool ConfirmCanPrintOn()
{
    // A flag column: "TRUE" as the options store it, or a number.
    return OptionFlag(LookupFieldValue(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"),
                                       QStringLiteral("000"), QStringLiteral("IsConfirmCanPrint")));
}

// Tells whether a warehouse is the user's home warehouse or lies below it in the tree. An empty
// home means no limit, and the home itself is accepted without a query.
bool WithinHome(const QString& locateId, const QString& homeLocate)
{
    const QString home = homeLocate.trimmed();
    const QString id = locateId.trimmed();
    if (home.isEmpty() || id.compare(home, Qt::CaseInsensitive) == 0)
        return true;
    const SqlCondition below = TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), home,
                                                           QStringLiteral("LocateID"));
    if (below.sql.isEmpty())
        return true; // the root: every warehouse
    // The warehouse code goes first because its placeholder stands before those of the subtree
    // condition.
    SqlParams params{id};
    params << below.params;
    return SQLHasRows(QStringLiteral("SELECT LocateID FROM Locate WHERE LocateID = ? AND ") + below.sql, params);
}

// Stops at the first failure, shows one message and returns the field concerned. The order goes
// from empty codes to unknown codes to the lines, so the later checks can rely on both warehouses
// existing. It also changes the caller's model by removing blank rows.
CheckField ValidateBill(const BoxCheck& box, CachedTableModel& lines)
{
    auto refuse = [](const QString& text, CheckField field) {
        ShowMsgBox(text);
        return field;
    };
    const QString in = box.inLocate.trimmed();
    const QString out = box.outLocate.trimmed();
    const QString locate = QStringLiteral("Locate");
    const QString key = QStringLiteral("LocateID");
    if (in.isEmpty())
        return refuse(QStringLiteral("目标仓库不能为空！"), CheckField::InLocate);
    if (out.isEmpty())
        return refuse(QStringLiteral("源仓库不能为空！"), CheckField::OutLocate);
    if (!KeyValueExists(locate, key, in))
        return refuse(QStringLiteral("目标仓库编号不存在,请重输！"), CheckField::InLocate);
    if (!KeyValueExists(locate, key, out))
        return refuse(QStringLiteral("源仓库编号不存在,请重输！"), CheckField::OutLocate);
    const QString code = QStringLiteral("Code");
    bool any = false;
    for (int row = 0; row < lines.rowCount() && !any; ++row)
        any = !lines.value(row, code).toString().trimmed().isEmpty();
    // Refused before any row is removed, so an empty grid keeps its input rows.
    if (!any)
        return refuse(box.caption + QStringLiteral("内容为空，不能保存!"), CheckField::Lines);
    // Runs from the bottom because a removal moves the later rows up. With rows 1 and 2 blank, an
    // upward count would remove row 1, find the old row 2 in its place and step over it.
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (lines.value(row, code).toString().trimmed().isEmpty())
            lines.removeRowAt(row);
    const QString home = box.homeLocate.trimmed();
    // The blank rows are gone by now, so the row number in the message counts the lines that
    // remain.
    for (int row = 0; row < lines.rowCount(); ++row) {
        QString lineLocate = lines.value(row, key).toString().trimmed();
        if (lineLocate.isEmpty())
            lineLocate = out; // as the save stores it
        if (WithinHome(lineLocate, home))
            continue;
        const QString twice = QStringLiteral("\r\r");
        return refuse(QStringLiteral("你可操作的仓库权限为:") + home + QLatin1Char('(') + SupplyBillData::LocateName(home) +
                          QLatin1Char(')') + twice + QStringLiteral("第%1行仓库为:").arg(row + 1) + lineLocate +
                          QLatin1Char('(') + SupplyBillData::LocateName(lineLocate) + QLatin1Char(')') + twice +
                          QStringLiteral("无此仓库权限,请检查！"),
                      CheckField::Lines);
    }
    return CheckField::None;
}

// Collects the storable columns of each grid row. A column the model lacks is left out of the row,
// and grid columns outside LineColumns, such as the goods' name, are not carried along.
QList<DataRow> LinesOf(const CachedTableModel& lines)
{
    const QStringList columns = LineColumns();
    QList<DataRow> rows;
    for (int row = 0; row < lines.rowCount(); ++row) {
        DataRow line;
        for (const QString& c : columns)
            if (lines.hasField(c))
                line.insert(c, lines.value(row, c));
        rows << line;
    }
    return rows;
}

// ---- prints

namespace {

// The box's header columns under the names the templates use; aggregated
// (MAX) for the one-row forms.
QString headerColumns(bool aggregated)
{
    // Templates refer to the quoted names, so renaming one breaks the templates that use it. This
    // list is for printing and is separate from HeaderColumns, which names the stored columns.
    const QList<QPair<const char*, const char*>> columns{
        {"b.BoxID", "单号"},          {"b.SupplyID", "配货单号"},   {"b.LocateIDOut", "调出仓库编号"},
        {"b.LocateIDIN", "调入仓库编号"}, {"lo.Name", "调出仓库"},     {"li.Name", "调入仓库"},
        {"b.FillDate", "填发日期"},    {"b.TabNM", "制单人"},        {"b.ConfirmNM", "审核人"},
        {"b.Des", "备注"}};
    QStringList out;
    for (const auto& [expr, name] : columns) {
        const QString e = QString::fromLatin1(expr);
        // MAX satisfies the GROUP BY of the aggregated forms; the header is the same in all lines
        // of a box, so it changes no value.
        out << (aggregated ? QStringLiteral("MAX(%1)").arg(e) : e) + QStringLiteral(" AS \"%1\"").arg(QString::fromUtf8(name));
    }
    return out.join(QStringLiteral(", "));
}

// Warehouses and series are joined with LEFT JOIN, so a missing one leaves an empty name and not a
// missing line. Lines and goods are inner joins: a box without lines gives no print row. The one
// placeholder is the box number.
const QString kPrintFrom = QStringLiteral(
    " FROM Box b JOIN BoxList l ON l.BoxID = b.BoxID JOIN MMF m ON m.MatID = l.MatID"
    " LEFT JOIN Locate lo ON lo.LocateID = b.LocateIDOut LEFT JOIN Locate li ON li.LocateID = b.LocateIDIN"
    " LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID WHERE b.BoxID = ?");

// A sum of money or quantities, exact on both engines.
QString sum(const QString& expr)
{
    const Dialect& d = RequireSession().dialect();
    // COALESCE counts an empty quantity as 0, so a group of nothing but empty values sums to 0 and
    // not to NULL.
    return d.moneyValue(d.moneySum(QStringLiteral("COALESCE(%1, 0)").arg(expr)));
}

} // namespace

// One row per line in the order of entry. Quantities appear as stored, so unlike in LineStatement
// those of a red box stay negative.
SqlCondition OpenDetailPrintQuery(const QString& boxId)
{
    return SqlCondition(
        QStringLiteral("SELECT %1, m.Code AS \"货号\", m.KCode AS \"款号\", m.Name AS \"款名\", m.Model AS \"颜色\","
                       " m.Unit AS \"单位\", ser.Name AS \"货品分类\", l.PackQty AS \"件数\", l.PackModel AS \"配码数\","
                       " l.Qty AS \"数量\", l.Price AS \"单价\", l.Discount AS \"折率\", l.Total AS \"金额\","
                       " m.RetailPrice AS \"现价\", m.SaleQtyRate AS \"销量系数\"%2, l.Des AS \"明细摘要\","
                       " l.Model1 AS \"供应商款号\", m.Model1 AS \"Model1\", m.Model2 AS \"Model2\", m.Model3 AS \"Model3\","
                       " m.BarCode AS \"条码\", l.Brand AS \"Brand\", m.EnglishName AS \"EnglishName\", m.PYDM AS \"Pydm\","
                       " m.Property1 AS \"Property1\", m.Property2 AS \"Property2\", m.Property3 AS \"Property3\"")
                .arg(headerColumns(false), TPostingBill::SizeColumns(QStringLiteral("l.Size%1 AS \"size%1\""))) +
            kPrintFrom + QStringLiteral(" ORDER BY l.ID"),
        {boxId.trimmed()});
}

// One row for the whole box with its total packs, quantity and amount. Grouping by the box number
// means that a box without lines gives no row instead of a row of zeros.
SqlCondition OpenMarkPrintQuery(const QString& boxId)
{
    return SqlCondition(QStringLiteral("SELECT %1, %2 AS \"件数\", %3 AS \"数量\", %4 AS \"金额\"")
                                .arg(headerColumns(true), sum(QStringLiteral("l.PackQty")), sum(QStringLiteral("l.Qty")),
                                     sum(QStringLiteral("l.Total"))) +
                            kPrintFrom + QStringLiteral(" GROUP BY l.BoxID"),
                        {boxId.trimmed()});
}

// One row per goods code: quantities and amounts are summed, while texts and prices take the
// largest value. Two lines of one code with 3 pieces at 10 and 2 at 12 print as 5 pieces at price
// 12.
SqlCondition OpenSummaryPrintQuery(const QString& boxId)
{
    QString sizes;
    // Each size column starts with its own comma because the list is put directly behind the
    // column before it, and may be empty.
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        sizes += QStringLiteral(", %1 AS \"size%2\"").arg(sum(QStringLiteral("l.Size%1").arg(i))).arg(i);
    return SqlCondition(
        QStringLiteral("SELECT %1, MAX(m.Code) AS \"货号\", MAX(m.KCode) AS \"款号\", MAX(m.Name) AS \"款名\","
                       " MAX(m.Model) AS \"颜色\", MAX(m.Unit) AS \"单位\", MAX(ser.Name) AS \"货品分类\","
                       " %2 AS \"件数\", MAX(l.PackModel) AS \"配码数\", %3 AS \"数量\", MAX(l.Price) AS \"单价\","
                       " MAX(l.Discount) AS \"折率\", %4 AS \"金额\", MAX(m.RetailPrice) AS \"现价\","
                       " MAX(m.SaleQtyRate) AS \"销量系数\"%5, MAX(l.Des) AS \"明细摘要\", MAX(m.BarCode) AS \"条码\"")
                .arg(headerColumns(true), sum(QStringLiteral("l.PackQty")), sum(QStringLiteral("l.Qty")),
                     sum(QStringLiteral("l.Total")), sizes) +
            kPrintFrom + QStringLiteral(" GROUP BY m.Code ORDER BY m.Code"),
        {boxId.trimmed()});
}

RptDatasetPtr PrintRows(const SqlCondition& statement)
{
    // Serves the three print statements above, which differ in their columns but share the
    // bill-line price kinds.
    return RptStatementRows(statement, BillLinePriceKinds());
}

// ---- the delivered layout

QList<DeliveredRow> DeliveredRows()
{
    struct F {
        const char* name;
        const char* title;
        bool visible, right, total;
    };
    // These columns stand before the sizes and the next table after them; the order of entries is
    // the order on the screen.
    const F before[] = {{"Code", "货号", true, false, false}, {"Name", "品名", true, false, false},
                        {"Model", "颜色", true, false, false}, {"unit", "单位", true, false, false}};
    const F after[] = {{"Qty", "数量", true, true, true},          {"Price", "单价", true, true, false},
                       {"DisCount", "折扣%", true, true, false},   {"Total", "金额", true, true, true},
                       {"QuotePrice", "吊牌价", true, true, false}, {"QuoteTotal", "吊牌金额", true, true, true},
                       {"PackModel", "每包件数", false, true, false}, {"PackQty", "包数", false, true, true},
                       {"LocateNM", "仓库", false, false, false},  {"LocateQty", "库存数量", false, true, false},
                       {"KCode", "款号", false, false, false},     {"BarCode", "条码", false, false, false},
                       {"Brand", "商标", false, false, false},     {"Des", "备注", true, false, false}};
    QList<LayoutField> fields;
    auto add = [&fields](const QString& name, const QString& title, bool visible, bool right, bool total) {
        // Field takes right, total, visible, while this helper takes visible, right, total. All
        // are bool, so the compiler would not notice a mix-up.
        LayoutField f = FormStyle::Field(name, title, right, total, visible);
        // The order counts from 1 in the sequence of the calls: four goods columns get 1 to 4, the
        // twenty sizes 5 to 24 and the rest 25 to 38.
        f.ShowOrder = int(fields.size()) + 1;
        fields << f;
    };
    for (const F& f : before)
        add(QString::fromLatin1(f.name), QString::fromUtf8(f.title), f.visible, f.right, f.total);
    // The sizes follow the goods' columns; the size layout spreads its titles when saved.
    for (int i = 1; i <= 20; ++i)
        add(QStringLiteral("Size%1").arg(i), QStringLiteral("尺码%1").arg(i), true, true, true);
    for (const F& f : after)
        add(QString::fromLatin1(f.name), QString::fromUtf8(f.title), f.visible, f.right, f.total);
    return {FormStyle::Delivered(LineLayout, fields)};
}

} // namespace BoxBillData
