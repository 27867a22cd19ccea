// The print menu of the goods report window on the delivered layouts: labels
// of the current or every listed goods, the barcode and tag batch panels with
// their refusals and choices, the lists by style and by colour, the rights
// and the template slots.

#include "CachedTableModel.h"
#include "FetchComboBox.h"
#include "GoodsPrintFixtures.h"
#include "GoodsReports.h"
#include "LabelQtyPanel.h"
#include "MatListAllPrint.h"
#include "MsgRecorder.h"
#include "fMatListAll.h"
#include "fRptDesigner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Template paths are stored under this caption, which also appears in the print titles.
const QString kCaption = QStringLiteral("货品档案例表");

} // namespace

class GoodsReportPrint : public GoodsPrintTest {
protected:
    void TearDown() override
    {
        // Empties the plain slot and the colour slot, so that a template stored by one test cannot
        // shape the prints of the next.
        for (const QString& suffix : {QString(), GoodsReports::kColourSlot})
            WriteTemplatePath(kCaption, QString(), suffix);
        GoodsPrintTest::TearDown();
    }
};

TEST_F(GoodsReportPrint, LabelsOfTheCurrentOrEveryListedGoods)
{
    TfrmMatListAll w;
    open(w, "打印,设置,显示销售价,显示吊牌价,"); // labels print prices only for a user who may see them
    // The page counts below rest on three listed goods.
    ASSERT_EQ(w.listModel()->rowCount(), 3);
    w.setCurrentRow(1);
    // Checked, the box limits the run to the current row 1, so A10002 is on the only page.
    // Unchecked, all three goods print and A10002 is on the second page, index 1.
    for (bool single : {true, false}) {
        w.chkSingle->setChecked(single);
        w.Printing->mniLabel->trigger();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].pages.size(), single ? 1 : 3);
        EXPECT_TRUE(printed[0].preview);
        EXPECT_EQ(printed[0].title, "报表 - 货品档案例表");
        for (const char* text : {"A10002", "款号：A100", "颜色：蓝", "Shirt", "￥59.00"})
            EXPECT_TRUE(printed[0].pages.value(single ? 0 : 1).contains(QString::fromUtf8(text))) << text;
        // Emptied so that the next pass again finds exactly one print.
        printed.clear();
    }
    // The box is still unchecked from the last pass, yet the tags come out on a single page.
    w.Printing->mniTag->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].pages.size(), 1);
    // Text read back from a PDF can have spaces between the characters, so they are removed before
    // the search.
    EXPECT_TRUE(QString(printed[0].pages[0]).remove(QChar(' ')).contains("合格"));
}

TEST_F(GoodsReportPrint, WithoutThePrintRightNothingPrints)
{
    TfrmMatListAll w;
    open(w, "设置,");
    MsgRecorder msgs;
    // One entry each for list, label and tag, from the print menu and from the popup.
    for (QAction* a : {w.Printing->mniStyleList, w.Printing->mniLabel, w.popTag}) {
        a->trigger();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    }
    w.Printing->mniLabelBatch->trigger();
    // With a quantity given and the sizes switched off, no blank box can be what stops the run.
    w.Printing->PanelQty()->edtQty->setEditText("1");
    w.Printing->PanelQty()->chkSize->setChecked(false);
    w.Printing->PanelQty()->btnOK->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(GoodsReportPrint, BarcodeBatchPanel)
{
    // Under this rule the barcode ends in the size title: A10001 with size 38 gives A1000138.
    gSettings.OptSizeRule = "按尺码标题";
    TfrmMatListAll w;
    open(w);
    LabelQtyPanel* p = w.Printing->PanelQty();
    // Row 1 has no stock and row 0 has the 2 pieces of the fixture, so the proposed quantity shows
    // which goods the panel was filled from.
    w.setCurrentRow(1);
    w.popLabelBatch->trigger();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->edtQty->currentText(), "");  // no stock
    w.setCurrentRow(0);
    w.Printing->mniLabelBatch->trigger();
    EXPECT_EQ(p->edtQty->currentText(), "2");
    ASSERT_EQ(p->edtSizeBegin->count(), 3);
    EXPECT_EQ(p->edtSizeEnd->itemText(2), "3:M|38");
    EXPECT_TRUE(p->chkSize->isChecked());
    // Ctrl+P fills the boxes from the current goods.
    ExecuteSQL("DELETE FROM mmfsize WHERE MatID = '02'");
    // This goods has just lost its sizes. The boxes going from 3 items to 0 and back to 3 shows
    // that they are refilled, not kept.
    w.setCurrentRow(1);
    ASSERT_NE(w.popPrint, nullptr);
    w.popPrint->trigger();
    EXPECT_EQ(p->edtSizeBegin->count(), 0);
    w.setCurrentRow(0);
    w.popPrint->trigger();
    EXPECT_EQ(p->edtSizeBegin->count(), 3);

    struct Step {
        const char* qty;
        int from, to;  // item index, -1 blank
        const char* message;
    };
    MsgRecorder msgs;
    // Each step leaves exactly one box blank, so the message can be tied to that box. The panel
    // stays open for the correction.
    for (const Step& s : {Step{"", 2, 2, "条码打印数量不能为空!"}, Step{"2", -1, 2, "起始尺码不能为空!"},
                          Step{"2", 2, -1, "结束尺码不能为空!"}}) {
        p->edtQty->setEditText(QString::fromUtf8(s.qty));
        p->edtSizeBegin->setCurrentIndex(s.from);
        p->edtSizeEnd->setCurrentIndex(s.to);
        // Index -1 means no item is chosen; the edit text is emptied as well so that the box reads
        // blank.
        if (s.from < 0)
            p->edtSizeBegin->setEditText(QString());
        if (s.to < 0)
            p->edtSizeEnd->setEditText(QString());
        p->btnOK->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(s.message));
        EXPECT_TRUE(p->isVisible());
    }
    EXPECT_TRUE(printed.isEmpty());

    // Neither choice prints at once, as does "直接打印"; "先预览后打印" previews.
    p->edtSizeEnd->setCurrentIndex(2);
    p->edtNumType->setText("170/92A");
    // The null entry leaves the radio buttons as the panel has them.
    for (QRadioButton* choice : {static_cast<QRadioButton*>(nullptr), p->rbnDirect, p->rbnPreview}) {
        if (choice)
            choice->setChecked(true);
        // A confirmed run hides the panel, so each pass opens it again and sets its boxes anew.
        w.Printing->mniLabelBatch->trigger();
        p->edtQty->setEditText("2");
        p->edtSizeBegin->setCurrentIndex(2);
        p->edtSizeEnd->setCurrentIndex(2);
        p->btnOK->click();
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed[0].preview, choice == p->rbnPreview);
        // One size, from item 2 to item 2, times quantity 2 gives two pages.
        ASSERT_EQ(printed[0].pages.size(), 2);
        EXPECT_TRUE(printed[0].pages[1].contains("尺码：38"));
        EXPECT_TRUE(printed[0].pages[1].contains("A1000138"));
        EXPECT_FALSE(p->isVisible());
        printed.clear();
    }
    // Three runs of two labels leave 2 rows, not 6, as each run replaces the rows of the one
    // before.
    EXPECT_EQ(QueueRows().size(), 2);
}

TEST_F(GoodsReportPrint, TagBatchPanel)
{
    gSettings.OptBarCodeRule = "按货号";
    // Here the barcode ends in the two-digit number of the size instead of its title: A10001 with
    // the first size gives A1000101.
    gSettings.OptSizeRule = "按尺码序号";
    TfrmMatListAll w;
    open(w);
    w.setCurrentRow(0);
    w.Printing->mniTagBatch->trigger();
    LabelQtyPanel* p = w.Printing->PnlQuote();
    ASSERT_TRUE(p->isVisible());
    EXPECT_TRUE(p->rbnPreview->isChecked());
    p->edtQty->setEditText("1");
    // Items 0 to 1 are two sizes; with quantity 1 and three listed goods that makes 6 tags,
    // although only row 0 is current.
    p->edtSizeBegin->setCurrentIndex(0);
    p->edtSizeEnd->setCurrentIndex(1);
    p->btnOK->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].preview);
    EXPECT_EQ(printed[0].pages.size(), 6);
    QStringList barcodes;
    for (const QStringList& row : QueueRows())
        barcodes << row[1];
    // The queue runs goods by goods, with the sizes in order within each.
    EXPECT_EQ(barcodes, (QStringList{"A1000101", "A1000102", "A1000201", "A1000202", "A1000301", "A1000302"}));
}

TEST_F(GoodsReportPrint, ListsByStyleAndByColour)
{
    TfrmMatListAll w;
    open(w);
    // Narrows the list to the blue goods. The list by style then holds only what is listed, while
    // the list by colour still names the red and black ones.
    w.cbxID->setEditText("A10002");
    w.btnCode->click();
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    w.Printing->mniStyleList->trigger();
    w.Printing->mniColourList->trigger();
    ASSERT_EQ(printed.size(), 2);
    const QString byStyle = printed[0].pages.join(""), byColour = printed[1].pages.join("");
    for (const QString& text : {byStyle, byColour}) {
        EXPECT_TRUE(HasGoodsListTitle(text));
        EXPECT_TRUE(text.contains("操作员："));
        EXPECT_TRUE(text.contains("1/1"));
    }
    EXPECT_TRUE(byStyle.contains("蓝"));
    EXPECT_FALSE(byStyle.contains("黑"));
    for (const char* colour : {"红", "蓝", "黑"})
        EXPECT_TRUE(byColour.contains(QString::fromUtf8(colour))) << colour;
}

// The designer stores the colour list's template under its own suffix; the
// next print takes it, the list by style keeps its built-in layout.
TEST_F(GoodsReportPrint, DesignedColourListTemplate)
{
    TfrmMatListAll w;
    open(w);
    QTemporaryDir dir;
    const QString file = dir.filePath("colours.kvr");
    bool designed = false;
    // The menu entry opens the designer as a modal dialog and does not return until it closes. The
    // timer is therefore set beforehand and fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmRptDesigner*>(QApplication::activeModalWidget());
        // A failed assertion leaves only this callback; the flag, still false, then stops the test
        // itself.
        ASSERT_NE(d, nullptr);
        d->doc().setText(0, 0, "按颜色的货品清单");
        designed = d->saveFileAs(file);
        // Closing the dialog lets the trigger call below return.
        d->accept();
    });
    w.Printing->mniColourListSet->trigger();
    ASSERT_TRUE(designed);
    // Only the colour slot may be filled; a path in the plain slot would change the list by style
    // too.
    EXPECT_EQ(ReadTemplatePath(kCaption, GoodsReports::kColourSlot), file);
    EXPECT_EQ(ReadTemplatePath(kCaption), "");
    w.Printing->mniColourList->trigger();
    w.Printing->mniStyleList->trigger();
    ASSERT_EQ(printed.size(), 2);
    // A print from a stored template is titled with its file name, one from the built-in layout
    // with the caption.
    EXPECT_EQ(printed[0].title, "报表 - colours.kvr");
    EXPECT_TRUE(printed[0].pages.join("").contains("按颜色的货品清单"));
    EXPECT_EQ(printed[1].title, "报表 - 货品档案例表");
    EXPECT_TRUE(HasGoodsListTitle(printed[1].pages.join("")));
    // A slot naming no readable file leaves the built-in layout.
    WriteTemplatePath(kCaption, dir.filePath("gone.kvr"), GoodsReports::kColourSlot);
    // The stored path points to a file that was never written.
    w.Printing->mniColourList->trigger();
    ASSERT_EQ(printed.size(), 3);
    EXPECT_TRUE(HasGoodsListTitle(printed[2].pages.join("")));
}
