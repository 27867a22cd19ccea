/*
 * Prepares what a stock-out bill prints: the SQL for its lines or for sums by style, the colour
 * pivot, the balance figures and a built-in layout. The statements become datasets through Rows,
 * while FillColourPivot runs the line statement itself. PrintBalance fetches the stored figures
 * and BalanceOf works them out; the result then feeds both Memos and BalanceRow. The parts meet
 * only by name: the bracketed expressions and memo boxes in BuiltInTemplate refer to the column
 * aliases and memo names set elsewhere, so a rename must be made on both sides.
 */
#include "OutBillPrintData.h"

#include "BillSql.h"
#include "CustomerBalance.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace OutBillPrintData {

namespace {

using StockOutPrints::BillColumns;
using StockOutPrints::BillFrom;
using StockOutPrints::PrintColumn;
using StockOutPrints::SelectList;

// The summaries' columns: 颜色编号 only by model; the retail total of the
// greatest retail price and the summed quantity.
QList<PrintColumn> groupedColumns(bool byColour)
{
    QList<PrintColumn> columns;
    for (const PrintColumn& c : BillColumns()) {
        if (byColour && qstrcmp(c.alias, "颜色编号") == 0)
            continue;
        // Left out here because grouped() appends its own RetailTotal; keeping both would give the
        // result two columns of that name.
        if (qstrcmp(c.alias, "RetailTotal") == 0)
            continue;
        columns << c;
    }
    return columns;
}

// Builds both summaries. The bill number is bound as the statement's parameter, whereas the sort
// expression is SQL text and has to be concatenated.
SqlCondition grouped(const QString& matIoId, bool byColour)
{
    const QString order = gSettings.OptBillMatOrder ? QStringLiteral("MAX(m.Code)") : QStringLiteral("MAX(l.ID)");
    // RetailTotal multiplies the sums rather than adding line amounts: 2 pieces at 100 and 3 at
    // 120 give 120 * 5 = 600.
    return SqlCondition(QStringLiteral("SELECT ") +
                            SelectList(groupedColumns(byColour), true, QStringLiteral("Size%1")) +
                            QStringLiteral(", ROUND(MAX(l.RetailPrice) * SUM(l.Qty), 2) AS \"RetailTotal\"") + BillFrom +
                            (byColour ? QStringLiteral(" GROUP BY m.KCode, l.Model") : QStringLiteral(" GROUP BY m.KCode")) +
                            QStringLiteral(" ORDER BY ") + order,
                        {matIoId.trimmed()});
}

// What each pivot row takes from its lines (the row's field, the line's).
const QList<QPair<QString, QString>>& pivotCopied()
{
    // Built once, on the first call. Nearly all pairs carry the same name on both sides; each
    // second name has to be an alias that LineStatement selects.
    static const QList<QPair<QString, QString>> c = [] {
        QList<QPair<QString, QString>> out;
        for (const char* f : {"款号",     "单号",   "付款方式", "仓库编号", "门店仓库", "单据仓库", "客户编号", "客户名称",
                              "客户类型", "联系人", "电话",     "地址",     "送货地址", "传真",     "出货类型",
                              "币种",     "汇率",   "填发日期", "付款日期", "预收款",   "制单人",   "业务员",
                              "经理",     "备注",   "状态",     "货号",     "款名",     "单位",     "货品分类",
                              "件数",     "配码数", "单价",     "折率",     "吊牌价",   "吊牌金额"})
            out.append({QString::fromUtf8(f), QString::fromUtf8(f)});
        // The pivot keeps the line's Model1 as its supplier code.
        out.append({QStringLiteral("供应商款号"), QStringLiteral("Model1")});
        for (const char* f : {"条码", "明细摘要", "Brand", "EnglishName", "Pydm", "库位"})
            out.append({QString::fromUtf8(f), QString::fromUtf8(f)});
        return out;
    }();
    return c;
}

// Shared by FillColourPivot and the pivot columns of BuiltInTemplate, so that cells are filled and
// printed under the same group names. The mixed case is part of the names.
const QStringList& pivotGroups()
{
    static const QStringList g{"One", "Two", "Three", "four", "five", "Six"};
    return g;
}

// Printed by Memos for the side of a balance that does not apply; BalanceRow puts "0" there
// instead.
const QString kNone = QStringLiteral("/");

} // namespace

const QList<PrintKind>& PrintKinds()
{
    static const QList<PrintKind> k{
        {Print::Bill, QStringLiteral("打印"), QStringLiteral("模板设置"), QString(), false, true},
        {Print::Second, QStringLiteral("打印二"), QStringLiteral("模板设置二"), QStringLiteral("02"), false, false},
        {Print::Colours, QStringLiteral("打印三"), QStringLiteral("模板设置三"), QStringLiteral("3"), false, false},
        {Print::Extra, QStringLiteral("打印(附加一)"), QStringLiteral("模板设置(附加一)"), QStringLiteral("A1"), false,
         false},
        {Print::ByModel, QStringLiteral("汇总打印（按款号）"), QStringLiteral("汇总（按款号）模板设置"),
         QStringLiteral("4"), true, true},
        {Print::ByModelColour, QStringLiteral("汇总打印（按款号+颜色）"), QStringLiteral("汇总（按款号+颜色）模板设置"),
         QStringLiteral("5"), true, true}};
    return k;
}

// Returns a reference, so it relies on PrintKinds() handing out one static list that outlives the
// call.
const PrintKind& KindOf(Print print)
{
    return StockOutPrints::KindIn(PrintKinds(), print);
}

// The ungrouped lines, used for printing and as the source of the colour pivot. The order is read
// at each call.
SqlCondition LineStatement(const QString& matIoId)
{
    const QString order = BillSql::LineOrder();
    return SqlCondition(QStringLiteral("SELECT ") + SelectList(BillColumns(), false) + BillFrom +
                            QStringLiteral(" ORDER BY ") + order,
                        {matIoId.trimmed()});
}

SqlCondition ByModelStatement(const QString& matIoId)
{
    return grouped(matIoId, false);
}

SqlCondition ByModelColourStatement(const QString& matIoId)
{
    return grouped(matIoId, true);
}

RptDatasetPtr Rows(const SqlCondition& statement)
{
    return StockOutPrints::Rows(statement);
}

// Describes the pivot in a layout and lets BuildColourPivot fill it from the bill's lines;
// colourSlots is passed on to it. The field list is the bill's columns without three that the
// pivot does not carry.
ColourPivot FillColourPivot(const QString& matIoId, QStringList& colourSlots)
{
    StockOutPrints::PivotLayout layout;
    for (const PrintColumn& c : BillColumns())
        if (qstrcmp(c.alias, "颜色编号") != 0 && qstrcmp(c.alias, "入帐人") != 0 && qstrcmp(c.alias, "总经理") != 0)
            layout.fields << QString::fromUtf8(c.alias);
    layout.copied = pivotCopied();
    layout.groups = pivotGroups();
    // A line of a fifth size or a seventh colour has no cell, yet its
    // quantity was sold: the row counts every quantity of its lines.
    layout.qtyOfLines = true;
    layout.titleSlots = ColourSlotCount;
    const SqlCondition lines = LineStatement(matIoId);
    QSqlQuery q = OpenPassedOn(lines.sql, lines.params);
    return StockOutPrints::BuildColourPivot(q, colourSlots, layout);
}

// Pure arithmetic on figures already fetched. With a balance of 1000, a total of 500 and 200 in
// the receipt box, unpaid is 300. Previous and current are then 1000 and 1000 with stateShown, 700
// and 1000 with recContainAll, otherwise 1000 and 1300.
BalanceFigures BalanceOf(const BalanceInput& in, const Money& balance, const Money& received)
{
    BalanceFigures b;
    b.balance = balance;
    b.received = received;
    // The total is turned negative for a red bill, since it lowers the debt. The box is subtracted
    // with its own sign: a total of 500 and a box of "-200" give -300.
    b.unpaid = in.redBill ? -in.footers.total : in.footers.total;
    // A blank box counts as nothing received and leaves unpaid at the full total.
    if (!in.receivedBox.trimmed().isEmpty())
        b.unpaid = b.unpaid - Money::fromString(in.receivedBox);
    if (in.stateShown) {
        b.previous = balance;
        b.current = balance;
    } else if (in.recContainAll) {
        // Open bills already count in the balance.
        b.current = balance;
        b.previous = balance - b.unpaid;
    } else {
        // The balance does not hold this bill yet, so its unpaid part is added to reach the
        // current figure.
        b.previous = balance;
        b.current = balance + b.unpaid;
    }
    return b;
}

// The receipts looked up for the bill's date are only shown; what reduces the unpaid part is the
// bill's own receipt box.
BalanceFigures PrintBalance(const BalanceInput& in, const QString& customerId, const QDate& billDate)
{
    return BalanceOf(in, CustomerBalance(customerId), ReceivedOnPayDate(customerId, billDate));
}

QList<QPair<QString, QString>> Memos(const BalanceFigures& b, const Footers& f, bool quote)
{
    const Money zero;
    auto abs = [&zero](const Money& m) { return m < zero ? -m : m; };
    // Without its sign, because the memo that receives it already tells credit from debt.
    const QString current = abs(b.current).toString(2);
    // A balance of -50 prints 50 as MemoPreTotal and "/" as MemoNotPayTotal. A current balance of
    // zero prints as a debt of zero, but a previous one of zero gives "/" in both of its memos.
    QList<QPair<QString, QString>> m{
        {QStringLiteral("MemoBigTotal"), AmountToChinese(f.total.toString(2))},
        {QStringLiteral("MemoPackQty"), f.packQty.toPlainString()},
        {QStringLiteral("MemoSum"), f.qty.toPlainString()},
        {QStringLiteral("MemoTotal"), f.total.toString(2)},
        {QStringLiteral("MemoReceiveTotal"), b.received.toString(2)},
        // A negative balance is money the customer has in hand (余款).
        {QStringLiteral("MemoPreTotal"), b.current < zero ? current : kNone},
        {QStringLiteral("MemoNotPayTotal"), b.current < zero ? kNone : current},
        {QStringLiteral("MemoLastTotal"), b.previous < zero ? abs(b.previous).toString(2) : kNone},
        {QStringLiteral("MemoLastNotPayTotal"), b.previous > zero ? b.previous.toString(2) : kNone},
        {QStringLiteral("MemoThisNotPayTotal"), b.unpaid.toString(2)}};
    if (quote)
        m.append({QStringLiteral("MemoQuoteTotal"), f.quoteTotal.toString(2)});
    return m;
}

// The same figures as Memos, as a dataset of one row. An unpaid part that is negative becomes "0"
// here, while the memo prints it with its sign.
RptDatasetPtr BalanceRow(const BalanceFigures& b, const Footers& f)
{
    const Money zero;
    const QString none = QStringLiteral("0");
    auto row = std::make_shared<RptTableDataset>(
        QStringList{"件数合计", "数量合计", "金额合计", "收款金额", "余款PreTotal", "欠款NotPayTotal",
                    "上单余额LastTotal", "上单欠款LastNotPayTotal", "本单欠款ThisNotPayTotal"});
    row->setPriceKinds(StockOutPrints::TotalsKinds());
    const QString current = (b.current < zero ? -b.current : b.current).toString(2);
    // The values are matched to the column names by position, so both lists must be changed
    // together.
    row->appendRow({f.packQty.toPlainString(), f.qty.toPlainString(), f.total.toPlainString(), b.received.toString(2),
                    b.current < zero ? current : none, b.current < zero ? none : current,
                    b.previous < zero ? (-b.previous).toPlainString() : none,
                    b.previous > zero ? b.previous.toPlainString() : none,
                    b.unpaid > zero ? b.unpaid.toPlainString() : none});
    return row;
}

// Assembles the columns from left to right: the goods, then the part special to the print, then
// quantity, price and amount.
RptTemplate BuiltInTemplate(Print print)
{
    auto col = [](const char* title, const char* expr, double width, bool number = false) {
        return RptTableColumn{QString::fromUtf8(title), QString::fromUtf8(expr), width, number};
    };
    QList<RptTableColumn> columns{col("款号", "[款号]", 22)};
    if (print == Print::Bill || print == Print::Second || print == Print::Extra)
        columns << col("货号", "[货号]", 24);
    columns << col("款名", "[款名]", 26);
    // Neither print has one colour per row: the pivot spreads colours over its groups, and the
    // summary by model merges them.
    if (print != Print::Colours && print != Print::ByModel)
        columns << col("颜色", "[颜色]", 14);
    switch (print) {
    case Print::Colours:
        columns << StockOutPrints::PivotColumns(pivotGroups());
        break;
    case Print::Second:
        columns << col("吊牌价", "[吊牌价|2]", 16, true) << col("折率", "[折率|2]", 12, true);
        break;
    case Print::Extra:
        columns << col("单位", "[单位]", 10);
        break;
    case Print::ByModel:
    case Print::ByModelColour:
        // The same "Size%1" pattern that grouped() gives its size columns; the plain bill below
        // uses the lower-case form.
        columns << StockOutPrints::SizeColumns(QStringLiteral("[Size%1|0]"));
        break;
    case Print::Bill:
        columns << StockOutPrints::SizeColumns(QStringLiteral("[size%1|0]"));
        break;
    }
    columns << col("数量", "[数量|0]", 14, true) << col("单价", "[单价|2]", 16, true) << col("金额", "[金额|2]", 20, true);
    QList<StockOutPrints::MemoBox> memos{{"MemoPackQty", "件数："},
                                        {"MemoSum", "数量："},
                                        {"MemoTotal", "金额："},
                                        {"MemoReceiveTotal", "来款："},
                                        {"MemoPreTotal", "余款："},
                                        {"MemoNotPayTotal", "欠款："},
                                        {"MemoLastTotal", "上单余款："},
                                        {"MemoLastNotPayTotal", "上单欠款："},
                                        {"MemoThisNotPayTotal", "本单欠款："},
                                        {"MemoBigTotal", "大写金额："}};
    // Memos adds this value only when its quote argument is true, so callers should pass the same
    // flag of the print kind.
    if (KindOf(print).quoteMemo)
        memos.append(StockOutPrints::MemoBox{"MemoQuoteTotal", "吊牌金额："});
    return StockOutPrints::BillLayout(QStringLiteral("出货单"), columns, memos);
}

} // namespace OutBillPrintData
