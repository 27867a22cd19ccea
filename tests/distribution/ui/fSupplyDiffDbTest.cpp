// The signing differences report: its two-level columns for the sizes the
// goods size layout shows, the footer sums, the remembered widths, and its
// template slot (模板设置, then 模板打印 with the chosen file, read back as PDF).

#include "../SupplySignFixture.h"

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "PreviewPdf.h"
#include "SupplyCheckData.h"
#include "fRptDesigner.h"
#include "fSupplyDiff.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace SupplyCheckData;

// Gives the report window a ready difference table, built with the same Compare, Describe and
// DiffTable steps from two small sets of quantities. The footers and printed figures below all
// follow from these two goods.
class TfrmSupplyDiffTest : public SupplySignFixture {
protected:
    void SetUp() override
    {
        SupplySignFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\SupplyDiffTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\SupplyDiffTest\\FormFormat\\");
        // A stored template path survives a run, so it is emptied to have the built-in layout in
        // force at the start.
        WriteTemplatePath(DiffCaption, QString());
        // The tick in the third place makes a size visible: Size1 and Size3 get columns, Size2
        // does not.
        FormStyle::Save(QStringLiteral("frmMatSize"), {{"Size1", "S", "√", "", "", "", ""},
                                                       {"Size2", "M", "", "", "", "", ""},
                                                       {"Size3", "L", "√", "", "", "", ""}});
        // The total is added up from the sizes, so it cannot disagree with them: {1, 2, 1} gives
        // 4.
        auto row = [](const char* code, const char* model, const QList<int>& sizes) {
            const QString c = QString::fromLatin1(code);
            QtyRow r{c, c, QStringLiteral("货品"), QString::fromUtf8(model), Money(), {}};
            for (int s : sizes) {
                r.sizes << Money::fromInt(s);
                r.qty += Money::fromInt(s);
            }
            return r;
        };
        // A01: size 2 (hidden) and size 3 differ; B02: size 1.
        const Differences d =
            Describe(QStringLiteral("PS20"), Compare({row("A01", "红", {1, 2, 1}), row("B02", "蓝", {3})},
                                                     {row("A01", "红", {1, 0, 4}), row("B02", "蓝", {1})}));
        rows = DiffTable(d.rows);
    }
    std::unique_ptr<TfrmSupplyDiff> open()
    {
        auto w = std::make_unique<TfrmSupplyDiff>();
        w->ShowDiffData(rows);
        return w;
    }
    static QString previewText(TfrmSupplyDiff& w)
    {
        // The click is handed over as a function, since the preview has to be caught while the
        // button is opening it.
        return PreviewPdfText([&w] { w.btnReport->click(); });
    }
    RowTable rows;
    MsgRecorder msgs;
};

TEST_F(TfrmSupplyDiffTest, ColumnsForTheShownSizesWithSums)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("门店签收差异报表"));
    EXPECT_EQ(w->btnDesign->text(), QStringLiteral("模板设置"));
    EXPECT_EQ(w->btnReport->text(), QStringLiteral("模板打印"));
    EXPECT_EQ(w->btnExit->text(), QStringLiteral("关闭"));
    QStringList fields, titles;
    for (const DataGridColumn& c : w->DBGrid1->columns()) {
        fields << c.fieldName;
        titles << c.title;
    }
    // Three columns name the goods, three hold the totals, and then each shown size has its own
    // three. Size2 is absent although A01 differs there.
    EXPECT_EQ(fields, (QStringList{"Code", "Name", "Model", "SupplyQty", "CheckQty", "DiffQty", "SupplySize1",
                                   "CheckSize1", "DiffSize1", "SupplySize3", "CheckSize3", "DiffSize3"}));
    // The bar in a title separates the two header levels.
    EXPECT_EQ(titles.mid(3, 4), (QStringList{"合计|配送", "合计|复核", "合计|差异", "S|配送"}));
    const int supplied = w->DBGrid1->columnOfField("SupplyQty");
    EXPECT_EQ(w->DBGrid1->header()->levelText(supplied, 0), "合计");
    // The span is given by its first and last column, so a distance of 2 means that 合计 covers
    // three columns.
    EXPECT_EQ(w->DBGrid1->header()->spanAt(supplied, 0).second - w->DBGrid1->header()->spanAt(supplied, 0).first, 2);

    ASSERT_EQ(w->DiffModel()->rowCount(), 2);
    // Supplied 4 + 3 = 7 and counted 5 + 1 = 6, hence -1. The hidden size still counts in these
    // totals.
    EXPECT_EQ(w->DBGrid1->footerValue("SupplyQty"), "7.00");
    EXPECT_EQ(w->DBGrid1->footerValue("CheckQty"), "6.00");
    EXPECT_EQ(w->DBGrid1->footerValue("DiffQty"), "-1.00");
    // Only B02 differs in size 1, 1 - 3 = -2; in size 3 it is A01 with 4 - 1 = 3.
    EXPECT_EQ(w->DBGrid1->footerValue("DiffSize1"), "-2.00");
    EXPECT_EQ(w->DBGrid1->footerValue("DiffSize3"), "3.00");
    // Sizes that agreed in a row stay empty.
    EXPECT_EQ(w->DiffModel()->value(0, "DiffSize1").toString(), "");

    // Widths survive the window.
    const int diff = w->DBGrid1->columnOfField("DiffQty");
    w->DBGrid1->setColumnWidth(diff, 111);
    w->show();
    // The width is kept when the window closes, so the exit has to come before the second window
    // is opened.
    w->btnExit->click();
    auto again = open();
    EXPECT_EQ(again->DBGrid1->columnWidth(again->DBGrid1->columnOfField("DiffQty")), 111);
}

TEST_F(TfrmSupplyDiffTest, TheChosenTemplatePrints)
{
    auto w = open();
    // The built-in layout: per goods the totals, under them the shown sizes that differ.
    QString text = previewText(*w).remove(' ');
    EXPECT_TRUE(text.contains(QStringLiteral("门店签收差异报表"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("配货单号：PS20"))) << qPrintable(text);
    // Spaces are removed from the text, so the figures run together: 31-2 is supplied 3, counted
    // 1, difference -2. In the same way L143 is size L with 1, 4 and 3.
    EXPECT_TRUE(text.contains(QStringLiteral("B02货品蓝合计31-2"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("L143"))) << qPrintable(text);
    // This would be the hidden size M of A01: 2, 0 and -2.
    EXPECT_FALSE(text.contains(QStringLiteral("M20-2"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("配送：7")) && text.contains(QStringLiteral("差异：-1"))) << qPrintable(text);

    QTemporaryDir dir;
    const QString file = dir.filePath("diff.kvr");
    bool saved = false;
    // The designer is modal and the click below does not return until it closes, so the work on it
    // is queued first and runs in its event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmRptDesigner*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, so the test itself learns of it through saved.
        ASSERT_NE(d, nullptr);
        // The first cell holds the report's heading, which is why the old title is gone from the
        // print below.
        d->doc().setText(0, 0, QStringLiteral("本店差异清单"));
        saved = d->saveFileAs(file);
        d->accept();
    });
    w->btnDesign->click();
    ASSERT_TRUE(saved);
    EXPECT_EQ(ReadTemplatePath(DiffCaption), file);
    // With no group named, the slot is kept under PrintFile.
    EXPECT_EQ(TemplateSlotKey(DiffCaption), gSettings.RegBasePath + QStringLiteral("\\PrintFile\\门店签收差异报表"));
    EXPECT_EQ(w->Report().title, QStringLiteral("报表 - diff.kvr"));
    text = previewText(*w).remove(' ');
    EXPECT_TRUE(text.contains(QStringLiteral("本店差异清单"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("门店签收差异报表"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("A01"))) << qPrintable(text);
}
