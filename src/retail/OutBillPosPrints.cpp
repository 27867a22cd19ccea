#include "OutBillPosPrints.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "PostingBill.h"
#include "ReportTables.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace OutBillPosPrints {

namespace {

enum class Agg { Text, Sum, Avg };
struct PrintField {
    const char* alias;
    const char* expr;
    Agg agg;
};

// The columns of the line print, in order; the size columns follow 金额.
const QList<PrintField>& printFields()
{
    static const QList<PrintField> f{
        {"单号", "h.MatIOID", Agg::Text},
        {"订单号", "h.SourID", Agg::Text},
        {"运输公司", "h.WayCompanyName", Agg::Text},
        {"发运日期", "h.WayStartDate", Agg::Text},
        {"到货日期", "h.WayEndDate", Agg::Text},
        {"付款方式", "h.PayTypeID", Agg::Text},
        {"仓库编号", "l.LocateID", Agg::Text},
        {"门店仓库", "(SELECT x.Name FROM Locate x WHERE x.LocateID = l.LocateID)", Agg::Text},
        {"客户仓库编号", "h.NextLocateID", Agg::Text},
        {"客户仓库", "(SELECT x.Name FROM Locate x WHERE x.LocateID = h.NextLocateID)", Agg::Text},
        {"累计欠款", "h.AllNotPayTotal", Agg::Text},
        {"以前欠款", "h.PriorNotPayTotal", Agg::Text},
        {"本单欠款", "h.ThisNotPayTotal", Agg::Text},
        {"客户编号", "h.CustomerID", Agg::Text},
        {"客户名称", "c.Name", Agg::Text},
        {"客户类型", "(SELECT t.CustType FROM CustType t WHERE t.CustTypeID = c.CustTypeID)", Agg::Text},
        {"联系人", "h.AcceptNM", Agg::Text},
        {"电话", "c.Tel", Agg::Text},
        {"地址", "c.Address", Agg::Text},
        {"送货地址", "h.ShipAddress", Agg::Text},
        {"传真", "c.Fax", Agg::Text},
        {"客户折扣", "c.Discount", Agg::Text},
        {"出货类型", "(SELECT o.Name FROM OutType o WHERE o.OutTypeID = h.OutTypeID)", Agg::Text},
        {"币种", "h.Coin", Agg::Text},
        {"汇率", "h.ExchRate", Agg::Text},
        {"填发日期", "h.FillDate", Agg::Text},
        {"付款日期", "h.PayDate", Agg::Text},
        {"预收款", "h.ReceiveTotal", Agg::Text},
        {"制单人", "h.TabNM", Agg::Text},
        {"业务员", "h.Saler", Agg::Text},
        {"经理", "h.Manager", Agg::Text},
        {"备注", "h.Des", Agg::Text},
        {"状态", "h.State", Agg::Text},
        {"款号", "m.KCode", Agg::Text},
        {"货号", "m.Code", Agg::Text},
        {"款名", "m.Name", Agg::Text},
        {"颜色", "l.Model", Agg::Text},
        {"单位", "m.Unit", Agg::Text},
        {"货品分类", "(SELECT s.Name FROM Series s WHERE s.SeriesID = m.SeriesID)", Agg::Text},
        {"件数", "l.PackQty", Agg::Sum},
        {"配码数", "l.PackModel", Agg::Text},
        {"数量", "l.Qty", Agg::Sum},
        {"单价", "l.Price", Agg::Avg},
        {"折率", "l.Discount", Agg::Avg},
        {"金额", "l.Total", Agg::Sum},
        // the size columns come here
        {"吊牌价", "l.QuotePrice", Agg::Avg},
        {"吊牌金额", "l.QuoteTotal", Agg::Sum},
        {"Model1", "l.Model1", Agg::Text},
        {"供应商款号", "m.ProvCode", Agg::Text},
        {"条码", "m.BarCode", Agg::Text},
        {"明细摘要", "l.Des", Agg::Text},
        {"Brand", "l.Brand", Agg::Text},
        {"EnglishName", "m.EnglishName", Agg::Text},
        {"Pydm", "m.PYDM", Agg::Text},
        {"Model2", "l.Model2", Agg::Text},
        {"Model3", "l.Model3", Agg::Text},
        {"Property1", "m.Property1", Agg::Text},
        {"Property2", "m.Property2", Agg::Text},
        {"Property3", "m.Property3", Agg::Text},
        {"面料", "l.FaceMat", Agg::Text},
        {"内里", "l.InsideMat", Agg::Text},
        {"大底", "l.FooterMat", Agg::Text},
        {"库位", "l.Locate1", Agg::Text},
        {"SOID", "l.SOID", Agg::Text},
        {"尺码组", "(SELECT z.SizeIndex FROM MMFSize z WHERE z.MatID = m.KeyMatID)", Agg::Text}};
    return f;
}

const QString kFrom = QStringLiteral(" FROM MatOut h JOIN Customer c ON c.CustomerID = h.CustomerID "
                                     "JOIN MatOutList l ON l.MatIOID = h.MatIOID JOIN MMF m ON m.MatID = l.MatID "
                                     "WHERE h.MatIOID = ?");

QString column(const PrintField& f, bool grouped)
{
    const QString expr = QString::fromUtf8(f.expr);
    QString value = expr;
    if (grouped)
        value = (f.agg == Agg::Sum ? QStringLiteral("SUM(%1)")
                 : f.agg == Agg::Avg ? QStringLiteral("AVG(%1)")
                                     : QStringLiteral("MAX(%1)"))
                    .arg(expr);
    return value + QStringLiteral(" AS \"%1\"").arg(QString::fromUtf8(f.alias));
}

QString selectList(bool grouped)
{
    QStringList c;
    for (const PrintField& f : printFields()) {
        c << column(f, grouped);
        if (qstrcmp(f.alias, "金额") == 0)
            for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
                c << (grouped ? QStringLiteral("SUM(l.Size%1) AS \"size%1\"") : QStringLiteral("l.Size%1 AS \"size%1\""))
                         .arg(i);
    }
    return c.join(QStringLiteral(", "));
}

QString text(const QVariant& v)
{
    return VariantText(v).trimmed();
}

// The pivot's descriptive columns, taken from a style's last line.
const QStringList& pivotTexts()
{
    static const QStringList t{"款号",     "单号",   "付款方式", "仓库编号", "门店仓库",   "客户编号", "客户名称",
                               "客户类型", "联系人", "电话",     "地址",     "送货地址",   "传真",     "出货类型",
                               "币种",     "汇率",   "填发日期", "付款日期", "预收款",     "制单人",   "业务员",
                               "经理",     "备注",   "状态",     "货号",     "款名",       "单位",     "货品分类",
                               "件数",     "配码数", "单价",     "折率",     "吊牌价",     "吊牌金额", "供应商款号",
                               "条码",     "明细摘要", "Brand",  "EnglishName", "Pydm",    "库位"};
    return t;
}

const QStringList& groupNames()
{
    static const QStringList g{"One", "Two", "Three", "Four", "Five", "Six"};
    return g;
}

constexpr int kColours = 6;
constexpr int kGroupSizes = 4;

} // namespace

const QList<PrintKind>& PrintKinds()
{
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
    for (const PrintKind& k : PrintKinds())
        if (k.print == print)
            return k;
    return PrintKinds().first();
}

namespace {

bool byGoodsCode(LineOrder order)
{
    return order == LineOrder::BillLines && gSettings.OptBillMatOrder;
}

QString lineOrderBy(LineOrder order)
{
    return byGoodsCode(order) ? QStringLiteral(" ORDER BY m.Code, l.ID") : QStringLiteral(" ORDER BY l.ID");
}

} // namespace

SqlCondition LineStatement(const QString& matIoId, LineOrder order)
{
    return SqlCondition(QStringLiteral("SELECT ") + selectList(false) + kFrom + lineOrderBy(order),
                        {matIoId.trimmed()});
}

SqlCondition StyleStatement(const QString& matIoId, LineOrder order)
{
    const QString orderBy = byGoodsCode(order)                 ? QStringLiteral(" ORDER BY MAX(m.Code)")
                            : order == LineOrder::BillLines ? QStringLiteral(" ORDER BY MAX(l.ID)")
                                                            : QStringLiteral(" ORDER BY MIN(l.ID)");
    return SqlCondition(QStringLiteral("SELECT ") + selectList(true) + kFrom + QStringLiteral(" GROUP BY m.KCode") +
                            orderBy,
                        {matIoId.trimmed()});
}

RptDatasetPtr Rows(const SqlCondition& statement)
{
    auto rows = std::make_shared<RptQueryDataset>();
    return rows->open(statement.sql, statement.params) ? rows : nullptr;
}

RptDatasetPtr TotalsRow(const Footers& f, const Money& received)
{
    auto row = std::make_shared<RptTableDataset>(
        QStringList{"件数合计", "数量合计", "金额合计", "收款金额", "余款PreTotal", "欠款NotPayTotal", "上单余额LastTotal",
                    "上单欠款LastNotPayTotal", "本单欠款ThisNotPayTotal"});
    row->appendRow({f.packQty.toPlainString(), f.qty.toPlainString(), f.total.toString(2), received.toString(2),
                    QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("0")});
    return row;
}

ColourPivot PrepareColourPivot(const QString& matIoId, LineOrder order)
{
    QStringList fields = pivotTexts();
    fields << QStringLiteral("数量") << QStringLiteral("金额");
    for (const QString& g : groupNames())
        for (int s = 1; s <= kGroupSizes; ++s)
            fields << QStringLiteral("Size%1%2").arg(g).arg(s);
    for (int k = 1; k <= kColours; ++k)
        fields << QStringLiteral("颜色%1").arg(k);
    const int firstCell = int(pivotTexts().size()) + 2;
    const int firstColour = firstCell + kColours * kGroupSizes;

    // Each print starts with blank colour columns, so one bill's colours
    // never take the columns another bill's sizes need.
    ColourPivot out;
    out.colourSlots = QStringList(kColours, QString());
    auto rows = std::make_shared<RptTableDataset>(fields);
    QList<QVariantList> built;
    QString lastStyle;
    const SqlCondition lines = order == LineOrder::Office
                                   ? SqlCondition(QStringLiteral("SELECT ") + selectList(false) + kFrom +
                                                      QStringLiteral(" ORDER BY m.KCode, m.Model, l.ID"),
                                                  {matIoId.trimmed()})
                                   : LineStatement(matIoId, order);
    QSqlQuery q = OpenPassedOn(lines.sql, lines.params);
    while (q.next()) {
        auto value = [&](const QString& name) { return q.value(name); };
        const QString style = text(value(QStringLiteral("款号")));
        if (built.isEmpty() || style != lastStyle)
            built << QVariantList(fields.size());
        lastStyle = style;
        QVariantList& row = built.last();
        const QString colour = text(value(QStringLiteral("颜色")));
        for (int k = 0; k < kColours; ++k) {
            if (!text(row.at(firstColour + k)).isEmpty() || (!out.colourSlots.at(k).isEmpty() && out.colourSlots.at(k) != colour))
                continue;
            out.colourSlots[k] = colour;
            row[firstColour + k] = colour;
            for (int s = 0; s < kGroupSizes; ++s)
                row[firstCell + k * kGroupSizes + s] =
                    Money::fromVariant(value(QStringLiteral("size%1").arg(s + 1))).toPlainString();
            break;
        }
        for (int i = 0; i < pivotTexts().size(); ++i)
            row[i] = value(pivotTexts().at(i));
        Money qty;
        for (int c = firstCell; c < firstColour; ++c)
            qty += Money::fromString(text(row.at(c)));
        row[firstCell - 2] = qty.toPlainString();
        row[firstCell - 1] = (qty * Money::fromVariant(value(QStringLiteral("单价")))).rounded(2).toString(2);
    }
    for (const QVariantList& r : std::as_const(built))
        rows->appendRow(r);
    out.rows = rows;
    QStringList titleFields;
    QVariantList titleRow;
    for (int k = 0; k < kColours; ++k) {
        titleFields << QStringLiteral("颜色%1").arg(k + 1);
        titleRow << out.colourSlots.at(k);
    }
    auto titles = std::make_shared<RptTableDataset>(titleFields);
    titles->appendRow(titleRow);
    out.titles = titles;
    return out;
}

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
    if (print == Print::Bill) {
        m.append({QStringLiteral("MEMOLastTotal"), none});
        m.append({QStringLiteral("MEMOLastNotPayTotal"), none});
        m.append({QStringLiteral("MEMOThisNotPayTotal"), QStringLiteral("0.00")});
        return m;
    }
    // A negative balance is money the customer has in hand.
    const Money zero;
    const Money shown = print == Print::Second || balance >= zero ? balance : -balance;
    m.append({QStringLiteral("MEMOLastTotal"), balance >= zero ? none : shown.toString(2)});
    m.append({QStringLiteral("MEMOLastNotPayTotal"), balance > zero ? balance.toString(2) : none});
    m.append({QStringLiteral("MEMOThisNotPayTotal"), total});
    return m;
}

RptTemplate BuiltInTemplate(Print print)
{
    constexpr int hcenter = 0x0004, vcenter = 0x0080;
    const QString caption = QStringLiteral("POS销售单");
    RptBand title = RptMakeBand(RptBandType::ReportTitle, QStringLiteral("Title"), 24);
    auto field = [](const char* name, const char* caption, const char* column, double x, double y) {
        return RptTextObject(QString::fromLatin1(name),
                             QString::fromUtf8(caption) + QStringLiteral("：[Query1.%1]").arg(QString::fromUtf8(column)),
                             {x, y, 63, 5});
    };
    title.objects << RptTextObject(QStringLiteral("Title"), caption, {0, 0, 190, 10}, 16, true, hcenter | vcenter)
                  << field("BillNo", "单号", "单号", 0, 12) << field("FillDate", "日期", "填发日期", 64, 12)
                  << field("Shop", "门店", "门店仓库", 128, 12) << field("Customer", "客户", "客户名称", 0, 18)
                  << field("Maker", "制单人", "制单人", 64, 18) << field("State", "状态", "状态", 128, 18);
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, LineDataset);
    QList<RptTableColumn> columns{{QStringLiteral("款号"), QStringLiteral("[款号]"), 26, false}};
    if (print != Print::ByStyle && print != Print::Colours)
        columns << RptTableColumn{QStringLiteral("货号"), QStringLiteral("[货号]"), 26, false};
    columns << RptTableColumn{QStringLiteral("款名"), QStringLiteral("[款名]"), 30, false};
    if (print == Print::Colours) {
        // Each colour column shows its colour and its first four sizes.
        for (int k = 0; k < kColours; ++k) {
            QStringList cells;
            for (int s = 1; s <= kGroupSizes; ++s)
                cells << QStringLiteral("[Size%1%2|0]").arg(groupNames().at(k)).arg(s);
            columns << RptTableColumn{QStringLiteral("[qryColorTitle.颜色%1]").arg(k + 1),
                                      cells.join(QLatin1Char(' ')), 13, false};
        }
    } else if (print != Print::Second) {
        if (print != Print::ByStyle)
            columns << RptTableColumn{QStringLiteral("颜色"), QStringLiteral("[颜色]"), 14, false};
        const int width = TPostingBill::SizeWidth();
        const double sizeWidth = std::min(10.0, 50.0 / std::max(1, width));
        for (int i = 1; i <= width; ++i)
            columns << RptTableColumn{QString::number(i), QStringLiteral("[size%1|0]").arg(i), sizeWidth, true};
    } else {
        columns << RptTableColumn{QStringLiteral("颜色"), QStringLiteral("[颜色]"), 14, false}
                << RptTableColumn{QStringLiteral("吊牌价"), QStringLiteral("[吊牌价|2]"), 18, true};
    }
    columns << RptTableColumn{QStringLiteral("数量"), QStringLiteral("[数量|0]"), 16, true}
            << RptTableColumn{QStringLiteral("单价"), QStringLiteral("[单价|2]"), 18, true}
            << RptTableColumn{QStringLiteral("金额"), QStringLiteral("[金额|2]"), 22, true};
    RptAddTableColumns(header, rows, columns, QStringLiteral("Head"), QStringLiteral("Memo"));
    // The memos the window fills when it prints.
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 21);
    auto memo = [](const char* name, const char* label, double x, double y, double width) {
        return QList<RptObject>{
            RptTextObject(QString::fromLatin1(name) + QStringLiteral("Caption"), QString::fromUtf8(label), {x, y, 22, 6}),
            RptTextObject(QString::fromLatin1(name), QString(), {x + 22, y, width, 6})};
    };
    summary.objects << memo("MEMOPackQty", "件数：", 0, 1, 18) << memo("MEMOSum", "数量：", 42, 1, 20)
                    << memo("MemoTotal", "金额：", 86, 1, 30) << memo("MemoReceiveTotal", "来款：", 140, 1, 28)
                    << memo("MEMOLastTotal", "上单余款：", 0, 8, 18) << memo("MEMOLastNotPayTotal", "上单欠款：", 42, 8, 20)
                    << memo("MEMOThisNotPayTotal", "本单欠款：", 86, 8, 30) << memo("MEMOBigTotal", "大写金额：", 0, 15, 140);
    if (KindOf(print).quoteMemo)
        summary.objects << memo("MEMOQuoteTotal", "吊牌金额：", 140, 8, 28);
    return RptOnePageTemplate(caption, {title, header, rows, summary, RptPageNumberFooter()});
}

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
