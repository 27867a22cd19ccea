/*
 * Turns stock-out bills into printable data and page templates. The column list becomes a SELECT
 * list, and the rows of such a statement either go to the report as they are or are folded into
 * one row per style with its colours side by side. Separate helpers make the table columns for
 * plain sizes or for colour groups, and the layout fits the columns it is given to the page width.
 * The parts are tied together by column aliases: price marking, pivot, column expressions and
 * layout all look fields up by name, so an alias renamed in one place must be renamed in the
 * others.
 */
#include "StockOutPrints.h"

#include "GeneralRoutines.h"
#include "Money.h"
#include "PostingBill.h"

#include <algorithm>

namespace StockOutPrints {

namespace {

// Trimmed so that padded codes from the database still compare equal when styles and colours are
// matched.
QString text(const QVariant& v)
{
    return VariantText(v).trimmed();
}

// One item of the SELECT list. When grouped, a text column goes through MAX, so it needs no place
// in GROUP BY and shows one value of the group. AVG weighs each line alike, whatever its quantity.
QString column(const PrintColumn& f, bool grouped)
{
    const QString expr = QString::fromUtf8(f.expr);
    QString value = expr;
    if (grouped)
        value = (f.agg == Agg::Sum   ? QStringLiteral("SUM(%1)")
                 : f.agg == Agg::Avg ? QStringLiteral("AVG(%1)")
                                     : QStringLiteral("MAX(%1)"))
                    .arg(expr);
    return value + QStringLiteral(" AS \"%1\"").arg(QString::fromUtf8(f.alias));
}

} // namespace

// The expressions rely on the statement's aliases: h for the bill, l for its lines, m for the
// goods, c for the customer. Some names come in pairs with different sources: 退货率 and 汇率 read the
// bill, ReturnRate and ExchRate the line. Agg matters only for a grouped statement.
const QList<PrintColumn>& BillColumns()
{
    static const QList<PrintColumn> f{
        {"单号", "h.MatIOID", Agg::Text},
        {"订单号", "h.SourID", Agg::Text},
        {"运输公司", "h.WayCompanyName", Agg::Text},
        {"发运日期", "h.WayStartDate", Agg::Text},
        {"到货日期", "h.WayEndDate", Agg::Text},
        {"付款方式", "h.PayTypeID", Agg::Text},
        {"仓库编号", "l.LocateID", Agg::Text},
        {"门店仓库", "(SELECT x.Name FROM Locate x WHERE x.LocateID = l.LocateID)", Agg::Text},
        {"单据仓库", "(SELECT x.Name FROM Locate x WHERE x.LocateID = h.LocateID)", Agg::Text},
        {"客户仓库编号", "h.NextLocateID", Agg::Text},
        {"颜色编号", "(SELECT MIN(x.ColorID) FROM MMFColor x WHERE x.ColorNM = l.Model)", Agg::Text},
        {"客户仓库", "(SELECT x.Name FROM Locate x WHERE x.LocateID = h.NextLocateID)", Agg::Text},
        {"累计欠款", "h.AllNotPayTotal", Agg::Text},
        {"以前欠款", "h.PriorNotPayTotal", Agg::Text},
        {"本单欠款", "h.ThisNotPayTotal", Agg::Text},
        {"客户编号", "h.CustomerID", Agg::Text},
        {"客户名称", "c.Name", Agg::Text},
        {"客户类型", "(SELECT t.CustType FROM CustType t WHERE t.CustTypeID = c.CustTypeID)", Agg::Text},
        {"联系人", "c.LinkNM", Agg::Text},
        {"电话", "c.Tel", Agg::Text},
        {"入帐人", "h.InManager", Agg::Text},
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
        {"总经理", "h.GMCheck", Agg::Text},
        {"备注", "h.Des", Agg::Text},
        {"状态", "h.State", Agg::Text},
        {"退货率", "h.ReturnRate", Agg::Text},
        {"换货率", "h.ExchMatRate", Agg::Text},
        {"退货日期", "h.ReturnDate", Agg::Text},
        {"出货类别", "h.OutKind", Agg::Text},
        {"款号", "m.KCode", Agg::Text},
        {"货号", "m.Code", Agg::Text},
        {"款名", "m.Name", Agg::Text},
        {"颜色", "l.Model", Agg::Text},
        {"单位", "m.Unit", Agg::Text},
        {"货品分类", "(SELECT s.Name FROM Series s WHERE s.SeriesID = m.SeriesID)", Agg::Text},
        {"件数", "l.PackQty", Agg::Text},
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
        {"ReturnRate", "l.ReturnRate", Agg::Text},
        {"ExchRate", "l.ExchRate", Agg::Text},
        {"RetailPrice", "l.RetailPrice", Agg::Text},
        {"RetailTotal", "ROUND(l.RetailPrice * l.Qty, 2)", Agg::Text},
        {"尺码组", "(SELECT z.SizeIndex FROM mmfsize z WHERE z.MatID = m.KeyMatID)", Agg::Text}};
    return f;
}

// The size columns follow directly after 金额, so a list without that alias gets none. sizeName must
// hold %1: "size%1" gives l.Size1 AS "size1", l.Size2 AS "size2" and so on up to SizeWidth(), each
// inside SUM when grouped.
QString SelectList(const QList<PrintColumn>& columns, bool grouped, const QString& sizeName)
{
    QStringList c;
    for (const PrintColumn& f : columns) {
        c << column(f, grouped);
        if (qstrcmp(f.alias, "金额") == 0)
            for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
                c << (grouped ? QStringLiteral("SUM(l.Size%1)") : QStringLiteral("l.Size%1")).arg(i) +
                         QStringLiteral(" AS \"%1\"").arg(sizeName.arg(i));
    }
    return c.join(QStringLiteral(", "));
}

// Both Rows and the pivot mark their fields with this set, so a field counts as a price on either
// print. The names are aliases from BillColumns.
PriceKinds LineKinds()
{
    // This bill's unpaid amount is its amount less the receipt; the
    // customer's discount with the tag price gives the price.
    return BillLinePriceKinds().add(PriceKind::Price, {QStringLiteral("本单欠款"), QStringLiteral("客户折扣")});
}

PriceKinds TotalsKinds()
{
    return BillLinePriceKinds().add(PriceKind::Price, {QStringLiteral("本单欠款ThisNotPayTotal")});
}

RptDatasetPtr Rows(const SqlCondition& statement)
{
    return RptStatementRows(statement, LineKinds());
}

// Reads the open query once and starts a new row whenever 款号 changes, so the lines must come
// ordered by style; a style that comes back later gets a second row. colourSlots is both input and
// output: colours preset by the caller keep their column, and empty slots go to the colours in
// order of arrival. The slots are shared by all rows, so one column means the same colour down the
// whole page.
ColourPivot BuildColourPivot(QSqlQuery& lines, QStringList& colourSlots, const PivotLayout& layout)
{
    // Both the search for a slot and the title row below index this list without checking its
    // length.
    while (colourSlots.size() < std::max(layout.titleSlots, PivotColours))
        colourSlots << QString();
    QStringList fields = layout.fields;
    // Fields run in three blocks: the layout's own, the size cells group by group, then the
    // colours. Cells are addressed by slot, so layout.groups needs one entry for each of the
    // PivotColours slots. With firstCell 10 and 4 sizes, the second size of the third colour is at
    // 10 + 2 * 4 + 1 = 19.
    const int firstCell = int(fields.size());
    for (const QString& g : layout.groups)
        for (int s = 1; s <= PivotSizes; ++s)
            fields << QStringLiteral("Size%1%2").arg(g).arg(s);
    const int firstColour = int(fields.size());
    for (int k = 1; k <= PivotColours; ++k)
        fields << QStringLiteral("颜色%1").arg(k);
    const int qtyField = int(layout.fields.indexOf(QStringLiteral("数量")));
    const int totalField = int(layout.fields.indexOf(QStringLiteral("金额")));

    QList<QVariantList> built;
    QList<Money> lineQty;
    QString lastStyle;
    while (lines.next()) {
        auto value = [&](const QString& name) { return lines.value(name); };
        const QString style = text(value(QStringLiteral("款号")));
        // The isEmpty test covers a first line with an empty style, which equals the initial
        // lastStyle and would leave no row to write to.
        if (built.isEmpty() || style != lastStyle) {
            built << QVariantList(fields.size());
            lineQty << Money();
        }
        lastStyle = style;
        // Taken only after the append above, which may move the list's storage.
        QVariantList& row = built.last();
        const QString colour = text(value(QStringLiteral("颜色")));
        for (int k = 0; k < PivotColours; ++k) {
            // A slot fits when this row has no colour in it yet and it is either unclaimed or
            // already held by this colour. A line that finds no slot leaves no size cells, though
            // its copied fields and its quantity are still taken.
            if (!text(row.at(firstColour + k)).isEmpty() || (!colourSlots.at(k).isEmpty() && colourSlots.at(k) != colour))
                continue;
            colourSlots[k] = colour;
            row[firstColour + k] = colour;
            for (int s = 0; s < PivotSizes; ++s)
                row[firstCell + k * PivotSizes + s] =
                    Money::fromVariant(value(QStringLiteral("size%1").arg(s + 1))).toPlainString();
            break;
        }
        // Each line overwrites these, so the row ends with the values of its style's last line.
        for (const auto& [to, from] : layout.copied)
            if (const int i = int(layout.fields.indexOf(to)); i >= 0)
                row[i] = value(from);
        lineQty.last() += Money::fromVariant(value(QStringLiteral("数量")));
        Money qty = lineQty.last();
        // With qtyOfLines the quantity is the sum of the lines' 数量, including colours without a
        // slot; otherwise it is the sum of the cells actually shown.
        if (!layout.qtyOfLines) {
            qty = Money();
            for (int c = firstCell; c < firstColour; ++c)
                qty += Money::fromString(text(row.at(c)));
        }
        if (qtyField >= 0)
            row[qtyField] = qty.toPlainString();
        // Worked out again at each line from the quantity so far and that line's 单价, which takes a
        // style to have one price: lines of 3 and 2 at 12.50 give 37.50, then 62.50.
        if (totalField >= 0)
            row[totalField] = (qty * Money::fromVariant(value(QStringLiteral("单价")))).rounded(2).toString(2);
    }
    ColourPivot out;
    auto rows = std::make_shared<RptTableDataset>(fields);
    rows->setPriceKinds(LineKinds());
    for (const QVariantList& r : std::as_const(built))
        rows->appendRow(r);
    out.rows = rows;
    QStringList titleFields;
    QVariantList titleRow;
    // Built after the read loop because the loop may still fill empty slots.
    for (int k = 0; k < layout.titleSlots; ++k) {
        titleFields << QStringLiteral("颜色%1").arg(k + 1);
        titleRow << colourSlots.at(k);
    }
    auto titles = std::make_shared<RptTableDataset>(titleFields);
    titles->appendRow(titleRow);
    out.titles = titles;
    return out;
}

// groups must be the names given to BuildColourPivot as layout.groups, since both form the field
// names as Size, group, number. The headings read the titles dataset, which therefore needs a slot
// for every column made here.
QList<RptTableColumn> PivotColumns(const QStringList& groups)
{
    // Each colour column shows its colour and its first four sizes.
    QList<RptTableColumn> columns;
    for (int k = 0; k < PivotColours && k < groups.size(); ++k) {
        QStringList cells;
        for (int s = 1; s <= PivotSizes; ++s)
            cells << QStringLiteral("[Size%1%2|0]").arg(groups.at(k)).arg(s);
        columns << RptTableColumn{QStringLiteral("[%1.颜色%2]").arg(ColourTitleDataset).arg(k + 1),
                                  cells.join(QLatin1Char(' ')), 13, false};
    }
    return columns;
}

QList<RptTableColumn> SizeColumns(const QString& sizeExpr, double widest, double room)
{
    QList<RptTableColumn> columns;
    const int width = TPostingBill::SizeWidth();
    // Never narrower than two digits at the table's font: many sizes widen
    // the table, and the table gives the room back from its text columns.
    constexpr double least = 4.5;
    // An equal share of the room, held between least and widest. With room 60 and widest 8, 6
    // sizes get 8 each, 10 get 6, and 20 get 4.5, which takes 90 in all. The inner max avoids
    // dividing by zero when there are no sizes.
    const double sizeWidth = std::max(least, std::min(widest, room / std::max(1, width)));
    for (int i = 1; i <= width; ++i)
        columns << RptTableColumn{QString::number(i), sizeExpr.arg(i), sizeWidth, true};
    return columns;
}

RptTemplate BillLayout(const QString& caption, const QList<RptTableColumn>& columns, const QList<MemoBox>& memos)
{
    const double width = RptPrintWidth(RptPage());
    RptBand title = RptTitleBand(caption, width, 18);
    title.objects << RptBillFieldRows(
        LineDataset, {{"FillDate", "日期", "填发日期"}, {"Shop", "门店", "单据仓库"}, {"Maker", "制单人", "制单人"}}, 12);
    // The bill's number and customer head every page, above the column titles.
    constexpr double keys = 6;
    RptBand header = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 7);
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, LineDataset);
    RptAddTableColumns(header, rows, RptFitColumns(columns, width), QStringLiteral("Head"), QStringLiteral("Memo"));
    // Moves the column titles down to free the strip for the bill's number and customer. It must
    // run before those fields are added, or they would move too.
    for (RptObject& o : header.objects)
        o.rect.translate(0, keys);
    header.height += keys;
    header.objects << RptBillFieldRows(
        LineDataset, {{"BillNo", "单号", "单号"}, {"Customer", "客户", "客户名称"}, {"State", "状态", "状态"}}, 0);
    // The memos the window fills when it prints; the amount in words takes a line of its own.
    const int lines = int(memos.size() + 3) / 4 + 1;
    RptBand summary = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 1 + 7 * lines);
    const double slotWidth = width / 4, captionWidth = 22;
    int slot = 0;
    for (const MemoBox& m : memos) {
        const QString name = QString::fromLatin1(m.name);
        const bool wide = name.compare(QStringLiteral("MemoBigTotal"), Qt::CaseInsensitive) == 0;
        const double x = wide ? 0 : slotWidth * (slot % 4);
        const double y = 1 + 7.0 * (wide ? lines - 1 : slot / 4);
        // The value box starts empty and bears the memo's own name, by which it can be found and
        // filled; only the caption box gets a suffix.
        summary.objects << RptTextObject(name + QStringLiteral("Caption"), QString::fromUtf8(m.label),
                                         {x, y, captionWidth, 6})
                        << RptTextObject(name, QString(),
                                         {x + captionWidth, y, wide ? width - captionWidth : slotWidth - captionWidth, 6});
        // The wide memo uses no slot, so the others stay in sequence wherever it stands in the
        // list.
        if (!wide)
            ++slot;
    }
    return RptOnePageTemplate(caption, {title, header, rows, summary, RptPageNumberFooter()});
}

} // namespace StockOutPrints
