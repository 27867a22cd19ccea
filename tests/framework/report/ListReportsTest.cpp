// Run-time list, bill, tree and record reports and their page settings.

#include "Globals.h"
#include "ListReports.h"
#include "ReportEngine.h"
#include "ReportTables.h"
#include "MsgRecorder.h"
#include "PdfWords.h"
#include "Registry.h"

#include <QProcess>
#include <algorithm>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One printer of 600 dpi with A4 paper, installed for each test.
class ListReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function reads the member on every call, so a test can change printers halfway
        // through and the next lookup sees the new list.
        m_previous = SetPrinterCatalogue([this] { return printers; });
        SetCurrentPrinter({});
    }
    // The installed function holds a pointer to this fixture, so the previous one must be back
    // before the fixture is destroyed.
    void TearDown() override { SetPrinterCatalogue(m_previous); }
    QList<PrinterDesc> printers = {PrinterDesc{QStringLiteral("Office"), 600, {210, 297}}};

private:
    PrinterCatalogue m_previous;
};

// Page settings are stored under the report's name, so a fresh name keeps settings saved by one
// test away from the others. The counter is unique within one run only.
QString uniqueName()
{
    static int n = 0;
    return QStringLiteral("测试报表%1").arg(++n);
}

// The model owns its items and the caller owns the model. Tests pass the bare pointer on to
// RptGridSource, so the returned pointer has to stay alive while the report is prepared.
std::unique_ptr<QStandardItemModel> model(const QList<QStringList>& rows, const QStringList& header)
{
    auto m = std::make_unique<QStandardItemModel>(int(rows.size()), int(header.size()));
    m->setHorizontalHeaderLabels(header);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m->setItem(r, c, new QStandardItem(rows[r][c]));
    return m;
}

// Values come back untrimmed, so the blank that reports add behind a cell's text shows up in the
// expected rows.
QList<QStringList> tableRows(const RptTableDataset& t)
{
    QList<QStringList> out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t.fieldNames().size(); ++c)
            row << t.value(r, c).toString();
        out << row;
    }
    return out;
}

// Captions come in the order in which the band stores them. The report must be prepared first,
// since the band is used without a test for null.
QStringList headerCaptions(TBandReport& rpt)
{
    QStringList out;
    for (const RptObject& o : rpt.report().templ().findBandByName("ColHeaderBand1")->objects)
        if (o.kind == RptObjectKind::Text)
            out << o.text;
    return out;
}

} // namespace

TEST_F(ListReports, NarrowColumnsAreNeitherPrintedNorCopied)
{
    auto m = model({{"A1", "B1", "C1"}}, {"甲", "乙", "丙"});
    RptGridSource src;
    src.model = m.get();
    // The limit lies between 8 and 9 pixels: the first column is dropped and the second is
    // printed.
    src.columnWidths = {8, 9, 60};
    TfrmListRpt rpt;
    rpt.ReportName = uniqueName();
    ASSERT_TRUE(rpt.PrepareFromGrid(src, rmAllRows));
    EXPECT_EQ(headerCaptions(rpt), (QStringList{"乙", "丙"}));
    EXPECT_EQ(tableRows(rpt.table()), (QList<QStringList>{{"B1 ", "C1 "}}));
    // Column 0 at 7, the next 5 further than the previous right edge; the
    // 9 pixels of the grid's column widened for what it prints.
    const double mm = 25.4 / 96;
    // The numbers in the names count printed columns, not model columns: QRDBText0 holds "B1"
    // because the first column was dropped.
    const RptObject* cell0 = rpt.report().templ().findObject("QRDBText0");
    const RptObject* cell1 = rpt.report().templ().findObject("QRDBText1");
    ASSERT_TRUE(cell0 && cell1);
    EXPECT_NEAR(cell0->rect.x(), 7 * mm, 1e-6);
    EXPECT_GE(cell0->rect.width(), RptTextWidthMm(cell0->font, "B1"));
    EXPECT_NEAR(cell1->rect.x(), cell0->rect.right() + 5 * mm, 1e-6);
    EXPECT_NEAR(cell1->rect.width(), 60 * mm, 1e-6);
    // rightEdge() is in pixels of 1/96 inch, while the template's rectangles are in millimetres.
    EXPECT_NEAR(rpt.rightEdge() * mm, cell1->rect.right(), 1e-6);
}

// A layout moves a grid's columns: both the printed list and the template
// built from the grid follow the grid's order, not the model's.
TEST_F(ListReports, ColumnsPrintInTheGridsOrder)
{
    auto m = model({{"A1", "B1", "C1"}}, {"甲", "乙", "丙"});
    RptGridSource src;
    src.model = m.get();
    src.columnWidths = {60, 60, 60};
    // Position in the list is the place in the grid and the value is the model column, so model
    // column 2 is printed first.
    src.order = {2, 0, 1};
    TfrmListRpt rpt;
    rpt.ReportName = uniqueName();
    ASSERT_TRUE(rpt.PrepareFromGrid(src, rmAllRows));
    EXPECT_EQ(headerCaptions(rpt), (QStringList{"丙", "甲", "乙"}));
    EXPECT_EQ(tableRows(rpt.table()), (QList<QStringList>{{"C1 ", "A1 ", "B1 "}}));

    RptTemplate t;
    // Field names are given in model order, so "c" belongs to model column 2 and must move to the
    // front with it.
    ASSERT_TRUE(BuildGridTemplate(src, {"a", "b", "c"}, "qrydata", t));
    QList<const RptObject*> cells;
    for (const RptObject& o : t.pages[0].bands[1].objects)
        cells << &o;
    // What counts is the place on the paper, not the order in which the band stores its objects,
    // so the cells are sorted by their left edge.
    std::sort(cells.begin(), cells.end(), [](auto* x, auto* y) { return x->rect.x() < y->rect.x(); });
    QStringList texts;
    for (const RptObject* o : cells)
        texts << o->text;
    EXPECT_EQ(texts, (QStringList{"[qrydata.\"c\"]", "[qrydata.\"a\"]", "[qrydata.\"b\"]"}));
}

TEST_F(ListReports, RowModesPickRows)
{
    auto m = model({{"r0"}, {"r1"}, {"r2"}, {"r3"}, {""}}, {"行"});
    // With no selected rows the current row stands in for the selection. Once there are some, the
    // current row is ignored: with {0, 1, 3} selected and row 2 current, r2 is not printed. The
    // last model row has an empty cell and comes out as "备注:".
    struct Case { int mode; QList<int> selected; int current; QStringList expected; };
    const QList<Case> cases = {
        {rmAllRows, {}, 1, {"r0 ", "r1 ", "r2 ", "r3 ", "备注:"}},
        {rmUnselectedRows, {}, 1, {"r0 ", "r2 ", "r3 ", "备注:"}},   // single-row selection: all but the current
        {rmSelectedRows, {}, 2, {"r2 "}},
        {rmSelectedRows, {0, 1, 3}, 2, {"r0 ", "r1 ", "r3 "}},      // exactly the selected rows
        {rmUnselectedRows, {0, 1, 3}, 2, {"r2 ", "备注:"}},
    };
    for (const Case& c : cases) {
        RptGridSource src;
        src.model = m.get();
        src.selectedRows = c.selected;
        src.currentRow = c.current;
        TfrmListRpt rpt;
        rpt.ReportName = uniqueName();
        ASSERT_TRUE(rpt.PrepareFromGrid(src, c.mode));
        QStringList got;
        for (const QStringList& r : tableRows(rpt.table()))
            got << r.first();
        EXPECT_EQ(got, c.expected) << "mode " << c.mode;
    }
}

TEST_F(ListReports, TreeLeavesOutTheRootAndIndentsByLevel)
{
    QStandardItemModel tree;
    // Each parent takes ownership of the items appended to it, and the tree of the root, so
    // nothing is deleted by hand.
    auto* root = new QStandardItem("全部");
    auto* a = new QStandardItem("服装");
    a->appendRow(new QStandardItem("上衣"));
    root->appendRow(a);
    root->appendRow(new QStandardItem("鞋"));
    tree.appendRow(root);
    TfrmListRpt rpt;
    rpt.ReportName = uniqueName();
    ASSERT_TRUE(rpt.PrepareFromTreeView(&tree));
    // Rows come parent first, then its children. Each level below the root adds four blanks: "服装"
    // gets 4 and "上衣" gets 8.
    EXPECT_EQ(tableRows(rpt.table()), (QList<QStringList>{{"    服装"}, {"        上衣"}, {"    鞋"}}));
    EXPECT_EQ(headerCaptions(rpt), QStringList{rpt.ReportName});
}

TEST_F(ListReports, ListViewKeepsOrderAndDuplicatesAndStopsAtAnEmptyCaption)
{
    auto m = model({{"B", "1"}, {"A", "2"}, {"B", "3"}, {" ", "4"}, {"C", "5"}}, {"编码", "数量"});
    RptGridSource src;
    src.model = m.get();
    src.columnWidths = {60, 5};  // list views print every column
    TfrmListRpt rpt;
    rpt.ReportName = uniqueName();
    ASSERT_TRUE(rpt.PrepareFromListView(src));
    // The blank caption in row 4 prints as "备注:" without its "4" and ends the list, so "C" is
    // never reached. Unlike a list made from a grid, the first column gets no blank behind its
    // text.
    EXPECT_EQ(tableRows(rpt.table()),
              (QList<QStringList>{{"B", "1 "}, {"A", "2 "}, {"B", "3 "}, {"备注:", ""}}));
    EXPECT_EQ(headerCaptions(rpt), (QStringList{"编码", "数量"}));

    TfrmBaseDataListRpt base;
    base.ReportName = uniqueName();
    ASSERT_TRUE(base.PrepareFromListView(src));
    EXPECT_EQ(base.table().rowCount(), 4);
    // Two heights of 21 pixels, 42 in all, come to about 11.11 mm.
    EXPECT_NEAR(base.report().templ().findObject("QRShHeader")->rect.height(), (21 + 21) * 25.4 / 96, 1e-6);
}

TEST_F(ListReports, BillLinesKeepTheirOrderPastTen)
{
    QList<QStringList> rows;
    // Twelve lines are enough to expose a sort by text, which would put 10, 11 and 12 straight
    // after 1. The blanks around the goods name must be trimmed.
    for (int i = 1; i <= 12; ++i)
        rows << QStringList{QString::number(i), QStringLiteral(" 货品%1 ").arg(i), "2.5"};
    rows << QStringList{"13", " ", "0"};  // no goods: not a line
    auto m = model(rows, {"序号", "货品", "金额"});
    RptGridSource src;
    src.model = m.get();
    TfrmBillRpt bill;
    bill.ReportName = uniqueName();
    // Set before the grid is read; column 2 must then come out right-aligned while column 1 does
    // not.
    bill.SetNumericCols({2});
    ASSERT_TRUE(bill.PrepareFromGrid(src));
    const QList<QStringList> got = tableRows(bill.table());
    ASSERT_EQ(got.size(), 12);
    // Only the first two columns are compared, as the check is about order and trimmed names, not
    // how the amount is written.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(got[i].mid(0, 2), (QStringList{QString::number(i + 1) + " ", QStringLiteral("货品%1 ").arg(i + 1)}));
    EXPECT_TRUE(bill.report().templ().findObject("QRDBText2")->alignment & Qt::AlignRight);
    EXPECT_FALSE(bill.report().templ().findObject("QRDBText1")->alignment & Qt::AlignRight);
    // Labels go onto the template that PrepareFromGrid has built, and must be added before
    // prepare() lays out the pages.
    bill.AddSumLabel("数量合计: 30", 50, 120);
    bill.AddHeaderLabel("单号: XS-001", 40, 7, 16, 200);
    const QStringList texts = bill.report().prepare().texts();
    EXPECT_TRUE(texts.contains("数量合计: 30"));
    EXPECT_TRUE(texts.contains("单号: XS-001"));
    // The list is searched for a whole entry, so "数量合计: 30" cannot satisfy this check; the report
    // has to print its own "合计:".
    EXPECT_TRUE(texts.contains("合计:"));
}

TEST_F(ListReports, PageSettingsDefaultsAndStoredValues)
{
    const QString name = uniqueName();
    TfrmListRpt rpt;
    rpt.ReportName = name;
    auto m = model({{"x"}}, {"列"});
    RptGridSource src;
    src.model = m.get();
    ASSERT_TRUE(rpt.PrepareFromGrid(src, rmAllRows));
    // Before any save: margins 10/5, the default printer's page through the 600 dpi factor.
    const RptPage& p = rpt.report().templ().pages.first();
    EXPECT_EQ(p.leftMargin, 10);
    EXPECT_EQ(p.topMargin, 5);
    // A4 is 210 mm wide, which is 4960 whole dots at 600 dpi. Times 0.0449 that gives 222.7, cut
    // to 222, so the page is slightly wider than the paper's 210.
    EXPECT_EQ(p.width, std::trunc(4960 * 0.0449));
    EXPECT_EQ(rpt.pageSetup().title, name);
    EXPECT_EQ(rpt.pageSetup().rowHeight, 21);

    // Entries not assigned below stay empty and stand for settings never saved; the title font is
    // expected to come out bold and underlined that way.
    QStringList v(psCount);
    v[psPrintorientation] = "poLandscape";
    v[psLeftMargin] = "25";
    v[psTopMargin] = "abc";  // not a number: the report default
    v[psRowHeight] = "30";
    v[psTitleText] = "月报";
    WritePageSettings(name, v);
    const ReportPageSetup s = LoadReportPageSetup(name);
    EXPECT_TRUE(s.landscape);
    // The sides are exchanged for landscape, so the width is now the longer one.
    EXPECT_GT(s.pageWidth, s.pageHeight);
    EXPECT_EQ(s.leftMargin, 25);
    EXPECT_EQ(s.topMargin, 5);
    EXPECT_EQ(s.rowHeight, 30);
    EXPECT_EQ(s.title, "月报");
    EXPECT_TRUE(s.titleFont.bold && s.titleFont.underline && !s.titleFont.italic);
}

TEST_F(ListReports, PageSizeForEveryResolution)
{
    struct Case { int dpi; double factor; };
    // The first three resolutions have factors of their own, which differ from the plain 25.4 /
    // dpi: for 120 dpi that would be 0.2117, not 0.1701. At 203 dpi the plain quotient applies.
    for (const Case& c : QList<Case>{{120, 0.1701}, {600, 0.0449}, {1200, 0.0224}, {203, 25.4 / 203}})
        EXPECT_DOUBLE_EQ(PagePixelFactor(c.dpi), c.factor) << c.dpi;
    // A printer of an unknown resolution still gets a sane page.
    printers = {PrinterDesc{QStringLiteral("Receipt"), 203, {80, 200}}};
    const ReportPageSetup s = LoadReportPageSetup(uniqueName());
    // 80 mm is about 639 dots, which convert back to just under 80; the tolerance leaves room for
    // cutting to whole numbers.
    EXPECT_NEAR(s.pageWidth, 79, 1.0);
    // A resolution of 0 cannot be divided by, so the paper size in millimetres must come through
    // unchanged.
    printers = {PrinterDesc{QStringLiteral("Broken"), 0, {210, 297}}};
    const ReportPageSetup broken = LoadReportPageSetup(uniqueName());
    EXPECT_EQ(broken.pageWidth, 210);
    EXPECT_EQ(broken.pageHeight, 297);
}

TEST_F(ListReports, NoPrinterStillPreviewsAndExportsOnA4)
{
    printers.clear();
    MsgRecorder msgs;
    // This local variable hides the model() helper for the rest of the test.
    QStandardItemModel model(2, 1);
    model.setHorizontalHeaderLabels({"名称"});
    model.setItem(0, 0, new QStandardItem("总仓"));
    model.setItem(1, 0, new QStandardItem("分店"));
    RptGridSource grid;
    grid.model = &model;
    grid.columnWidths = {120};
    TfrmListRpt rpt;
    rpt.ReportName = uniqueName();
    ASSERT_TRUE(rpt.PrepareFromGrid(grid, rmAllRows));
    QTemporaryDir dir;
    ASSERT_TRUE(rpt.report().exportPdf(dir.filePath("a4.pdf")));
    TfrmBaseDataRpt rec;
    EXPECT_TRUE(rec.Prepare());
    // Having no printer must pass silently: neither preparing nor exporting may report a message.
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(ListReports, RecordReportPrintsItsLabels)
{
    // This is global state that outlives the test. The name is set before Prepare and expected in
    // the operator line checked at the end.
    gLogin.CurrentUserName = "张三";
    TfrmBaseDataRpt rec;
    rec.ReportName = uniqueName();
    ASSERT_TRUE(rec.Prepare());
    rec.AddFieldLabel("编号: 001", 10, 20, 16, 100);
    rec.AddFieldLabel("名称: 总仓", 40, 20, 16, 100);
    const QStringList texts = rec.report().prepare().texts();
    EXPECT_TRUE(texts.contains("编号: 001"));
    EXPECT_TRUE(texts.contains("名称: 总仓"));
    // Exactly one text may match, and the operator, print date and opening bracket must all stand
    // in that one text.
    EXPECT_TRUE(texts.filter(QRegularExpression("^操作员:张三 +打印日期:\\d{4}-\\d\\d-\\d\\d +【")).size() == 1);
}

TEST_F(ListReports, ChineseListPrintsToPdf)
{
    auto m = model({{"001", "红色上衣"}, {"002", "黑色皮鞋"}}, {"编码", "名称"});
    RptGridSource src;
    src.model = m.get();
    TfrmListRpt rpt;
    rpt.ReportName = uniqueName();
    ASSERT_TRUE(rpt.PrepareFromGrid(src, rmAllRows));
    QTemporaryDir dir;
    ASSERT_TRUE(rpt.report().exportPdf(dir.filePath("l.pdf")));
    QProcess p;
    // Needs the pdftotext program on the path; "-" sends the text to standard output. If it cannot
    // be started, the output is empty and the checks below fail.
    p.start("pdftotext", {dir.filePath("l.pdf"), "-"});
    p.waitForFinished(20000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("红色上衣"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("黑色皮鞋")));
    EXPECT_TRUE(out.contains(rpt.ReportName));
}

TEST_F(ListReports, GridTemplatePlacesCellsOnePixelApart)
{
    auto m = model({{"1", "2", "3", "4"}}, {"编码", "名称", "隐藏", "数量"});
    // Set on the header only; the right alignment is later expected on the cell in the row band.
    m->setHeaderData(3, Qt::Horizontal, int(Qt::AlignRight), Qt::TextAlignmentRole);
    RptGridSource src;
    src.model = m.get();
    src.columnWidths = {60, 80, 0, 40};
    RptTemplate t;
    ASSERT_TRUE(BuildGridTemplate(src, {"Code", "Name", "Hidden", "Qty"}, "Query1", t));
    const QList<RptObject>& titles = t.pages[0].bands[0].objects;
    const QList<RptObject>& cells = t.pages[0].bands[1].objects;
    ASSERT_EQ(titles.size(), 4);
    const double mm = 25.4 / 96;
    // Each column starts one pixel after the end of the one before: 0 + 60 + 1 = 61, 61 + 80 + 1 =
    // 142, and 142 + 0 + 1 = 143, so a column of width 0 still takes its pixel.
    const QList<double> xs = {0, 61, 142, 143};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(titles[i].rect.x(), xs[i] * mm, 1e-9) << i;
        EXPECT_NEAR(cells[i].rect.x(), xs[i] * mm, 1e-9) << i;
    }
    EXPECT_EQ(titles[1].text, "名称");
    EXPECT_EQ(cells[3].text, "[Query1.\"Qty\"]");
    EXPECT_TRUE(cells[3].alignment & Qt::AlignRight);

    // The template prints the grid's rows.
    RptReport r(t);
    auto ds = std::make_shared<RptTableDataset>(QStringList{"Code", "Name", "Hidden", "Qty"});
    ds->appendRow({"A1", "上衣", "", "5"});
    // The name must be the one given to BuildGridTemplate, since the cells refer to their fields
    // through it.
    r.setDataset("Query1", ds);
    // The title of the zero-width column is still among the texts, while its empty value gives no
    // entry, hence seven texts and not eight.
    EXPECT_EQ(r.prepare().texts(), (QStringList{"编码", "名称", "隐藏", "数量", "A1", "上衣", "5"}));
}

// A print laid out from a grid gives each column room for what it prints: a
// code stays whole on one line however narrow its grid column, and a text the
// page has no room for wraps inside its own column, every character kept.
TEST_F(ListReports, ColumnsFromAGridHoldTheirCodesWhole)
{
    const QString name = QStringLiteral("女士羊绒混纺双面呢大衣中长款加厚保暖修身显瘦秋冬季新款外套");
    const QStringList codes = {"A100", "P003-A", "KKV2026AW-COAT-BLK-XL"};
    auto m = model({{"1", codes[0], "衬衫", "7.50"}, {"2", codes[1], name, "12.00"}, {"3", codes[2], "裤", "1.00"}},
                   {"序", "编号", "名称", "金额"});
    RptGridSource src;
    src.model = m.get();
    src.columnWidths = {20, 30, 60, 40};
    for (const char* kind : {"bill", "list", "list view"}) {
        // Paper wide enough for every text, and paper wide enough only for the
        // codes, where the long name must wrap.
        for (const double paper : {297.0, 160.0}) {
            printers = {PrinterDesc{QStringLiteral("Office"), 600, {paper, 297}}};
            TfrmBillRpt bill;
            TfrmListRpt list;
            // Both reports are built in each round and only one is used. The std::string makes the
            // comparison go by content rather than by pointer.
            TBandReport* rpt = kind == std::string("bill") ? static_cast<TBandReport*>(&bill) : &list;
            bill.ReportName = list.ReportName = uniqueName();
            const bool prepared = rpt == &bill                     ? bill.PrepareFromGrid(src)
                                  : kind == std::string("list") ? list.PrepareFromGrid(src, rmAllRows)
                                                                 : list.PrepareFromListView(src);
            ASSERT_TRUE(prepared) << kind;
            const double pageWidth = rpt->report().templ().pages.first().width;
            const RptDocument doc = rpt->report().prepare();
            ASSERT_FALSE(doc.pages.isEmpty());
            bool nameSeen = false;
            for (const RptItem& item : doc.pages.first().items) {
                // Trimmed because a cell's text may carry a blank at its end, which would spoil
                // the comparisons below.
                const QString text = item.object.text.trimmed();
                // Wrapped text holds its line breaks as "\n". Taking them out finds a code even if
                // it was broken, so the check can then fail on it.
                if (codes.contains(QString(text).remove('\n')))
                    EXPECT_FALSE(text.contains('\n')) << kind << " " << pageWidth << " " << qPrintable(text);
                // Equality after removing the breaks proves that no character was lost. Only the
                // 160 mm paper is expected to wrap the name.
                if (QString(text).remove('\n') == name) {
                    nameSeen = true;
                    EXPECT_EQ(text.contains('\n'), paper < 200) << kind << " " << pageWidth;
                }
                EXPECT_LE(item.rect.right(), pageWidth + 1e-6) << kind << " " << qPrintable(text);
            }
            // Without this the loop would also pass if the long name were missing or had lost
            // characters.
            EXPECT_TRUE(nameSeen) << kind << " " << pageWidth;

            QTemporaryDir dir;
            ASSERT_TRUE(rpt->report().exportPdf(dir.filePath("g.pdf")));
            const QList<QList<PdfWord>> pages = PdfWordsOf(dir.filePath("g.pdf"));
            ASSERT_FALSE(pages.isEmpty());
            QStringList words;
            for (const PdfWord& w : pages.first())
                words << w.text;
            // A code broken over two lines would come back from the PDF as two words, so finding
            // it as one word confirms the layout in the exported file too.
            for (const QString& code : codes)
                EXPECT_TRUE(words.contains(code)) << kind << " " << pageWidth << " " << qPrintable(code) << "\n"
                                                  << qPrintable(words.join(' '));
        }
    }
}

// The list's own layout print measures every row it prints, not the first
// ones only: a long code far down the list still prints on one line.
TEST_F(ListReports, GridTemplateMeasuresEveryRow)
{
    QList<QStringList> rows;
    // The long code stands at index 550 of 600, far beyond what a sample of the first rows would
    // reach.
    for (int r = 0; r < 600; ++r)
        rows << QStringList{r == 550 ? "KKV2026AW-COAT-BLK-XL" : "A1"};
    auto m = model(rows, {"货号"});
    RptGridSource src;
    src.model = m.get();
    src.columnWidths = {30};
    RptTemplate t;
    ASSERT_TRUE(BuildGridTemplate(src, {"Code"}, "Query1", t));
    const RptObject& cell = t.pages[0].bands[1].objects.first();
    // The grid column is 30 pixels, about 7.9 mm, so the cell gets this wide only if row 550 was
    // measured.
    EXPECT_GE(cell.rect.width(), RptTextWidthMm(cell.font, "KKV2026AW-COAT-BLK-XL"));
}
