/*
 * Compares what a stock-out or supply bill planned with what its boxes hold and, on confirmation,
 * brings the bill's lines to the packed quantities. compute does the comparison: it reads the
 * lines and the packed sums and shares each sum among the lines of the same goods. Both Balance,
 * for the display, and rewriteLines, for the write, go through it, so they follow one rule.
 * Confirm checks the bill's state, logs the attempt and then checks again, marks, records and
 * rewrites in one transaction. The rest supplies grid statements, print rows, built-in print
 * templates and delivered grid layouts for the same data.
 */
#include "BoxCheckData.h"

#include "BillStates.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "EventLog.h"
#include "FormStyle.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "RowStatement.h"
#include "Schema.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "StockOutPrints.h"
#include "SupplyBillPrints.h"
#include "SupplyStates.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

using BoxCheckData::BalanceRow;
using BoxCheckData::BoxOwner;

// Where each kind of bill keeps its header, lines and packer.
struct BillTables {
    // key is the bill number's column in both the header and the line table. packer is the header
    // column that receives the operator's name on confirmation, and numberCaption precedes the
    // number in the event log.
    QString header, lines, key, packer, numberCaption;
};

// These names are put into the SQL text itself, so they must stay fixed identifiers; the bill
// number is always bound as a parameter. An owner other than StockOut gets the supply tables.
BillTables tablesOf(BoxOwner owner)
{
    if (owner == BoxOwner::StockOut)
        return {QStringLiteral("MatOut"), QStringLiteral("MatOutList"), QStringLiteral("MatIOID"),
                QStringLiteral("SupplyMan"), QStringLiteral("出货单号")};
    return {QStringLiteral("Supply"), QStringLiteral("SupplyList"), QStringLiteral("POID"), QStringLiteral("CheckNM"),
            QStringLiteral("配货单号")};
}

// A line as the balance and the rewrite read it.
struct Line {
    // The ID exactly as read, used as the key of the later update or delete; row.lineId is only
    // its trimmed text.
    QVariant id;
    BalanceRow row;
    // Unit prices, kept so that rewriteLines can compute the amounts for the new quantity without
    // a second read.
    Money price, quotePrice, costPrice;
};

// What the bill's boxes hold of one goods, over all its box lines.
struct Packed {
    // Quantity and sizes are summed side by side; sizes[0] belongs to Size1.
    Money qty;
    QList<Money> sizes;
};

QList<Line> readLines(BoxOwner owner, const QString& no, int width)
{
    const BillTables t = tablesOf(owner);
    QList<Line> lines;
    // The left join keeps a line whose goods have no MMF row, so it is still balanced and
    // rewritten. SizeColumns brings its own leading comma, which is why %1 follows the last fixed
    // column directly.
    ReadPrepared(QStringLiteral("SELECT l.ID, l.MatID, m.KCode, m.Code, m.Name, m.Model, l.Qty, l.Price, l.QuotePrice, "
                                "l.CostPrice%1 FROM %2 l LEFT JOIN MMF m ON m.MatID = l.MatID WHERE l.%3 = ? ORDER BY l.ID")
                     .arg(TPostingBill::SizeColumns(QStringLiteral("l.Size%1")), t.lines, t.key),
                 {no}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         Line l;
                         l.id = q.value(0);
                         l.row.lineId = VariantText(q.value(0)).trimmed();
                         l.row.matId = VariantText(q.value(1)).trimmed();
                         l.row.kcode = VariantText(q.value(2));
                         l.row.code = VariantText(q.value(3));
                         l.row.name = VariantText(q.value(4));
                         l.row.model = VariantText(q.value(5));
                         l.row.distributeQty = Money::fromVariant(q.value(6));
                         l.price = Money::fromVariant(q.value(7));
                         l.quotePrice = Money::fromVariant(q.value(8));
                         l.costPrice = Money::fromVariant(q.value(9));
                         // Ten fixed columns fill positions 0 to 9, so Size1 is at 10 and goes to
                         // index 0. A column added to the SELECT before the sizes shifts this
                         // offset.
                         for (int n = 1; n <= width; ++n)
                             l.row.distributeSizes << Money::fromVariant(q.value(9 + n));
                         lines << l;
                     }
                 });
    return lines;
}

// Summed here in Money, box line by box line, whatever the state of the box.
QHash<QString, Packed> readPacked(const QString& no, int width)
{
    QHash<QString, Packed> packed;
    ReadPrepared(QStringLiteral("SELECT bl.MatID, bl.Qty%1 FROM Box b JOIN BoxList bl ON bl.BoxID = b.BoxID "
                                "WHERE b.SupplyID = ?")
                     .arg(TPostingBill::SizeColumns(QStringLiteral("bl.Size%1"))),
                 {no}, [&](QSqlQuery& q) {
                     while (q.next()) {
                         // The first box line of a goods creates its entry and later ones add to
                         // it: lines of 3 and 4 make 7. The key is trimmed as in readLines,
                         // otherwise padded codes would not meet.
                         Packed& p = packed[VariantText(q.value(0)).trimmed()];
                         // The list needs its full width before the loop below adds by index.
                         if (p.sizes.isEmpty())
                             p.sizes = QList<Money>(width);
                         p.qty += Money::fromVariant(q.value(1));
                         for (int n = 1; n <= width; ++n)
                             p.sizes[n - 1] += Money::fromVariant(q.value(1 + n));
                     }
                 });
    return packed;
}

// The bill's lines in entry order with their shares of what was packed.
QList<Line> compute(BoxOwner owner, const QString& no)
{
    // One width serves both reads and the sharing, so the size indexes of lines and sums agree.
    const int width = TPostingBill::SizeWidth();
    QList<Line> lines = readLines(owner, no, width);
    const QHash<QString, Packed> packed = readPacked(no, width);
    // Positions in lines for each goods, ascending and thus in entry order; SharePacked depends on
    // that order to serve earlier lines first.
    QHash<QString, QList<int>> byGoods;
    for (int i = 0; i < lines.size(); ++i)
        byGoods[lines[i].row.matId] << i;
    for (auto it = byGoods.cbegin(); it != byGoods.cend(); ++it) {
        const auto found = packed.constFind(it.key());
        const QList<int>& at = it.value();
        // Done also for goods in no box, so deliverSizes has its full width on every line and
        // packed tells a missing goods from a packed sum of 0.
        for (int i : at) {
            lines[i].row.deliverSizes = QList<Money>(width);
            lines[i].row.packed = found != packed.cend();
        }
        if (found == packed.cend())
            continue;
        QList<Money> planned;
        for (int i : at)
            planned << lines[i].row.distributeQty;
        // The quantity and each size are shared out separately, each against its own plan. Every
        // goods here has at least one line, so planned is not empty and the whole sum finds a
        // place.
        const QList<Money> qty = BoxCheckData::SharePacked(planned, found->qty);
        for (int k = 0; k < at.size(); ++k)
            lines[at[k]].row.deliverQty = qty[k];
        for (int n = 0; n < width; ++n) {
            planned.clear();
            for (int i : at)
                planned << lines[i].row.distributeSizes.value(n);
            const QList<Money> sizes = BoxCheckData::SharePacked(planned, found->sizes.value(n));
            for (int k = 0; k < at.size(); ++k)
                lines[at[k]].row.deliverSizes[n] = sizes[k];
        }
    }
    return lines;
}

// Keeps the value a Money inside the variant, for writing to the database. BalanceTable hides this
// function with a lambda of the same name that gives text instead.
QVariant money(const Money& m)
{
    return QVariant::fromValue(m);
}

// The bill's state as the check reads it; false after the refusal was told.
bool billAllows(BoxOwner owner, const QString& no, bool locked)
{
    const BillTables t = tablesOf(owner);
    // The lock clause goes at the end of the SELECT and holds the header row only for the
    // surrounding transaction, so the locked call belongs inside one, as in Confirm.
    const QString lock = locked ? RequireSession().dialect().rowLockClause() : QString();
    bool found = false;
    QString state;
    bool delivered = false, signedIn = false;
    // Only the supply header is asked for these two flags; they follow State at positions 1 and 2
    // and are read under the same condition.
    const QString flags = owner == BoxOwner::Supply ? QStringLiteral(", DeliverState, SignState") : QString();
    ReadPrepared(QStringLiteral("SELECT State%1 FROM %2 WHERE %3 = ?%4").arg(flags, t.header, t.key, lock), {no},
                 [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     found = true;
                     state = VariantText(q.value(0)).trimmed();
                     if (owner == BoxOwner::Supply) {
                         delivered = SupplyFlagSet(q.value(1));
                         signedIn = SupplyFlagSet(q.value(2));
                     }
                 });
    if (owner == BoxOwner::StockOut) {
        if (!found) {
            ShowMsgBox(QStringLiteral("出货单不存在,不能进行核对操作!"));
            return false;
        }
        // For a stock-out bill only the posted state refuses; any other state lets the check go
        // on, including one set by an earlier check.
        if (state == BillState::Posted) {
            ShowMsgBox(QStringLiteral("出货单已入帐,不能再进行核对操作!"));
            return false;
        }
        return true;
    }
    if (!found) {
        ShowMsgBox(QStringLiteral("配货单不存在,不能进行核对操作!"));
        return false;
    }
    // Supply bills leave the decision to the shared transition rule, which weighs the state
    // together with both flags.
    if (SupplyTransitionAllowed(SupplyAction::BoxCheck, state, delivered, signedIn))
        return true;
    // The flags only choose the message: a delivered or signed bill is reported as booked, the
    // rest as not yet approved.
    ShowMsgBox(delivered || signedIn ? QStringLiteral("配货单已入帐,不能再进行核对操作!")
                               : QStringLiteral("配货单尚未审核,不能进行核对操作!"));
    return false;
}

// Turns the balance rows into BoxDiffer rows under the bill number. DeliverQty is null where no
// box holds the goods, while the size columns are written as numbers throughout.
QList<DataRow> differRows(const QString& no, const QList<BalanceRow>& shown, int width)
{
    QList<DataRow> rows;
    for (const BalanceRow& b : shown) {
        DataRow r{{QStringLiteral("MatIoID"), no},
                  {QStringLiteral("MatID"), b.matId},
                  {QStringLiteral("Code"), b.code},
                  {QStringLiteral("Name"), b.name},
                  {QStringLiteral("Model"), b.model},
                  {QStringLiteral("DistributeQty"), money(b.distributeQty)},
                  {QStringLiteral("DeliverQty"), b.packed ? money(b.deliverQty) : QVariant()},
                  {QStringLiteral("BalQty"), money(b.balQty())}};
        for (int n = 1; n <= width; ++n) {
            r.insert(QStringLiteral("DistributeSize%1").arg(n), money(b.distributeSizes.value(n - 1)));
            r.insert(QStringLiteral("DeliverSize%1").arg(n), money(b.deliverSizes.value(n - 1)));
            r.insert(QStringLiteral("BalSize%1").arg(n), money(b.balSize(n)));
        }
        rows << r;
    }
    return rows;
}

// Every line to its share of the packed sums, the lines left at 0 deleted,
// the amounts computed again.
void rewriteLines(BoxOwner owner, const QString& no, int width)
{
    const BillTables t = tablesOf(owner);
    // The columns the UPDATE sets; each needs a value under the same name in the rows built below.
    // CostTotal is updated for stock-out bills only, although the rows carry it for both kinds.
    QStringList columns{QStringLiteral("Qty")};
    for (int n = 1; n <= width; ++n)
        columns << QStringLiteral("Size%1").arg(n);
    columns << QStringLiteral("Total") << QStringLiteral("QuoteTotal");
    if (owner == BoxOwner::StockOut)
        columns << QStringLiteral("CostTotal");
    const RowStatement update = UpdateStatement(DescribedTable(t.lines), QStringLiteral("ID"), width, columns);
    QList<DataRow> kept;
    QVariantList dropped;
    // Shares are computed from the database as it stands inside the transaction, not from the rows
    // on screen. The loop only collects; writing starts when all lines are read.
    for (const Line& l : compute(owner, no)) {
        const Money qty = l.row.deliverQty;
        // A line that received nothing goes away. With two lines of 5 and 5 packed, the first
        // keeps 5 and the second is deleted; goods in no box lose all their lines.
        if (qty.isZero()) {
            dropped << l.id;
            continue;
        }
        // Amounts follow the new quantity, rounded to two places: a price of 1.333 times 3 is
        // 3.999 and is stored as 4.00.
        DataRow r{{QStringLiteral("ID"), l.id},
                  {QStringLiteral("Qty"), money(qty)},
                  {QStringLiteral("Total"), money((l.price * qty).rounded(2))},
                  {QStringLiteral("QuoteTotal"), money((l.quotePrice * qty).rounded(2))},
                  {QStringLiteral("CostTotal"), money((l.costPrice * qty).rounded(2))}};
        for (int n = 1; n <= width; ++n) {
            // A size without a share is stored as null, not 0, which also clears a quantity the
            // line held there before.
            const Money size = l.row.deliverSizes.value(n - 1);
            r.insert(QStringLiteral("Size%1").arg(n), size.isZero() ? QVariant() : money(size));
        }
        kept << r;
    }
    ExecRowStatement(update, kept);
    const QString remove = DeleteSql(t.lines, {QStringLiteral("ID")});
    for (const QVariant& id : dropped)
        ExecuteSQL(remove, {id});
}

} // namespace

namespace BoxCheckData {

// The column aliases are the field names of the line layout in DeliveredRows, so the two change
// together. Qty and Total come without their sign, while the sizes and other amounts come as
// stored. The inner join leaves out lines whose goods have no MMF row.
SqlCondition StockOutLineStatement(const QString& billNo)
{
    return SqlCondition(
        QStringLiteral("SELECT l.ID, l.MatIOID, l.MatID, l.Model, l.Model1, l.Model2, l.Model3, l.Brand, l.Price, "
                       "l.Discount AS DisCount, l.Des, l.Operator, l.EditDate, l.TransFee, l.CostPrice, l.CostTotal, "
                       "l.QuotePrice, l.QuoteTotal, l.RetailPrice, l.PackModel, l.PackQty, l.SOID, l.LocateID, "
                       "l.locate1 AS Locate1, l.FaceMat, l.InsideMat, l.FooterMat, ABS(l.Qty) AS Qty, "
                       "ABS(l.Total) AS Total, '' AS LocateQty%1, m.Code, m.Name, m.Unit AS unit, m.BarCode, "
                       "m.EnglishName, m.PYDM AS Pydm, m.Property1, m.Property2, m.Property3 "
                       "FROM MatOutList l JOIN MMF m ON m.MatID = l.MatID WHERE l.MatIOID = ? ORDER BY l.ID")
            .arg(TPostingBill::SizeColumns(QStringLiteral("l.Size%1"))),
        {billNo.trimmed()});
}

// One row per box with its lines summed; a box without lines does not appear because of the inner
// join. MAX is there for the GROUP BY: the header values repeat on each line of a box, so it picks
// the one value there is.
SqlCondition BoxStatement(const QString& billNo)
{
    return SqlCondition(
        QStringLiteral("SELECT b.BoxID, MAX(b.SupplyID) AS SupplyID, MAX(li.Name) AS LocateNMIn, "
                       "MAX(lo.Name) AS LocateNMOut, MAX(b.FillDate) AS FillDate, MAX(b.TabNM) AS TabNM, "
                       "MAX(b.ConfirmNM) AS ConfirmNM, MAX(b.State) AS State, SUM(bl.Qty) AS Qty, "
                       "SUM(bl.Total) AS Total FROM Box b JOIN BoxList bl ON bl.BoxID = b.BoxID "
                       "LEFT JOIN Locate li ON li.LocateID = b.LocateIDIN "
                       "LEFT JOIN Locate lo ON lo.LocateID = b.LocateIDOut "
                       "WHERE b.SupplyID = ? GROUP BY b.BoxID ORDER BY b.BoxID"),
        {billNo.trimmed()});
}

// Hands a packed sum to the planned lines in order, each up to its plan, and the last takes
// whatever is left, so the shares add up to packed. Plans of 5 and 5 with 7 packed give 5 and 2;
// with 12 packed they give 5 and 7. An empty plan gives an empty list.
QList<Money> SharePacked(const QList<Money>& planned, Money packed)
{
    QList<Money> shares;
    Money left = packed;
    for (int i = 0; i < planned.size(); ++i) {
        // The last line takes the rest without a limit, so surplus shows up as more than planned.
        // A single line therefore receives the whole sum.
        if (i == planned.size() - 1) {
            shares << left;
            break;
        }
        // A line whose sign differs from the rest gets 0 and leaves the rest untouched: plans of
        // 10, -2 and 3 with 6 packed give 6, 0 and 0. For negative lines max picks the value
        // nearer to zero, so -5 planned with -3 left gives -3.
        const Money want = planned[i];
        Money give;
        // Only what goes the same way as the line (both positive or both
        // negative), and no more than it planned.
        if (want > Money() && left > Money())
            give = std::min(want, left);
        else if (want < Money() && left < Money())
            give = std::max(want, left);
        shares << give;
        left -= give;
    }
    return shares;
}

// Sharing happens in entry order inside compute and sorting comes after it, so the sort by code
// does not change which line got what.
QList<BalanceRow> Balance(BoxOwner owner, const QString& billNo)
{
    QList<BalanceRow> rows;
    for (const Line& l : compute(owner, billNo.trimmed()))
        rows << l.row;
    // The sort must be stable: lines with the same code stay in entry order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BalanceRow& a, const BalanceRow& b) { return a.code < b.code; });
    return rows;
}

// Sets the field order that BalanceTable fills by position: four goods columns, then a quantity
// and its sizes for each of three families. With 10 sizes in use that makes 4 + 3 * 11 = 37
// columns.
QStringList BalanceColumns()
{
    const int width = TPostingBill::SizeWidth();
    QStringList c{QStringLiteral("Kcode"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("model")};
    for (const char* family : {"Distribute", "Deliver", "Bal"}) {
        c << QString::fromLatin1(family) + QStringLiteral("Qty");
        for (int n = 1; n <= width; ++n)
            c << QStringLiteral("%1Size%2").arg(QString::fromLatin1(family)).arg(n);
    }
    return c;
}

RowTable BalanceTable(const QList<BalanceRow>& rows)
{
    const int width = TPostingBill::SizeWidth();
    // As text, as every grid row is: a grid shows no Money value.
    auto money = [](const Money& m) { return QVariant(m.toPlainString()); };
    RowTable t;
    t.fields = BalanceColumns();
    for (const BalanceRow& b : rows) {
        // The values are appended in exactly the order of BalanceColumns; a column added there
        // needs its value at the same place here.
        QVector<QVariant> v{b.kcode, b.code, b.name, b.model, money(b.distributeQty)};
        for (int n = 1; n <= width; ++n)
            v << money(b.distributeSizes.value(n - 1));
        // Goods in no box show empty cells for the delivered quantity and sizes, which sets them
        // apart from a packed sum of 0.
        v << (b.packed ? money(b.deliverQty) : QVariant());
        for (int n = 1; n <= width; ++n)
            v << (b.packed ? money(b.deliverSizes.value(n - 1)) : QVariant());
        v << money(b.balQty());
        for (int n = 1; n <= width; ++n)
            v << money(b.balSize(n));
        t.rows << v;
    }
    return t;
}

// True only when the transaction went through. An empty number, a refused state and a database
// error all give false; an empty number is told only for supply bills.
bool Confirm(BoxOwner owner, const QString& billNo, const QList<BalanceRow>& shown)
{
    const QString no = billNo.trimmed();
    const BillTables t = tablesOf(owner);
    if (no.isEmpty()) {
        if (owner == BoxOwner::Supply)
            ShowMsgBox(QStringLiteral("配货单号为空,不能执行此操作！"));
        return false;
    }
    const int width = TPostingBill::SizeWidth();
    try {
        // Asked once without a lock before anything is written, so a bill refused here gets no
        // event-log row.
        if (!billAllows(owner, no, false))
            return false;
        // Before the unit: the attempt stays on record even when it fails.
        WriteSysEventLog(Caption, Caption, no, t.numberCaption + no);
        // Run again whole when another workstation's unit met this one.
        return RetryDbTransaction([&] {
            // Another workstation may have posted or issued the bill since it was shown.
            if (!billAllows(owner, no, true))
                return false;
            // Both kinds of bill get the same Boxed state; only the table, its key and the
            // packer's column differ.
            UpdateRow(t.header, {t.key}, {no},
                      {{QStringLiteral("State"), SupplyState::Boxed}, {t.packer, gLogin.CurrentUserName}});
            // Differences of an earlier check are removed first, so checking a bill again replaces
            // its rows instead of adding to them.
            ExecuteSQL(DeleteSql(QStringLiteral("BoxDiffer"), {QStringLiteral("MatIoID")}), {no});
            // The differences are recorded from the rows the caller passed in, so BoxDiffer holds
            // what was on display; rewriteLines below reads lines and boxes again.
            ExecRowStatement(InsertStatement(DescribedTable(QStringLiteral("BoxDiffer")), width),
                             differRows(no, shown, width));
            rewriteLines(owner, no, width);
            return true;
        });
    } catch (const SqlError&) {
        // shown and logged by the services; the unit rolled back
    }
    return false;
}

// One row per bill line, with the header and customer columns repeated on each. The quoted aliases
// are the names the print templates use, so renaming one empties or breaks the field there.
// Customer and goods class are left joined and names from other tables come from subqueries, so a
// missing one does not drop a line.
SqlCondition StockOutPrintStatement(const QString& billNo)
{
    const QString sql =
        QStringLiteral(
            "SELECT h.MatIOID AS \"单号\", h.PayTypeID AS \"付款方式\", l.LocateID AS \"仓库编号\","
            " (SELECT lo.Name FROM Locate lo WHERE lo.LocateID = l.LocateID) AS \"门店仓库\","
            " h.AllNotPayTotal AS \"累计欠款\", h.PriorNotPayTotal AS \"以前欠款\", h.ThisNotPayTotal AS \"本单欠款\","
            " h.CustomerID AS \"客户编号\", c.Name AS \"客户名称\","
            " (SELECT ct.CustType FROM CustType ct WHERE ct.CustTypeID = c.CustTypeID) AS \"客户类型\","
            " h.AcceptNM AS \"联系人\", c.Tel AS \"电话\", c.Address AS \"地址\", h.ShipAddress AS \"送货地址\","
            " c.Fax AS \"传真\", (SELECT ot.Name FROM OutType ot WHERE ot.OutTypeID = h.OutTypeID) AS \"出货类型\","
            " h.Coin AS \"币种\", h.ExchRate AS \"汇率\", h.FillDate AS \"填发日期\", h.PayDate AS \"付款日期\","
            " h.ReceiveTotal AS \"预收款\", h.TabNM AS \"制单人\", h.Saler AS \"业务员\", h.Manager AS \"经理\","
            " h.Des AS \"备注\", h.State AS \"状态\", m.KCode AS \"款号\", m.Code AS \"货号\", m.Name AS \"款名\","
            " l.Model AS \"颜色\", m.Unit AS \"单位\", ser.Name AS \"货品分类\", l.PackQty AS \"件数\","
            " l.PackModel AS \"配码数\", l.Qty AS \"数量\", l.Price AS \"单价\", l.Discount AS \"折率\","
            " l.Total AS \"金额\"%1, l.QuotePrice AS \"吊牌价\", l.QuoteTotal AS \"吊牌金额\", l.Model1 AS \"Model1\","
            " m.ProvCode AS \"供应商款号\", m.BarCode AS \"条码\", l.Des AS \"明细摘要\", l.Brand AS \"Brand\","
            " l.Model2 AS \"Model2\", l.Model3 AS \"Model3\", l.SOID AS \"SOID\", m.EnglishName AS \"EnglishName\","
            " m.PYDM AS \"Pydm\", m.Property1 AS \"Property1\", m.Property2 AS \"Property2\","
            " m.Property3 AS \"Property3\", l.FaceMat AS \"面料\", l.InsideMat AS \"内里\", l.FooterMat AS \"大底\","
            " l.locate1 AS \"库位\", (SELECT ms.SizeIndex FROM mmfsize ms WHERE ms.MatID = l.MatID) AS \"尺码组\""
            " FROM MatOut h JOIN MatOutList l ON l.MatIOID = h.MatIOID JOIN MMF m ON m.MatID = l.MatID"
            " LEFT JOIN Customer c ON c.CustomerID = h.CustomerID LEFT JOIN Series ser ON ser.SeriesID = m.SeriesID"
            " WHERE h.MatIOID = ? ORDER BY l.ID")
            .arg(TPostingBill::SizeColumns(QStringLiteral("l.Size%1 AS \"size%1\"")));
    return SqlCondition(sql, {billNo.trimmed()});
}

// Supply bills use the rows of their own print; stock-out bills use the statement above with the
// column kinds of the stock-out print.
RptDatasetPtr BillPrintRows(BoxOwner owner, const QString& billNo)
{
    if (owner == BoxOwner::Supply)
        return SupplyBillPrints::PrintRows(billNo);
    return RptStatementRows(StockOutPrintStatement(billNo), StockOutPrints::LineKinds());
}

// Computes the balance anew from the database instead of taking rows from a grid. A failed read
// gives nullptr, so the caller must test the result before printing.
RptDatasetPtr BalancePrintRows(BoxOwner owner, const QString& billNo)
{
    try {
        const RowTable table = BalanceTable(Balance(owner, billNo));
        // The dataset's fields are those of BalanceColumns, the names that BalanceTemplate's
        // columns refer to.
        auto rows = std::make_shared<RptTableDataset>(table.fields);
        for (const QVector<QVariant>& r : table.rows) {
            QVariantList values;
            for (const QVariant& v : r)
                values << (v.canConvert<Money>() && !v.isNull() ? QVariant(v.value<Money>().toPlainString()) : v);
            rows->appendRow(values);
        }
        return rows;
    } catch (const SqlError&) {
        return nullptr;
    }
}

RptTemplate StockOutBillTemplate()
{
    // The bill's fields (read from the first line) and the column titles on every page.
    constexpr double fieldsHeight = 14;
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), fieldsHeight + 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, PrintDataset);
    // Goods take 68, the sizes are offered 64 and the numbers take 50; RptFitColumns then brings
    // the row to 190.
    const QList<RptTableColumn> columns =
        QList<RptTableColumn>{RptFieldColumn(QStringLiteral("货号"), 24), RptFieldColumn(QStringLiteral("款名"), 30),
                              RptFieldColumn(QStringLiteral("颜色"), 14)} +
        StockOutPrints::SizeColumns(QStringLiteral("[size%1|0]"), 8, 64) +
        QList<RptTableColumn>{RptNumberColumn(QStringLiteral("数量"), 14, 0), RptNumberColumn(QStringLiteral("单价"), 16, 2),
                              RptNumberColumn(QStringLiteral("金额"), 20, 2)};
    RptAddTableColumns(header, rows, RptFitColumns(columns, 190), QStringLiteral("Caption"), QStringLiteral("Cell"),
                       fieldsHeight, 7);
    const QStringList fields{QStringLiteral("单号：[单号]"), QStringLiteral("日期：[填发日期]"),
                             QStringLiteral("付款日期：[付款日期]"), QStringLiteral("客户：[客户名称]"),
                             QStringLiteral("地址：[地址]"), QStringLiteral("送货地址：[送货地址]")};
    // Three fields to a row: index 4, the address, stands at x 60 and y 7.
    for (int i = 0; i < fields.size(); ++i)
        header.objects << RptTextObject(QStringLiteral("Field%1").arg(i + 1), fields[i],
                                        {60.0 * (i % 3), 7.0 * (i / 3), 58, 6});
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 8);
    // The sums name the dataset Query1 inside the text, so another dataset name has to be changed
    // here as well.
    summary.objects << RptTextObject(QStringLiteral("Totals"),
                                     QStringLiteral("合计数量：[SUM(Query1.数量)|0]    合计金额：[SUM(Query1.金额)|2]"), {0, 1, 180, 6});
    return RptOnePageTemplate(QStringLiteral("出货单"), {RptTitleBand(QStringLiteral("出 货 单"), 180), header, rows,
                                                       summary, RptPageNumberFooter()});
}

RptTemplate BalanceTemplate()
{
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, PrintDataset);
    // Six columns that fill the width exactly: 36 + 46 + 24 + 3 * 28 = 190. The sizes are left out
    // of this print.
    RptAddTableColumns(header, rows,
                       {RptFieldColumn(QStringLiteral("Code"), 36), RptFieldColumn(QStringLiteral("Name"), 46),
                        RptFieldColumn(QStringLiteral("model"), 24), RptNumberColumn(QStringLiteral("DistributeQty"), 28, 0),
                        RptNumberColumn(QStringLiteral("DeliverQty"), 28, 0), RptNumberColumn(QStringLiteral("BalQty"), 28, 0)},
                       QStringLiteral("Caption"), QStringLiteral("Cell"));
    const QStringList titles{QStringLiteral("货号"),     QStringLiteral("品名"),     QStringLiteral("颜色"),
                             QStringLiteral("配货数量"), QStringLiteral("发货数量"), QStringLiteral("未发数量")};
    // Replaces the field names in the column titles by index. The titles must therefore be the
    // first objects of the header band, one for each column and in the same order.
    for (int i = 0; i < titles.size(); ++i)
        header.objects[i].text = titles[i];
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 8);
    summary.objects << RptTextObject(QStringLiteral("Totals"),
                                     QStringLiteral("合计  配货数量：[SUM(DistributeQty)|0]    发货数量：[SUM(DeliverQty)|0]"
                                                    "    未发数量：[SUM(BalQty)|0]"),
                                     {0, 1, 190, 6});
    return RptOnePageTemplate(Caption + BalanceSlot, {RptTitleBand(QStringLiteral("装 箱 差 异"), 190), header, rows,
                                                     summary, RptPageNumberFooter()});
}

namespace {

using FormStyle::Field;

QList<LayoutField> ordered(QList<LayoutField> fields)
{
    // Numbers the fields from 1 in list order, so a field is moved by moving its entry in the
    // list.
    int order = 0;
    for (LayoutField& f : fields)
        f.ShowOrder = ++order;
    return fields;
}

// Sizes 1..20 of a family, titled "<prefix>尺码n" (the format window spreads
// a size's own title to these families).
QList<LayoutField> sizes(const QString& family, const QString& prefix, bool total)
{
    QList<LayoutField> f;
    // Family Deliver with prefix 发货| gives DeliverSize3 titled 发货|尺码3 for n = 3; an empty family
    // gives plain Size3. All twenty are delivered, whatever width is in use.
    for (int n = 1; n <= 20; ++n)
        f << Field(QStringLiteral("%1Size%2").arg(family).arg(n), QStringLiteral("%1尺码%2").arg(prefix).arg(n), true,
                   total);
    return f;
}

} // namespace

QList<DeliveredRow> DeliveredRows()
{
    // The field names here are the aliases of StockOutLineStatement, including the spellings unit
    // and DisCount.
    const QList<LayoutField> lines =
        QList<LayoutField>{Field(QStringLiteral("Code"), QStringLiteral("货号")),
                           Field(QStringLiteral("Name"), QStringLiteral("品名")),
                           Field(QStringLiteral("Model"), QStringLiteral("颜色")),
                           Field(QStringLiteral("unit"), QStringLiteral("单位"))} +
        sizes(QString(), QString(), true) +
        QList<LayoutField>{Field(QStringLiteral("Qty"), QStringLiteral("数量"), true, true),
                           Field(QStringLiteral("Price"), QStringLiteral("单价"), true),
                           Field(QStringLiteral("DisCount"), QStringLiteral("折扣%"), true),
                           Field(QStringLiteral("Total"), QStringLiteral("金额"), true, true),
                           Field(QStringLiteral("QuotePrice"), QStringLiteral("吊牌价"), true),
                           Field(QStringLiteral("QuoteTotal"), QStringLiteral("吊牌金额"), true, true),
                           Field(QStringLiteral("Brand"), QStringLiteral("品牌"), false, false, false),
                           Field(QStringLiteral("BarCode"), QStringLiteral("条码"), false, false, false),
                           Field(QStringLiteral("Des"), QStringLiteral("备注"))};
    // Names the columns of BoxStatement, one field for each column it selects.
    const QList<LayoutField> boxes{Field(QStringLiteral("BoxID"), QStringLiteral("箱号")),
                                   Field(QStringLiteral("SupplyID"), QStringLiteral("单号")),
                                   Field(QStringLiteral("LocateNMOut"), QStringLiteral("调出仓库")),
                                   Field(QStringLiteral("LocateNMIn"), QStringLiteral("调入仓库")),
                                   Field(QStringLiteral("FillDate"), QStringLiteral("装箱日期")),
                                   Field(QStringLiteral("TabNM"), QStringLiteral("制单人")),
                                   Field(QStringLiteral("ConfirmNM"), QStringLiteral("审核人")),
                                   Field(QStringLiteral("State"), QStringLiteral("状态")),
                                   Field(QStringLiteral("Qty"), QStringLiteral("数量"), true, true),
                                   Field(QStringLiteral("Total"), QStringLiteral("金额"), true, true)};
    // Names the columns of BalanceColumns, in another order: the three quantities come first and
    // the sizes of each family follow.
    const QList<LayoutField> balance =
        QList<LayoutField>{Field(QStringLiteral("Code"), QStringLiteral("货号")),
                           Field(QStringLiteral("Name"), QStringLiteral("品名")),
                           Field(QStringLiteral("model"), QStringLiteral("颜色")),
                           Field(QStringLiteral("Kcode"), QStringLiteral("款号"), false, false, false),
                           Field(QStringLiteral("DistributeQty"), QStringLiteral("配货|数量"), true, true),
                           Field(QStringLiteral("DeliverQty"), QStringLiteral("发货|数量"), true, true),
                           Field(QStringLiteral("BalQty"), QStringLiteral("未发|数量"), true, true)} +
        sizes(QStringLiteral("Distribute"), QStringLiteral("配货|"), true) +
        sizes(QStringLiteral("Deliver"), QStringLiteral("发货|"), true) +
        sizes(QStringLiteral("Bal"), QStringLiteral("未发|"), true);
    // Each layout is numbered on its own, so ShowOrder starts at 1 in all three.
    return {FormStyle::Delivered(StockOutLineLayout, ordered(lines)), FormStyle::Delivered(BoxLayout, ordered(boxes)),
            FormStyle::Delivered(BalanceLayout, ordered(balance))};
}

} // namespace BoxCheckData
