// Layout, expressions and output of report templates, without a screen.

#include "Globals.h"
#include "Report.h"
#include "ReportBarcode.h"
#include "ReportTables.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RptObject text(const QString& name, const QString& t, QRectF r = {0, 0, 60, 6})
{
    RptObject o;
    o.name = name;
    o.text = t;
    o.rect = r;
    o.font.family = QStringLiteral("WenQuanYi Micro Hei");
    return o;
}

RptBand band(RptBandType type, const QString& name, double height, QList<RptObject> objects,
             const QString& dataset = {})
{
    RptBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = objects;
    b.dataset = dataset;
    return b;
}

std::shared_ptr<RptTableDataset> goods(int rows)
{
    auto t = std::make_shared<RptTableDataset>(QStringList{"Code", "Name", "Qty", "Total"});
    for (int i = 1; i <= rows; ++i)
        t->appendRow({QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(i), i,
                      QStringLiteral("%1.25").arg(i)});
    return t;
}

RptTemplate listTemplate(double pageHeight = 297)
{
    RptTemplate t;
    RptPage p;
    p.height = pageHeight;
    p.bands << band(RptBandType::ReportTitle, "Title", 10, {text("TitleText", "销售清单")});
    p.bands << band(RptBandType::MasterHeader, "Head", 6, {text("HeadText", "编码 名称")});
    p.bands << band(RptBandType::MasterData, "Rows", 6,
                    {text("RowText", "[Code] [Query1.\"Name\"] [Qty]")}, "Query1");
    p.bands << band(RptBandType::Summary, "Sum", 6, {text("SumText", "合计 [SUM(Total)|2] 共[COUNT]行")});
    p.bands << band(RptBandType::PageFooter, "Foot", 6, {text("PageText", "第[PAGE#]页/共[TOTALPAGES]页")});
    t.pages << p;
    return t;
}

QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ReportEngine, MasterRowsAndNamedMemoReachThePdf)
{
    RptTemplate t = listTemplate();
    t.pages[0].bands[0].objects << text("MEMO26", "", {80, 0, 60, 6});
    RptReport report(t);
    report.setDataset("Query1", goods(3));
    ASSERT_TRUE(report.setMemo("memo26", QStringLiteral("收银员：张三")));
    EXPECT_FALSE(report.setMemo("MEMO99", "x"));  // a template without it prints unchanged

    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    QString error;
    ASSERT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
    const QString out = pdfText(pdf);
    const qsizetype a = out.indexOf("G001 货品1 1"), b = out.indexOf("G002 货品2 2"), c = out.indexOf("G003 货品3 3");
    EXPECT_GE(a, 0) << out.toStdString();
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_TRUE(out.contains(QStringLiteral("收银员：张三"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("合计 6.75 共3行")));
}

TEST(ReportEngine, ExpressionsEvaluate)
{
    auto data = goods(4);
    struct Case { QString expr; QString expected; };
    const QList<Case> cases = {
        {"[Name]", "货品1"},
        {"[Query1.Code]", "G001"},
        {"[Query1.\"Total\"|2]", "1.25"},
        {"[SUM(Qty)]", "1"},               // running: the first row only
        {"[SUM(Other.Amount)|2]", "30.50"},  // another dataset sums all of its rows
        // A field the rows do not give prints empty, never its expression.
        {"[Nope] [", " ["},
        {"<[Size6|0]>", "<>"},
        {"<[SUM(Size6)|0]>", "<>"},
        {"<[Other.Nope]>", "<>"},
        {"[PAGE#]", "1"},
    };
    auto other = std::make_shared<RptTableDataset>(QStringList{"Amount"});
    other->appendRow({QStringLiteral("10.5")});
    other->appendRow({20});
    for (const Case& c : cases) {
        RptTemplate t;
        RptPage p;
        p.bands << band(RptBandType::MasterData, "Rows", 6, {text("T", c.expr)}, "Query1");
        t.pages << p;
        RptEngine e(t);
        e.addDataset("Query1", data);
        e.addDataset("Other", other);
        const RptDocument doc = e.prepare();
        ASSERT_FALSE(doc.texts().isEmpty()) << c.expr.toStdString();
        EXPECT_EQ(doc.texts().first(), c.expected) << c.expr.toStdString();
    }
}

// A report's own field named Count (a member's number of purchases) prints
// that field on its lines and sums it on the total line; [COUNT] stays the
// row count where the rows have no such field.
TEST(ReportEngine, AFieldNamedCountIsTheFieldOnLinesAndTotals)
{
    RptTemplate t;
    RptPage p;
    p.bands << band(RptBandType::MasterData, "Rows", 6, {text("Row", "[Code]:[Count|0]")}, "Query1");
    p.bands << band(RptBandType::Summary, "Sum", 6, {text("Sum", "[SUM(Count)|0]/[SUM(Qty)|0]")});
    t.pages << p;
    auto rows = std::make_shared<RptTableDataset>(QStringList{"Code", "Qty", "Count"});
    rows->appendRow({"V1", 5, 2});
    rows->appendRow({"V2", 1, 1});
    rows->appendRow({"V3", 2, 4});
    RptEngine e(t);
    e.addDataset("Query1", rows);
    EXPECT_EQ(e.prepare().texts(), (QStringList{"V1:2", "V2:1", "V3:4", "7/8"}));
}

TEST(ReportEngine, PaginationRepeatsHeadersAndNumbersPages)
{
    // 60 mm page: 10 mm margins top and bottom, footer 6 -> 34 mm for bands.
    RptTemplate t = listTemplate(60);
    RptReport r(t);
    r.setDataset("Query1", goods(10));
    const RptDocument doc = r.prepare();
    ASSERT_GT(doc.pages.size(), 2);
    const QString total = QString::number(doc.pages.size());
    int rows = 0;
    for (int i = 0; i < doc.pages.size(); ++i) {
        QStringList texts;
        for (const RptItem& it : doc.pages[i].items) {
            texts << it.object.text;
            EXPECT_LE(it.rect.bottom(), 60 - 10 + 1e-6);  // nothing runs into the bottom margin
        }
        EXPECT_TRUE(texts.contains("编码 名称")) << i;
        EXPECT_TRUE(texts.contains(QStringLiteral("第%1页/共%2页").arg(i + 1).arg(total)));
        EXPECT_EQ(texts.count("销售清单"), i == 0 ? 1 : 0);
        for (const QString& s : texts)
            rows += s.startsWith("G0");
    }
    EXPECT_EQ(rows, 10);
}

TEST(ReportEngine, GroupsSumTheirOwnRowsAndDetailsFollowTheirMaster)
{
    auto lines = std::make_shared<RptTableDataset>(QStringList{"Bill", "Qty"});
    lines->appendRow({"A", 1});
    lines->appendRow({"A", 2});
    lines->appendRow({"B", 5});
    auto pays = std::make_shared<RptTableDataset>(QStringList{"Bill", "PayType"});
    pays->appendRow({"B", QStringLiteral("现金")});
    pays->appendRow({"A", QStringLiteral("刷卡")});
    RptTemplate t;
    RptPage p;
    RptBand gh = band(RptBandType::GroupHeader, "GH", 5, {text("g", "组[Bill]")});
    gh.groupExpr = "[Bill]";
    p.bands << gh;
    p.bands << band(RptBandType::MasterData, "M", 5, {text("m", "行[Qty]")}, "Lines");
    RptBand d = band(RptBandType::DetailData, "D", 5, {text("d", "付[PayType]")}, "Pays");
    d.masterField = "Bill";
    d.linkField = "Bill";
    p.bands << d;
    p.bands << band(RptBandType::GroupFooter, "GF", 5, {text("f", "小计[SUM(Qty)]")});
    t.pages << p;
    RptEngine e(t);
    e.addDataset("Lines", lines);
    e.addDataset("Pays", pays);
    EXPECT_EQ(e.prepare().texts(), (QStringList{"组A", "行1", "付刷卡", "行2", "付刷卡", "小计3", "组B", "行5",
                                                "付现金", "小计5"}));
}

TEST(ReportEngine, BarcodesDrawOrRefuse)
{
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QString error;
    EXPECT_TRUE(RptDrawBarcode(p, QRectF(10, 10, 380, 150), "CODE128", "690123456789", true, QFont(), &error));
    EXPECT_TRUE(RptDrawBarcode(p, QRectF(10, 10, 100, 100), "QRCODE", QStringLiteral("货品"), false, QFont()));
    EXPECT_FALSE(RptDrawBarcode(p, QRectF(10, 10, 100, 100), "EAN13", "ABC", true, QFont(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(RptDrawBarcode(p, QRectF(10, 10, 100, 100), "NOSUCH", "1", true, QFont()));
    p.end();
    EXPECT_EQ(img.pixelColor(200, 40).lightness() < 255 || img.pixelColor(201, 40).lightness() < 255
                  || img.pixelColor(202, 40).lightness() < 255,
              true);
}

// The fields a print withholds read empty in every dataset of the report,
// whenever the dataset was set; a print for the screen or the printer that was
// never told what its window withholds shows no price at all to a user who is
// no super user.
TEST(ReportEngine, WithheldFieldsReadEmptyInEveryDataset)
{
    RptTemplate t;
    RptPage p;
    p.bands << band(RptBandType::ReportTitle, "Title", 8, {text("Head", "单据[Head.\"Total\"]", {0, 0, 120, 6})}, "Head");
    p.bands << band(RptBandType::MasterData, "Rows", 6,
                    {text("Row", "[Code]/[Price]/[CostPrice]/[Discount]", {0, 0, 120, 6})}, "Lines");
    t.pages << p;
    auto lines = std::make_shared<RptTableDataset>(QStringList{"Code", "Price", "costprice", "Discount"});
    lines->appendRow({"A1", "12.5", "7.25", "90"});
    auto head = std::make_shared<RptTableDataset>(QStringList{"Total"});
    head->appendRow({"99.5"});
    auto textOf = [](const RptDocument& d) { return d.texts().join(QLatin1Char('|')); };

    const bool superUser = gLogin.IsSuperUser;
    struct Case {
        const char* name;
        bool told, tellFirst, superUser;
        QStringList withheld;
        const char* rows;
        const char* total;
    };
    const Case cases[] = {
        {"told before the datasets", true, true, false, {"Total", "Price"}, "A1//7.25/90", "单据"},
        {"told after the datasets", true, false, false, {"COSTPRICE"}, "A1/12.5//90", "单据99.5"},
        {"told nothing is withheld", true, false, false, {}, "A1/12.5/7.25/90", "单据99.5"},
        {"untold, no super user", false, false, false, {}, "A1///", "单据"},
        {"untold, super user", false, false, true, {}, "A1/12.5/7.25/90", "单据99.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLogin.IsSuperUser = c.superUser;
        RptReport report(t);
        if (c.told && c.tellFirst)
            report.setWithheldFields(c.withheld);
        report.setDataset("Lines", lines);
        report.setDataset("Head", head);
        if (c.told && !c.tellFirst)
            report.setWithheldFields(c.withheld);
        const QString shown = textOf(RptPrepareForUser(report));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.rows))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.total) + QLatin1Char('|')) ||
                    shown.endsWith(QString::fromUtf8(c.total)))
            << shown.toStdString();
        // The engine alone (the data a test or an export reads) takes what it was told.
        if (!c.told)
            EXPECT_TRUE(textOf(report.prepare()).contains("A1/12.5/7.25/90"));
    }
    gLogin.IsSuperUser = superUser;
}

// The memos a window fills with a total, and the fields that would tell a
// withheld one again (the allowance beside the amount), print empty with it.
TEST(ReportEngine, TotalsInMemosAndFieldsTellingAWithheldOneReadEmpty)
{
    RptTemplate t;
    RptPage p;
    p.bands << band(RptBandType::MasterData, "Rows", 6,
                    {text("Row", "[Code]/[QuoteTotal1]/[折扣]/[SumCostTotal]", {0, 0, 120, 6})}, "Lines");
    p.bands << band(RptBandType::Summary, "Sum", 6,
                    {text("MemoTotal", {}, {0, 0, 20, 6}), text("MEMOBigTotal", {}, {20, 0, 40, 6}),
                     text("MemoQuoteTotal", {}, {60, 0, 20, 6}), text("CalcMemo11", {}, {80, 0, 20, 6}),
                     text("MemoQty", {}, {100, 0, 20, 6})});
    t.pages << p;
    auto lines = std::make_shared<RptTableDataset>(QStringList{"Code", "QuoteTotal1", "折扣", "SumCostTotal"});
    lines->appendRow({"A1", "3.5", "90", "7.25"});

    const bool superUser = gLogin.IsSuperUser;
    struct Case {
        const char* name;
        bool told, superUser;
        QStringList withheld;
        const char* printed;  // the texts printed, empty ones left out
    };
    const Case cases[] = {
        {"the amount withheld", true, false, {"Total"}, "A1//90/7.25|88.00|2"},
        {"discount, cost and tag amount withheld", true, false, {"Discount", "COSTTOTAL", "QuoteTotal"},
         "A1/3.5//|99.00|玖拾玖元整|99.00|2"},
        {"nothing withheld", true, false, {}, "A1/3.5/90/7.25|99.00|玖拾玖元整|88.00|99.00|2"},
        {"untold, no super user", false, false, {}, "A1///|2"},
        {"untold, super user", false, true, {}, "A1/3.5/90/7.25|99.00|玖拾玖元整|88.00|99.00|2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLogin.IsSuperUser = c.superUser;
        RptReport report(t);
        report.setDataset("Lines", lines);
        report.setMemo("MemoTotal", "99.00");
        report.setMemo("MEMOBigTotal", QStringLiteral("玖拾玖元整"));
        report.setMemo("MemoQuoteTotal", "88.00");
        report.setMemo("CalcMemo11", "99.00", "Total");
        report.setMemo("MemoQty", "2");
        if (c.told)
            report.setWithheldFields(c.withheld);
        EXPECT_EQ(RptPrepareForUser(report).texts().join(QLatin1Char('|')), QString::fromUtf8(c.printed));
    }
    // A memo told its field keeps to that field, whatever its usual name says.
    RptReport report(t);
    report.setMemo("MEMOBigTotal", QStringLiteral("玖拾玖元整"), "RetailTotal");
    report.setWithheldFields({"Total"});
    EXPECT_TRUE(report.prepare().texts().contains(QStringLiteral("玖拾玖元整")));
    report.setWithheldFields({"RetailTotal"});
    EXPECT_FALSE(report.prepare().texts().contains(QStringLiteral("玖拾玖元整")));
    gLogin.IsSuperUser = superUser;
}

// The rights withhold a field by the kind its dataset declares, whatever it
// is called: costs, a margin that gives the cost away, retail and tag
// amounts. The total of a withheld column is withheld with it.
TEST(ReportEngine, FieldsAreWithheldByTheKindTheirDatasetDeclares)
{
    RptTemplate t;
    RptPage p;
    p.bands << band(RptBandType::MasterData, "Rows", 6,
                    {text("Row", "[Code]/[OldCostTotal|2]/[Rate|2]/[ChkRetailTotal|2]/[LossQuoteTotal|2]/[Qty|0]",
                          {0, 0, 150, 6})},
                    "Lines");
    p.bands << band(RptBandType::Summary, "Sum", 6,
                    {text("Sum", "[SUM(OldCostTotal)|2]/[SUM(ChkRetailTotal)|2]/[SUM(LossQuoteTotal)|2]/[SUM(Qty)|0]",
                          {0, 0, 150, 6})});
    t.pages << p;
    auto lines = std::make_shared<RptTableDataset>(
        QStringList{"Code", "OldCostTotal", "Rate", "ChkRetailTotal", "LossQuoteTotal", "Qty"});
    lines->setPriceKinds({{PriceKind::Cost, {"OldCostTotal", "rate"}},
                          {PriceKind::Retail, {"ChkRetailTotal"}},
                          {PriceKind::Quote, {"LossQuoteTotal"}}});
    lines->appendRow({"A1", "7.5", "40", "12", "-3", 2});

    const bool superUser = gLogin.IsSuperUser;
    struct Case {
        const char* name;
        bool told;
        QStringList withheld;
        const char* printed;
    };
    const Case cases[] = {
        {"without the cost", true, {"CostPrice", "CostTotal"}, "A1///12.00/-3.00/2|/12.00/-3.00/2"},
        {"without retail and tag prices", true, {"RetailPrice", "QuotePrice"}, "A1/7.50/40.00///2|7.50///2"},
        {"with every price", true, {}, "A1/7.50/40.00/12.00/-3.00/2|7.50/12.00/-3.00/2"},
        {"untold, no super user", false, {}, "A1/////2|///2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLogin.IsSuperUser = false;
        RptReport report(t);
        report.setDataset("Lines", lines);
        if (c.told)
            report.setWithheldFields(c.withheld);
        EXPECT_EQ(RptPrepareForUser(report).texts().join(QLatin1Char('|')), QString::fromUtf8(c.printed));
    }
    gLogin.IsSuperUser = superUser;
}

// A text wider than its framed cell prints smaller, down to a least size,
// rather than run over the rule into the next cell; an unframed text keeps
// its size unless it is a number.
TEST(ReportEngine, ATextWiderThanItsFramedCellPrintsSmaller)
{
    struct Case {
        const char* text;
        double width;
        bool framed;
        bool wrap;
        bool smaller;
    };
    const Case cases[] = {
        {"样品AB12", 12, true, false, true},   // a word in a narrow cell
        {"黑色", 12, true, false, false},          // fits: unchanged
        {"样品AB12", 12, false, false, false}, // no rule to keep off
        {"123456.78", 10, false, false, true},     // a number, framed or not
        {"样品AB12", 12, true, true, false},   // wrapped: its lines hold it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RptObject o = text("Cell", QString::fromUtf8(c.text), {0, 0, c.width, 6});
        o.frames = c.framed ? FrameAll : 0;
        o.wordWrap = c.wrap;
        RptTemplate t;
        RptPage p;
        p.bands << band(RptBandType::ReportTitle, "Title", 6, {o});
        t.pages << p;
        const RptDocument doc = RptReport(t).prepare();
        ASSERT_EQ(doc.pages.size(), 1);
        ASSERT_EQ(doc.pages[0].items.size(), 1);
        const RptObject& printed = doc.pages[0].items[0].object;
        EXPECT_EQ(printed.font.pointSize < o.font.pointSize, c.smaller);
        if (c.smaller && !c.wrap) {
            const double room = c.width - (c.framed ? 2 * RptFramedTextInsetMm : 0);
            EXPECT_LE(RptTextWidthMm(printed.font, printed.text), room + 1e-6);
        }
    }
}
