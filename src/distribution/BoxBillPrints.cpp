/*
 * Builds in code the layouts of a packing box's prints: two lists and a box mark. The detail and
 * the summary take the same path: lineColumns fits goods, sizes and numbers into the page width,
 * then listForm puts them under the box's fields and adds the totals. The mark is a single band of
 * large text lines. The names in square brackets are columns of the dataset the bands read, so
 * they must match the names in the print queries; the footer memos stay empty here for the caller
 * to fill.
 */
#include "BoxBillPrints.h"

#include "BoxBillData.h"
#include "ReportTables.h"
#include "StockOutPrints.h"

namespace BoxBillPrints {

namespace {

constexpr int kHCenter = 0x0004, kVCenter = 0x0080;
constexpr double kFull = 190; // A4 across, inside the margins

RptTableColumn text(const char* column, double width)
{
    return RptFieldColumn(QString::fromUtf8(column), width);
}

RptTableColumn number(const char* column, double width, int decimals)
{
    return RptNumberColumn(QString::fromUtf8(column), width, decimals);
}

// The goods columns, the sizes in use sharing what is left, then the numbers;
// the goods give way where many sizes need more.
QList<RptTableColumn> lineColumns(const QList<RptTableColumn>& goods, const QList<RptTableColumn>& numbers)
{
    // The sizes get what the fixed columns leave of the 190. RptFitColumns then brings the whole
    // row to the page width, which matters when the sizes take more than their share.
    double used = 0;
    for (const RptTableColumn& c : goods + numbers)
        used += c.width;
    return RptFitColumns(goods + StockOutPrints::SizeColumns(QStringLiteral("[size%1|0]"), 10, kFull - used) + numbers,
                         kFull);
}

// Title, the box's fields and the column titles; one framed row per dataset
// row; the footer memos; page n/m.
RptTemplate listForm(const QString& title, const QList<RptTableColumn>& columns)
{
    RptBand fields = RptMakeBand(RptBandType::MasterHeader, QStringLiteral("Header"), 14, BoxBillData::PrintDataset);
    const QStringList texts{QStringLiteral("箱号：[单号]"),         QStringLiteral("出货单号：[配货单号]"),
                            QStringLiteral("日期：[填发日期]"),     QStringLiteral("调出仓库：[调出仓库]"),
                            QStringLiteral("调入仓库：[调入仓库]"), QStringLiteral("检货人：[制单人]")};
    const double third = kFull / 3;
    // Three fields to a row, two rows of 7: index 4, the receiving warehouse, lands in column 1 of
    // row 1, at x 63.3 and y 7.
    for (int i = 0; i < texts.size(); ++i)
        fields.objects << RptTextObject(QStringLiteral("Field%1").arg(i + 1), texts[i],
                                        {third * (i % 3), 7.0 * (i / 3), third - 2, 6});
    // The column titles under the fields, in the same band.
    RptBand rows = RptMakeBand(RptBandType::MasterData, QStringLiteral("Lines"), 6, BoxBillData::PrintDataset);
    RptAddTableColumns(fields, rows, columns, QStringLiteral("Caption"), QStringLiteral("Cell"), fields.height, 7);
    // Grown only after the titles are placed, because the old height of 14 is their top edge; the
    // band then ends at 21.
    fields.height += 7;

    RptBand sum = RptMakeBand(RptBandType::Summary, QStringLiteral("Summary"), 16);
    const QStringList captions{QStringLiteral("大写金额："), QStringLiteral("合计数量："), QStringLiteral("合计金额："),
                               QStringLiteral("吊牌金额：")};
    const QList<QRectF> places{{0, 8, 190, 6}, {0, 1, 60, 6}, {64, 1, 60, 6}, {128, 1, 62, 6}};
    // Names, captions and places are matched by index alone, so all three lists change together.
    // The amount in capitals comes first in the lists but is printed on the lower row, across the
    // full width.
    for (int i = 0; i < FooterMemos().size(); ++i) {
        const QRectF r = places[i];
        sum.objects << RptTextObject(FooterMemos()[i] + QStringLiteral("Caption"), captions[i], {r.x(), r.y(), 22, 6})
                    << RptTextObject(FooterMemos()[i], QString(), {r.x() + 22, r.y(), r.width() - 22, 6});
    }
    return RptOnePageTemplate(title, {RptTitleBand(title, kFull), fields, rows, sum, RptPageNumberFooter()});
}

} // namespace

// The caller finds the memos by these names; a changed name or order also affects listForm's
// captions and places.
const QStringList& FooterMemos()
{
    static const QStringList memos{QStringLiteral("MEMOBigTotal"), QStringLiteral("MEMOQtyTotal"),
                                   QStringLiteral("MemoTotal"), QStringLiteral("MemoQuoteTotal")};
    return memos;
}

RptTemplate DetailTemplate()
{
    // Goods take 72 and numbers 50, which leaves 68 of the 190 for the sizes.
    return listForm(QStringLiteral("装箱单明细"),
                    lineColumns({text("货号", 26), text("款名", 32), text("颜色", 14)},
                                {number("数量", 14, 0), number("单价", 16, 2), number("金额", 20, 2)}));
}

RptTemplate SummaryTemplate()
{
    // Goods take 68 and numbers 46, which leaves 76 for the sizes. No price column here, since a
    // row sums several lines.
    return listForm(QStringLiteral("装箱单汇总"),
                    lineColumns({text("货号", 26), text("款名", 32), text("单位", 10)},
                                {number("件数", 12, 0), number("数量", 14, 0), number("金额", 20, 2)}));
}

RptTemplate MarkTemplate()
{
    RptBand mark = RptMakeBand(RptBandType::MasterData, QStringLiteral("Mark"), 120, BoxBillData::PrintDataset);
    mark.fixedHeight = true;  // one box mark a page, inside its border
    mark.objects << RptTextObject(QStringLiteral("Title"), QStringLiteral("箱  唛"), {0, 0, kFull, 14}, 22, true,
                                  kHCenter | kVCenter);
    const QStringList lines{QStringLiteral("箱号：[单号]"),         QStringLiteral("出货单号：[配货单号]"),
                            QStringLiteral("调出仓库：[调出仓库]"), QStringLiteral("调入仓库：[调入仓库]"),
                            QStringLiteral("件数：[件数|0]"),       QStringLiteral("数量：[数量|0]"),
                            QStringLiteral("金额：[金额|2]"),       QStringLiteral("日期：[填发日期]"),
                            QStringLiteral("备注：[备注]")};
    // Nine lines, 11 apart from y 18: the last starts at 106 and ends at 116, just inside the
    // frame of 118. A tenth would cross the border.
    for (int i = 0; i < lines.size(); ++i)
        mark.objects << RptTextObject(QStringLiteral("Line%1").arg(i + 1), lines[i], {10, 18.0 + 11 * i, kFull - 20, 10},
                                      16, i < 2, kVCenter);
    // A border, not an empty text: nothing can fill it over the lines.
    RptObject frame;
    frame.kind = RptObjectKind::Frame;
    frame.name = QStringLiteral("Frame");
    frame.rect = {0, 0, kFull, 118};
    mark.objects.prepend(frame);
    return RptOnePageTemplate(QStringLiteral("箱唛"), {mark});
}

} // namespace BoxBillPrints
