/*
 * Builds a one-page report template in memory. Text objects fill three bands, which are put on the
 * page in print order, and the finished page goes into the returned template.
 */
#include "BillBatchTemplate.h"

namespace {

// Every object starts at the top of its band and is 6 high, so a band needs at least that height.
RptObject text(const QString& name, double x, double w, const QString& content, bool bold = false)
{
    RptObject o;
    o.name = name;
    o.rect = QRectF(x, 0, w, 6);
    o.text = content;
    o.font.bold = bold;
    return o;
}

} // namespace

RptTemplate BillBatchTemplate(const QString& title, const QString& groupExpr, const QString& billHeader,
                              const QList<BatchLineColumn>& lineColumns)
{
    RptBand titleBand;
    titleBand.type = RptBandType::ReportTitle;
    titleBand.name = QStringLiteral("Title");
    titleBand.height = 10;
    titleBand.objects << text(QStringLiteral("Memo1"), 0, 190, title, true);
    RptBand group;
    group.type = RptBandType::GroupHeader;
    group.name = QStringLiteral("Bill");
    group.groupExpr = groupExpr;
    group.height = 7;
    group.objects << text(QStringLiteral("Memo2"), 0, 190, billHeader, true);
    RptBand lines;
    lines.type = RptBandType::MasterData;
    lines.name = QStringLiteral("Lines");
    lines.dataset = QStringLiteral("Query1");
    lines.height = 6;
    double x = 0;
    // Memo1 and Memo2 are taken above, so two columns become Memo3 and Memo4.
    int memo = 3;
    for (const BatchLineColumn& c : lineColumns) {
        lines.objects << text(QStringLiteral("Memo%1").arg(memo++), x, c.Width, c.Text);
        // Widths 30 and 50 give x = 0 and 30.
        x += c.Width;
    }
    RptPage page;
    page.bands << titleBand << group << lines;
    RptTemplate t;
    t.title = title;
    t.pages << page;
    return t;
}
