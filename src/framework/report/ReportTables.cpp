/*
 * Builds the bands, columns and pages that built-in report layouts are put together from. Columns
 * made by RptFieldColumn or RptNumberColumn may first be narrowed by RptFitColumns;
 * RptAddTableColumns then turns them into framed title and cell objects in two bands, and
 * RptOnePageTemplate wraps finished bands into a template. Bracketed expressions are only written
 * here as text and not evaluated. Lengths are in mm, font sizes in points, and nothing is kept
 * between calls.
 */
#include "ReportTables.h"

#include "ReportEngine.h"

#include <algorithm>

RptBand RptMakeBand(RptBandType type, const QString& name, double height, const QString& dataset)
{
    RptBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.dataset = dataset;
    return b;
}

RptTableColumn RptFieldColumn(const QString& field, double width)
{
    return {field, QLatin1Char('[') + field + QLatin1Char(']'), width, false};
}

RptTableColumn RptNumberColumn(const QString& field, double width, int decimals)
{
    // Field "Qty" with 2 decimals gives the expression "[Qty|2]", while the title stays the plain
    // "Qty".
    return {field, QStringLiteral("[%1|%2]").arg(field).arg(decimals), width, true};
}

void RptAddTableColumns(RptBand& header, RptBand& rows, const QList<RptTableColumn>& columns,
                        const QString& headPrefix, const QString& cellPrefix)
{
    // The titles take the header band's height as it is now, so set that height before adding
    // columns.
    RptAddTableColumns(header, rows, columns, headPrefix, cellPrefix, 0, header.height);
}

void RptAddTableColumns(RptBand& header, RptBand& rows, const QList<RptTableColumn>& columns,
                        const QString& headPrefix, const QString& cellPrefix, double titleTop, double titleHeight)
{
    // The values of Qt::AlignLeft, AlignRight, AlignHCenter and AlignVCenter.
    constexpr int left = 0x0001, right = 0x0002, hcenter = 0x0004, vcenter = 0x0080;
    // The padding is the inset on both sides, 2 * 0.5 = 1 mm, so a 20 mm column has 19 mm for its
    // title.
    constexpr double fontSize = 9, leastFont = 5, padding = 2 * RptFramedTextInsetMm;
    double x = 0;
    int n = 1;
    for (const RptTableColumn& c : columns) {
        // The title starts at 9 points and drops by half a point until it fits the column less the
        // padding. It stops at 5 points even if it is still too wide.
        RptObject head = RptTextObject(headPrefix + QString::number(n), c.title, {x, titleTop, c.width, titleHeight},
                                       fontSize, true, hcenter | vcenter);
        // A title of an expression is only known when it prints.
        if (!c.title.contains(QLatin1Char('[')))
            while (head.font.pointSize > leastFont && RptTextWidthMm(head.font, c.title) > c.width - padding)
                head.font.pointSize -= 0.5;
        head.frames = FrameAll;
        header.objects << head;
        // A number cell takes the size its title ended with, a text cell stays at 9 points. The
        // cell height is copied from the rows band here, so a later change of the band's height
        // does not reach it.
        RptObject cell = RptTextObject(cellPrefix + QString::number(n), c.expr, {x, 0, c.width, rows.height},
                                       c.number ? head.font.pointSize : fontSize, false,
                                       (c.number ? right : left) | vcenter);
        cell.frames = FrameAll;
        rows.objects << cell;
        // Columns join without a gap, and x is not checked against the page. A list that may be
        // too wide has to pass through RptFitColumns first.
        x += c.width;
        ++n;
    }
}

QList<RptTableColumn> RptFitColumns(QList<RptTableColumn> columns, double width)
{
    double texts = 0, numbers = 0;
    for (const RptTableColumn& c : columns)
        (c.number ? numbers : texts) += c.width;
    // The width that has to go. The small tolerance below keeps rounding in the sums from
    // narrowing columns that already fit.
    const double over = texts + numbers - width;
    if (over <= 1e-9)
        return columns;
    // Texts keep at least a third of their width. The widest give way first,
    // down to one width for all that give, so a narrow column (a colour, a
    // unit) is not squeezed below what its words need while wide ones have room.
    const double fromTexts = std::min(over, texts * 2 / 3);
    QList<double> widths;
    for (const RptTableColumn& c : columns)
        if (!c.number)
            widths << c.width;
    std::sort(widths.begin(), widths.end(), std::greater<double>());
    double level = 0, wider = 0;
    // Lowers the k + 1 widest texts to one common level until that level is no longer below the
    // next width. Texts 60, 40, 10 and numbers 40 in a width of 100 must lose 50: the first alone
    // would fall to 10, below 40, so the first two share (100 - 50) / 2 = 25. The result 25, 25,
    // 10 and 40 makes 100.
    for (int k = 0; k < widths.size(); ++k) {
        wider += widths[k];
        level = (wider - fromTexts) / (k + 1);
        // The size is tested first because widths[k + 1] does not exist for the last column.
        if (k + 1 == widths.size() || level >= widths[k + 1])
            break;
    }
    // The numbers share what the texts could not give, in proportion. A text of 30 and numbers of
    // 90 in a width of 80 must lose 40: the text gives 20, the numbers are scaled by 70 / 90. The
    // scale stops at 0 when the width is below a third of the texts.
    const double numberScale = numbers > 0 ? std::max(0.0, numbers - (over - fromTexts)) / numbers : 1;
    for (RptTableColumn& c : columns)
        c.width = c.number ? c.width * numberScale : std::min(c.width, level);
    return columns;
}

RptBand RptTitleBand(const QString& title, double width, double height)
{
    constexpr int hcenter = 0x0004, vcenter = 0x0080;
    RptBand band = RptMakeBand(RptBandType::ReportTitle, QStringLiteral("Title"), height);
    // The title is 10 mm high whatever the band's height, so the default band of 12 leaves 2 mm
    // below it.
    band.objects << RptTextObject(QStringLiteral("Title"), title, {0, 0, width, 10}, 16, true, hcenter | vcenter);
    return band;
}

QList<RptObject> RptBillFieldRows(const QString& dataset, const QList<RptBillField>& fields, double top)
{
    QList<RptObject> objects;
    for (int i = 0; i < fields.size(); ++i) {
        const RptBillField& f = fields.at(i);
        // Columns start at 0, 64 and 128 mm, and the last ends at 190, the print width of the
        // default page. Field i = 4 lands at x = 64, y = top + 6, since i / 3 is an integer
        // division.
        objects << RptTextObject(QString::fromLatin1(f.name),
                                 QString::fromUtf8(f.label) +
                                     QStringLiteral("：[%1.%2]").arg(dataset, QString::fromUtf8(f.column)),
                                 {64.0 * (i % 3), top + 6.0 * (i / 3), 62, 5});
    }
    return objects;
}

RptBand RptPageNumberFooter()
{
    RptBand footer = RptMakeBand(RptBandType::PageFooter, QStringLiteral("Footer"), 8);
    footer.objects << RptTextObject(QStringLiteral("PageNo"), QStringLiteral("[PAGE#]/[TOTALPAGES]"), {0, 1, 40, 6});
    return footer;
}

RptBand RptPageNumberDateFooter(double width)
{
    constexpr int right = 0x0002, vcenter = 0x0080;
    RptBand footer = RptPageNumberFooter();
    // The page number takes the first 40 mm and the date the last 60, so they overlap when width
    // is under 100.
    footer.objects << RptTextObject(QStringLiteral("PrintDate"), QStringLiteral("打印日期：[DATE]"),
                                    {width - 60, 1, 60, 6}, 9, false, right | vcenter);
    return footer;
}

RptPage RptA4Across()
{
    RptPage page;
    // The sides are given already swapped, as the landscape flag does not turn them. With the
    // default margins RptPrintWidth gives 277.
    page.width = 297;
    page.height = 210;
    page.landscape = true;
    return page;
}

double RptPrintWidth(const RptPage& page)
{
    return page.width - page.leftMargin - page.rightMargin;
}

RptTemplate RptOnePageTemplate(const QString& title, const QList<RptBand>& bands)
{
    return RptOnePageTemplate(title, bands, RptPage());
}

RptTemplate RptOnePageTemplate(const QString& title, const QList<RptBand>& bands, RptPage page)
{
    // The page is a copy, so the caller's page keeps its own bands.
    page.bands = bands;
    RptTemplate t;
    t.title = title;
    t.pages << page;
    return t;
}
