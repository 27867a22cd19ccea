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

void RptAddTableColumns(RptBand& header, RptBand& rows, const QList<RptTableColumn>& columns,
                        const QString& headPrefix, const QString& cellPrefix)
{
    constexpr int left = 0x0001, right = 0x0002, hcenter = 0x0004, vcenter = 0x0080;
    constexpr double fontSize = 9, leastFont = 5, padding = 0.6;
    double x = 0;
    int n = 1;
    for (const RptTableColumn& c : columns) {
        RptObject head = RptTextObject(headPrefix + QString::number(n), c.title, {x, 0, c.width, header.height},
                                       fontSize, true, hcenter | vcenter);
        // A title of an expression is only known when it prints.
        if (!c.title.contains(QLatin1Char('[')))
            while (head.font.pointSize > leastFont && RptTextWidthMm(head.font, c.title) > c.width - padding)
                head.font.pointSize -= 0.5;
        head.frames = FrameAll;
        header.objects << head;
        RptObject cell = RptTextObject(cellPrefix + QString::number(n), c.expr, {x, 0, c.width, rows.height},
                                       c.number ? head.font.pointSize : fontSize, false,
                                       (c.number ? right : left) | vcenter);
        cell.frames = FrameAll;
        rows.objects << cell;
        x += c.width;
        ++n;
    }
}

QList<RptTableColumn> RptFitColumns(QList<RptTableColumn> columns, double width)
{
    double texts = 0, numbers = 0;
    for (const RptTableColumn& c : columns)
        (c.number ? numbers : texts) += c.width;
    const double over = texts + numbers - width;
    if (over <= 1e-9)
        return columns;
    // Texts keep at least a third of their width.
    const double fromTexts = std::min(over, texts * 2 / 3);
    const double textScale = texts > 0 ? (texts - fromTexts) / texts : 1;
    const double numberScale = numbers > 0 ? std::max(0.0, numbers - (over - fromTexts)) / numbers : 1;
    for (RptTableColumn& c : columns)
        c.width *= c.number ? numberScale : textScale;
    return columns;
}

RptBand RptPageNumberFooter()
{
    RptBand footer = RptMakeBand(RptBandType::PageFooter, QStringLiteral("Footer"), 8);
    footer.objects << RptTextObject(QStringLiteral("PageNo"), QStringLiteral("[PAGE#]/[TOTALPAGES]"), {0, 1, 40, 6});
    return footer;
}

RptTemplate RptOnePageTemplate(const QString& title, const QList<RptBand>& bands)
{
    RptPage page;
    page.bands = bands;
    RptTemplate t;
    t.title = title;
    t.pages << page;
    return t;
}
