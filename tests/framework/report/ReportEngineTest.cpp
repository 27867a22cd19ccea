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
// A text that does not fit its cell is never cut at the rule: where the band
// can grow it wraps whole inside its cell; a number prints smaller; where the
// band's height is fixed it prints smaller and, at the least size, ends with
// "…". Each line printed stays inside its cell.
TEST(ReportEngine, ATextWiderThanItsCellWrapsOrShrinksNeverCut)
{
    const QString longName = QStringLiteral("女士羊绒混纺双面呢大衣中长款加厚保暖修身翻领系带外套秋冬新款");
    struct Case {
        QString text;
        double width, height;
        bool framed, fixed;
        bool wraps, smaller, marked;  // more than one line, a smaller font, ends with "…"
    };
    const Case cases[] = {
        {QStringLiteral("样品AB12"), 12, 6, true, false, true, false, false},   // wraps in its framed cell
        {QStringLiteral("黑色"), 12, 6, true, false, false, false, false},      // fits: unchanged
        {QStringLiteral("样品AB12"), 12, 6, false, false, true, false, false},  // no rule, still its box
        {QStringLiteral("KKV2026AW-COAT-BLK-XL"), 20, 6, true, false, true, false, false},
        {QStringLiteral("123456.78"), 10, 6, false, false, false, true, false}, // a number shrinks
        {longName, 56, 3.6, false, true, false, true, false},  // a label's line: smaller, whole
        {longName, 30, 4, false, true, false, true, true},   // too long even at the least size
        {longName, 30, 12, true, true, true, true, false},   // a fixed cell of three lines holds it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.width));
        RptObject o = text("Cell", c.text, {0, 0, c.width, c.height});
        o.frames = c.framed ? FrameAll : 0;
        RptObject beside = text("Beside", QStringLiteral("1"), {c.width, 0, 10, c.height});
        beside.frames = FrameAll;
        RptObject below = text("Below", QStringLiteral("下"), {0, c.height, 10, 5});
        RptTemplate t;
        RptPage p;
        RptBand b = band(RptBandType::ReportTitle, "Title", c.height + 5, {o, beside, below});
        b.fixedHeight = c.fixed;
        p.bands << b;
        t.pages << p;
        const RptDocument doc = RptReport(t).prepare();
        ASSERT_EQ(doc.pages.size(), 1);
        ASSERT_EQ(doc.pages[0].items.size(), 3);
        const RptItem& cell = doc.pages[0].items[0];
        const RptObject& printed = cell.object;
        const QStringList lines = printed.text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size() > 1, c.wraps) << printed.text.toStdString();
        EXPECT_EQ(printed.font.pointSize < o.font.pointSize, c.smaller);
        EXPECT_EQ(printed.text.endsWith(QStringLiteral("…")), c.marked) << printed.text.toStdString();
        if (!c.marked)
            EXPECT_EQ(QString(printed.text).remove(QLatin1Char('\n')), c.text);
        const double room = c.width - (c.framed ? 2 * RptFramedTextInsetMm : 0);
        for (const QString& line : lines)
            EXPECT_LE(RptTextWidthMm(printed.font, line), room + 1e-6) << line.toStdString();
        if (lines.size() > 1)
            EXPECT_LE(RptTextLinesHeightMm(printed.font, lines), cell.rect.height() + 1e-6);
        // The row grows as one: the cell beside it as high, what lies below moved down.
        const RptItem& besideItem = doc.pages[0].items[1];
        const RptItem& belowItem = doc.pages[0].items[2];
        EXPECT_DOUBLE_EQ(besideItem.rect.height(), cell.rect.height());
        EXPECT_NEAR(belowItem.rect.top(), cell.rect.bottom(), 1e-9);
        if (c.fixed)
            EXPECT_DOUBLE_EQ(cell.rect.height(), c.height);
    }

    // Two names that differ only at their end never print alike on a label.
    QStringList printed;
    for (const QString& name : {longName, QString(longName).replace(QStringLiteral("新款"), QStringLiteral("旧款"))}) {
        RptTemplate t;
        RptPage p;
        RptBand b = band(RptBandType::ReportTitle, "Label", 5, {text("Name", name, {0, 0, 56, 5})});
        b.fixedHeight = true;
        p.bands << b;
        t.pages << p;
        printed << RptReport(t).prepare().texts().join(QString());
    }
    EXPECT_NE(printed[0], printed[1]);
}

// Rows that grow with their texts still break pages where they should: no
// row runs into the footer or past the page, every row prints once and
// whole, and the totals follow the last row.
TEST(ReportEngine, GrownRowsBreakPagesAndKeepTheirTotals)
{
    auto data = std::make_shared<RptTableDataset>(QStringList{"Code", "Name", "Total"});
    for (int i = 1; i <= 40; ++i)
        data->appendRow({QStringLiteral("KKV2026AW-COAT-BLK-%1").arg(i), QStringLiteral("女士羊绒混纺双面呢大衣中长款加厚保暖修身翻领系带外套%1").arg(i),
                         QStringLiteral("%1.50").arg(i)});
    RptTemplate t;
    RptPage p;
    p.height = 120;
    RptObject code = text("Code", "[Code]", {0, 0, 20, 6});
    RptObject name = text("Name", "[Name]", {20, 0, 30, 6});
    RptObject total = text("Total", "[Total|2]", {50, 0, 20, 6});
    for (RptObject* o : {&code, &name, &total})
        o->frames = FrameAll;
    p.bands << band(RptBandType::MasterData, "Rows", 6, {code, name, total}, "Query1");
    p.bands << band(RptBandType::Summary, "Sum", 6, {text("SumText", "合计 [SUM(Total)|2]")});
    p.bands << band(RptBandType::PageFooter, "Foot", 6, {text("PageText", "第[PAGE#]页")});
    t.pages << p;
    RptReport report(t);
    report.setDataset("Query1", data);
    const RptDocument doc = report.prepare();
    ASSERT_GT(doc.pages.size(), 3);
    const double bottom = p.height - p.bottomMargin - 6;
    QStringList names;
    for (const RptPreparedPage& page : doc.pages)
        for (const RptItem& item : page.items) {
            if (item.object.name == "PageText")
                continue;
            EXPECT_LE(item.rect.bottom(), bottom + 1e-6) << item.object.text.toStdString();
            if (item.object.name == "Name")
                names << QString(item.object.text).remove(QLatin1Char('\n'));
        }
    ASSERT_EQ(names.size(), 40);
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(names[i - 1], QStringLiteral("女士羊绒混纺双面呢大衣中长款加厚保暖修身翻领系带外套%1").arg(i));
    const QList<RptItem>& last = doc.pages.last().items;
    EXPECT_TRUE(std::any_of(last.cbegin(), last.cend(),
                            [](const RptItem& i) { return i.object.text == QStringLiteral("合计 840.00"); }));
}
