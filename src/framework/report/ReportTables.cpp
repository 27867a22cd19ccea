#include "ReportTables.h"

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
    double x = 0;
    int n = 1;
    for (const RptTableColumn& c : columns) {
        RptObject head = RptTextObject(headPrefix + QString::number(n), c.title, {x, 0, c.width, header.height}, 9, true,
                                       hcenter | vcenter);
        head.frames = FrameAll;
        header.objects << head;
        RptObject cell = RptTextObject(cellPrefix + QString::number(n), c.expr, {x, 0, c.width, rows.height}, 9, false,
                                       (c.number ? right : left) | vcenter);
        cell.frames = FrameAll;
        rows.objects << cell;
        x += c.width;
        ++n;
    }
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
