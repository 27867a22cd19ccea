/*
 * Turns one stored POS bill into what its prints need: SQL for the lines or the sums by style, the
 * datasets, the memo values and a fallback layout. The column list, the FROM clause, the pivot and
 * the layout builder are borrowed from StockOutPrints; what is decided here is the order of rows
 * and which columns and memos a print gets. Statements are only built here and have to be handed
 * to Rows to be run, while the colour pivot opens its own query. Apart from constant tables built
 * on first use, nothing is kept between calls.
 */
#include "OutBillPosPrints.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "StockOutPrints.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace OutBillPosPrints {

namespace {

using StockOutPrints::Agg;
using StockOutPrints::PrintColumn;

// The stock-out bill's print columns, with the contact the POS bill keeps
// in its header and the packs summed by style.
const QList<PrintColumn>& printFields()
{
    // Built once, on a copy, so the two changes below never reach the stock-out bill's own
    // columns.
    static const QList<PrintColumn> f = [] {
        QList<PrintColumn> c = StockOutPrints::BillColumns();
        for (PrintColumn& p : c) {
            // The alias has to match byte for byte. If it were renamed in BillColumns, the column
            // would keep its stock-out expression and nothing would report it.
            if (qstrcmp(p.alias, "联系人") == 0)
                p.expr = "h.AcceptNM";
            else if (qstrcmp(p.alias, "件数") == 0)
                p.agg = Agg::Sum;
        }
        return c;
    }();
    return f;
}

QString selectList(bool grouped)
{
    return StockOutPrints::SelectList(printFields(), grouped);
}

// The pivot's descriptive columns, taken from a style's last line.
const QStringList& pivotTexts()
{
    // PrepareColourPivot uses this list twice, as output fields and as pairs copied under the same
    // name, so an entry added here takes effect in both.
    static const QStringList t{"款号",     "单号",   "付款方式", "仓库编号", "门店仓库",   "单据仓库", "客户编号", "客户名称",
                               "客户类型", "联系人", "电话",     "地址",     "送货地址",   "传真",     "出货类型",
                               "币种",     "汇率",   "填发日期", "付款日期", "预收款",     "制单人",   "业务员",
                               "经理",     "备注",   "状态",     "货号",     "款名",       "单位",     "货品分类",
                               "件数",     "配码数", "单价",     "折率",     "吊牌价",     "吊牌金额", "供应商款号",
                               "条码",     "明细摘要", "Brand",  "EnglishName", "Pydm",    "库位"};
    return t;
}

const QStringList& groupNames()
{
    // Both the pivot dataset and the built-in colour layout take their names from this list, which
    // keeps the printed columns in step with the data.
    static const QStringList g{"One", "Two", "Three", "Four", "Five", "Six"};
    return g;
}

} // namespace

const QList<PrintKind>& PrintKinds()
{
    // The last flag is read by Memos and by BuiltInTemplate, so the quote amount and the box that
    // prints it are switched together. A new Print value needs a row here, because both look it up
    // through KindOf.
    static const QList<PrintKind> k{
        {Print::Bill, QStringLiteral("打印"), QString(), QString(), true},
        {Print::Second, QStringLiteral("打印二"), QStringLiteral("02"), QString(), false},
        {Print::Colours, QStringLiteral("打印三"), QStringLiteral("3"), QString(), false},
        {Print::Extra, QStringLiteral("打印(附加一)"), QStringLiteral("A1"), QString(), false},
        {Print::ByStyle, QStringLiteral("汇总打印（按款号）"), QStringLiteral("4"), QStringLiteral("4"), true}};
    return k;
}

const PrintKind& KindOf(Print print)
{
    return StockOutPrints::KindIn(PrintKinds(), print);
}

namespace {

// The option affects the till-side order alone; office prints ignore it.
bool byGoodsCode(LineOrder order)
{
    return order == LineOrder::BillLines && gSettings.OptBillMatOrder;
}

QString lineOrderBy(LineOrder order)
{
    // l.ID breaks ties, so lines with the same goods code stay in entry order.
    return byGoodsCode(order) ? QStringLiteral(" ORDER BY m.Code, l.ID") : QStringLiteral(" ORDER BY l.ID");
}

} // namespace

SqlCondition LineStatement(const QString& matIoId, LineOrder order)
{
    return SqlCondition(QStringLiteral("SELECT ") + selectList(false) + StockOutPrints::BillFrom + lineOrderBy(order),
                        {matIoId.trimmed()});
}

SqlCondition StyleStatement(const QString& matIoId, LineOrder order)
{
    const QString orderBy = byGoodsCode(order)                 ? QStringLiteral(" ORDER BY MAX(m.Code)")
                            : order == LineOrder::BillLines ? QStringLiteral(" ORDER BY MAX(l.ID)")
                                                            : QStringLiteral(" ORDER BY MIN(l.ID)");
    return SqlCondition(QStringLiteral("SELECT ") + selectList(true) + StockOutPrints::BillFrom +
                            QStringLiteral(" GROUP BY m.KCode") + orderBy,
                        {matIoId.trimmed()});
}

RptDatasetPtr Rows(const SqlCondition& statement)
{
    return StockOutPrints::Rows(statement);
}

// Values are matched to the headings by position, so both lists must change together. The last
// five are constants: this row carries no customer balance, whatever the memos show.
RptDatasetPtr TotalsRow(const Footers& f, const Money& received)
{
    auto row = std::make_shared<RptTableDataset>(
        QStringList{"件数合计", "数量合计", "金额合计", "收款金额", "余款PreTotal", "欠款NotPayTotal", "上单余额LastTotal",
                    "上单欠款LastNotPayTotal", "本单欠款ThisNotPayTotal"});
    row->setPriceKinds(StockOutPrints::TotalsKinds());
    row->appendRow({f.packQty.toPlainString(), f.qty.toPlainString(), f.total.toString(2), received.toString(2),
                    QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("0")});
    return row;
}

// Runs the bill's lines through the shared pivot builder in the order chosen below. That order
// decides the number of rows: lines of styles A, B, A give two rows for Office, which sorts by
// style, but three for BillLines in entry order.
ColourPivot PrepareColourPivot(const QString& matIoId, LineOrder order)
{
    StockOutPrints::PivotLayout layout;
    layout.fields = pivotTexts();
    // These two are fields but not copied columns, because the pivot works them out from the size
    // cells instead of taking them from a line.
    layout.fields << QStringLiteral("数量") << QStringLiteral("金额");
    for (const QString& t : pivotTexts())
        layout.copied.append({t, t});
    layout.groups = groupNames();
    // Each print starts with blank colour columns, so one bill's colours
    // never take the columns another bill's sizes need.
    ColourPivot out;
    out.colourSlots = QStringList(StockOutPrints::PivotColours, QString());
    // Sorting by style and then colour brings together the lines that belong in one pivot row;
    // l.ID settles the rest.
    const SqlCondition lines = order == LineOrder::Office
                                   ? SqlCondition(QStringLiteral("SELECT ") + selectList(false) +
                                                      StockOutPrints::BillFrom +
                                                      QStringLiteral(" ORDER BY m.KCode, m.Model, l.ID"),
                                                  {matIoId.trimmed()})
                                   : LineStatement(matIoId, order);
    QSqlQuery q = OpenPassedOn(lines.sql, lines.params);
    const StockOutPrints::ColourPivot pivot = StockOutPrints::BuildColourPivot(q, out.colourSlots, layout);
    out.rows = pivot.rows;
    out.titles = pivot.titles;
    return out;
}

// Gives the memo values as finished text, where "/" stands for nothing to show. The balance memos
// depend on the print and on the sign of balance.
QList<QPair<QString, QString>> Memos(Print print, const Footers& f, const Money& balance, const Money& received)
{
    const QString total = f.total.toString(2);
    QList<QPair<QString, QString>> m{{QStringLiteral("MEMOBigTotal"), AmountToChinese(total)},
                                     {QStringLiteral("MEMOPackQty"), f.packQty.toPlainString()},
                                     {QStringLiteral("MEMOSum"), f.qty.toPlainString()},
                                     {QStringLiteral("MemoTotal"), total},
                                     {QStringLiteral("MemoReceiveTotal"), received.toString(2)},
                                     {QStringLiteral("MEMOPreTotal"), QStringLiteral("/")},
                                     {QStringLiteral("MEMONotPayTotal"), QStringLiteral("0.00")}};
    if (KindOf(print).quoteMemo)
        m.append({QStringLiteral("MEMOQuoteTotal"), f.quoteTotal.toString(2)});
    const QString none = QStringLiteral("/");
    // This print leaves the customer's balance out, so it returns before balance is looked at.
    if (print == Print::Bill) {
        m.append({QStringLiteral("MEMOLastTotal"), none});
        m.append({QStringLiteral("MEMOLastNotPayTotal"), none});
        m.append({QStringLiteral("MEMOThisNotPayTotal"), QStringLiteral("0.00")});
        return m;
    }
    // A negative balance is money the customer has in hand.
    const Money zero;
    // Print::Second keeps the minus sign and the others drop it: a balance of -50 shows as
    // "-50.00" there and as "50.00" elsewhere.
    const Money shown = print == Print::Second || balance >= zero ? balance : -balance;
    m.append({QStringLiteral("MEMOLastTotal"), balance >= zero ? none : shown.toString(2)});
    // At most one of the two previous-balance memos holds an amount. A balance of 30 gives "/" and
    // "30.00"; zero gives "/" in both, which is why one test is >= and the other >.
    m.append({QStringLiteral("MEMOLastNotPayTotal"), balance > zero ? balance.toString(2) : none});
    m.append({QStringLiteral("MEMOThisNotPayTotal"), total});
    return m;
}

// Colours and ByStyle put several lines into one row, so they leave out the goods number and the
// single colour column. Second replaces the size columns with the tag price, and Colours replaces
// them with the pivot's colour groups.
RptTemplate BuiltInTemplate(Print print)
{
    QList<RptTableColumn> columns{{QStringLiteral("款号"), QStringLiteral("[款号]"), 26, false}};
    if (print != Print::ByStyle && print != Print::Colours)
        columns << RptTableColumn{QStringLiteral("货号"), QStringLiteral("[货号]"), 26, false};
    columns << RptTableColumn{QStringLiteral("款名"), QStringLiteral("[款名]"), 30, false};
    if (print == Print::Colours) {
        columns << StockOutPrints::PivotColumns(groupNames());
    } else if (print != Print::Second) {
        if (print != Print::ByStyle)
            columns << RptTableColumn{QStringLiteral("颜色"), QStringLiteral("[颜色]"), 14, false};
        columns << StockOutPrints::SizeColumns(QStringLiteral("[size%1|0]"));
    } else {
        columns << RptTableColumn{QStringLiteral("颜色"), QStringLiteral("[颜色]"), 14, false}
                << RptTableColumn{QStringLiteral("吊牌价"), QStringLiteral("[吊牌价|2]"), 18, true};
    }
    columns << RptTableColumn{QStringLiteral("数量"), QStringLiteral("[数量|0]"), 16, true}
            << RptTableColumn{QStringLiteral("单价"), QStringLiteral("[单价|2]"), 18, true}
            << RptTableColumn{QStringLiteral("金额"), QStringLiteral("[金额|2]"), 22, true};
    QList<StockOutPrints::MemoBox> memos{{"MEMOPackQty", "件数："},          {"MEMOSum", "数量："},
                                         {"MemoTotal", "金额："},            {"MemoReceiveTotal", "来款："},
                                         {"MEMOLastTotal", "上单余款："},    {"MEMOLastNotPayTotal", "上单欠款："},
                                         {"MEMOThisNotPayTotal", "本单欠款："}, {"MEMOBigTotal", "大写金额："}};
    // Added under the same flag that makes Memos supply the value, so the box is not laid out for
    // a print that has nothing to fill it.
    if (KindOf(print).quoteMemo)
        memos.append(StockOutPrints::MemoBox{"MEMOQuoteTotal", "吊牌金额："});
    return StockOutPrints::BillLayout(QStringLiteral("POS销售单"), columns, memos);
}

// Help text for display, with carriage returns as line ends. It is not derived from Memos, so a
// change to the memos has to be repeated here by hand.
QString TemplateVariablesText()
{
    return QStringLiteral(
        "PrintFile系统变量说明:\r\rMemoPackQty         -- 件数      \rMemoSum             -- 数量      \r"
        "MemoTotal           -- 金额      \rMemoBigTotal        -- 大写金额  \r-------------------------------  \r"
        "MemoReceiveTotal    -- 来款      \rMemoPreTotal        -- 余款      \rMemoNotPayTotal     -- 欠款      \r"
        "-------------------------------  \rMemoLastTotal       -- 上单余款  \rMemoLastNotPayTotal -- 上单欠款  \r"
        "MemoThisNotPayTotal -- 本单欠款  \r\r备注：1) 系统参数可控制未入帐的出货单是否扣减货款；  \r"
        "      2) 余款与欠款方向相反，只取其一!  \r");
}

} // namespace OutBillPosPrints
