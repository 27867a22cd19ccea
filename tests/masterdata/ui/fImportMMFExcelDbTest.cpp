// The goods import window opened from the goods list: its inputs and
// refusals, the marked copy beside an untouched source, and the list's reload.

#include "../GoodsPickFixtures.h"
#include "CachedTableModel.h"
#include "ImportMMFExcelData.h"
#include "MsgRecorder.h"
#include "SpreadsheetUi.h"
#include "TestUser.h"
#include "fImportMMFExcel.h"
#include "fMatList.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Writes a small workbook into a temporary folder and replaces the file question by the member
// "chosen", which each test sets before it confirms.
class GoodsImportWindow : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        // Keeps the import from opening the finished workbook on the machine that runs the tests.
        SheetUi::OpenAfterExport = false;
        source = dir.filePath("新货.xlsx");
        // N1 is a valid row. N2 has "x" as its price and is the row that must fail.
        SheetTable t;
        t.rows << QVariantList{"货号", "品名", "条码", "货品分类", "零售价"}
               << QVariantList{"N1", "新衫", "", "", 10.0} << QVariantList{"N2", "新裤", "", "新类", "x"};
        ASSERT_EQ(WriteSheetXlsx(source, t), SheetResult::Ok);
        // The hook is static and captures this fixture. "chosen" is read only when the window
        // asks, so a test can change it up to the click.
        TfrmImportMMFExcel::FileAsker = [this](QWidget*) { return chosen; };
    }
    void TearDown() override
    {
        // Must be cleared before the fixture goes, or the static hook would refer to a destroyed
        // object in the next test.
        TfrmImportMMFExcel::FileAsker = nullptr;
        SheetUi::OpenAfterExport = true;
        LoggedInDbTest::TearDown();
    }
    QTemporaryDir dir;
    QString source;
    QString chosen;
};

// Every refusal leaves the window undecided and the goods table without the new codes. Only Cancel
// at the end sets the result to 2.
TEST_F(GoodsImportWindow, InputsAreCheckedBeforeAFileIsRead)
{
    MsgRecorder msgs;
    TfrmImportMMFExcel w;
    EXPECT_EQ(w.windowTitle(), "货品档案导入");
    EXPECT_EQ(w.edtColCount->text(), "5");
    EXPECT_EQ(w.edtStartRow->text(), "2");
    EXPECT_EQ(w.edtRowCount->text(), "20");
    EXPECT_TRUE(w.chkSkip->isChecked());
    EXPECT_FALSE(w.chkSkip->isEnabled());
    // The wrong numbers come with a file name and the last case with good numbers but no file, so
    // each case has just one thing to complain about.
    const struct {
        const char* columns;
        const char* start;
        const char* file;
        const char* message;
    } cases[] = {
        {"", "2", "x.xlsx", "请输入要导入的数据列数!"},
        {"五", "2", "x.xlsx", "'五'不是有效的整数!"},
        {"5", "2.5", "x.xlsx", "'2.5'不是有效的整数!"},
        {"5", "2", "", "请选择正确的Excel文件"},
    };
    for (const auto& c : cases) {
        w.edtColCount->setText(c.columns);
        w.edtStartRow->setText(c.start);
        chosen = c.file;
        w.btnOK->click();
        EXPECT_EQ(msgs.last(), c.message) << c.message;
    }
    // The numbers are valid again here, so only the file that does not exist can be the cause.
    chosen = dir.filePath("missing.xlsx");
    w.edtStartRow->setText("2");
    w.btnOK->click();
    EXPECT_TRUE(msgs.last().startsWith("请选择正确的Excel文件"));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MMF WHERE Code IN ('N1', 'N2')"), "0");
    EXPECT_EQ(gDialog.DialogConfirmed, 0);
    w.btnCancel->click();
    EXPECT_EQ(gDialog.DialogConfirmed, 2);
}

// Opens the import by the list's own button, so it covers both the import and the reload of the
// list that started it.
TEST_F(GoodsImportWindow, ImportFromTheListMarksACopyAndReloads)
{
    MsgRecorder msgs;
    TfrmMatList list;
    // The rights text is set before Create, and it holds the import right the button needs.
    list.RightsText = "导入,";
    list.Create();
    list.show();
    ASSERT_EQ(list.listModel()->rowCount(), 0);
    chosen = source;
    QString result;
    // The button blocks while the import window is open, so the input is queued first. The name of
    // the result file is taken inside, while the window still exists.
    QTimer::singleShot(0, [&result] {
        auto* w = qobject_cast<TfrmImportMMFExcel*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->edtRowCount->setText("2");
        w->btnOK->click();
        result = w->ResultFile;
    });
    list.SpeedButton2->click();
    // A row marked "失败" is counted, not hidden behind the words of success.
    EXPECT_EQ(msgs.last(), "导入数据完成: 成功1行, 失败1行,请查看Excel文件中最后一列的标记!");
    EXPECT_EQ(gDialog.DialogConfirmed, 1);
    // Only the good row has reached the list. The failed N2 shows up just in the message and as a
    // mark.
    EXPECT_EQ(list.listModel()->rowCount(), 1);
    EXPECT_EQ(list.listModel()->value(0, "Code").toString(), "N1");

    SheetTable marked;
    ASSERT_TRUE(ReadSheetFile(result, marked));
    // Rows and columns count from 0. Row 0 is the heading, and column 5 is the first one behind
    // the five data columns.
    EXPECT_EQ(marked.text(1, 5), ImportMMFExcelData::kDone);
    EXPECT_EQ(marked.text(2, 5), ImportMMFExcelData::kFailed);
    EXPECT_EQ(marked.text(3, 5), ""); // past the sheet's last row: no mark
    EXPECT_EQ(marked.text(1, 1), "新衫");
    SheetTable original;
    ASSERT_TRUE(ReadSheetFile(source, original));
    // The marks went into the result file, and the source still has nothing in that column.
    EXPECT_EQ(original.text(1, 5), "");
    list.close();
}

// The open list must rebuild its category tree as well as its rows when an import creates a
// category.
TEST_F(GoodsImportWindow, ACategoryTheImportMadeShowsInTheOpenListsTree)
{
    SheetTable t;
    t.rows << QVariantList{"货号", "品名", "条码", "货品分类", "零售价"} << QVariantList{"K1", "童衫", "", "童装", 30.0};
    // Replaces the fixture's workbook with one good row whose category 童装 does not exist yet.
    ASSERT_EQ(WriteSheetXlsx(source, t), SheetResult::Ok);
    MsgRecorder msgs;
    TfrmMatList list;
    list.RightsText = "导入,";
    list.Create();
    list.show();
    // Walks the whole tree at every level and looks for the name within the node's text, so more
    // text in the node does no harm.
    auto treeHas = [&list](const QString& name) {
        for (QTreeWidgetItemIterator it(list.tvwData); *it; ++it)
            if ((*it)->text(0).contains(name))
                return true;
        return false;
    };
    // Without this the check after the import would prove nothing.
    ASSERT_FALSE(treeHas("童装"));
    chosen = source;
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<TfrmImportMMFExcel*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->edtRowCount->setText("1");
        w->btnOK->click();
    });
    list.SpeedButton2->click();
    ASSERT_EQ(gDialog.DialogConfirmed, 1);
    EXPECT_TRUE(treeHas("童装"));
    EXPECT_EQ(list.listModel()->rowCount(), 1);
    list.close();
}
