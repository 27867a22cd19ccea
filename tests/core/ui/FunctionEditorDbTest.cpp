// The function tree editor on the delivered function tree, driven offscreen.
#include "FunctionTree.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "PageSettings.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZEdit.h"
#include "fFunction.h"
#include "fRptPreview.h"
#include "fTreeFind.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Counts only the events logged under 功能维护, so other log entries do not disturb the before and
// after comparison.
int eventRows()
{
    return SQLFirstValue("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = '功能维护'").toInt();
}

// An unchanged total shows that no node was added or removed, but not that none was renamed or
// moved; tests that care compare Name and TreeID as well.
int functionRows()
{
    return SQLFirstValue("SELECT COUNT(*) FROM FunctionEx").toInt();
}

// A delivered window: a node two levels below the root that has children.
FunctionNode deliveredWindow()
{
    const QList<FunctionNode> nodes = FunctionTree::Nodes();
    for (const FunctionNode& n : nodes)
        if (n.Level == 2)
            return n;
    // An empty node means the tree has nothing at level 2; the first test checks FunctionID for
    // this before using the result.
    return {};
}

} // namespace

class FunctionEditor : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin = LoginState();
        gLogin.CurrentUserId = "SysAdmin";
        gLogin.IsSuperUser = true;
        // Swaps in a catalogue without printers, so the print preview behaves the same on every
        // machine, and keeps the previous one for TearDown.
        m_printers = SetPrinterCatalogue([] { return QList<PrinterDesc>{}; });
    }
    void TearDown() override
    {
        // The catalogue is global, so the saved one goes back before the base class cleans up.
        SetPrinterCatalogue(m_printers);
        DbTest::TearDown();
    }
    MsgRecorder msgs;
    PrinterCatalogue m_printers;
};

TEST_F(FunctionEditor, AdministratorAddsFindsPrintsAndKeepsTheSize)
{
    const FunctionNode window = deliveredWindow();
    ASSERT_FALSE(window.FunctionID.isEmpty());
    const int before = eventRows();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("tree.pdf");
    {
        // The block destroys this window before a second one is opened below, so the second can
        // only get its size from what was stored.
        TfrmFunction w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "功能维护");
        EXPECT_EQ(w.pgeData->tabText(0), "系统功能");
        // The new node is added beneath the selected one.
        ASSERT_TRUE(w.SelectNode(window.TreeID));
        w.btnNew->click();
        const QString code = w.edtID->text();
        ASSERT_FALSE(code.isEmpty());
        w.edtName->setText("  测试按钮 ");
        w.edtDes->setText(" 说明 ");
        // The save runs inside the key press below, so an answer has to be waiting before it.
        msgs.answers = {IDCANCEL};
        QTest::keyClick(w.edtDes, Qt::Key_Return);
        // The name is stored trimmed, while the description keeps its spaces.
        EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", code, "Name"), "测试按钮");
        EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", code, "Des"), " 说明 ");
        EXPECT_EQ(eventRows(), before + 1);

        // Locate opens a modal dialog, and click() does not return until it closes. The timer is
        // therefore set first and fires inside the dialog's own event loop. The ASSERT in it
        // leaves only the lambda, not the test.
        QTimer::singleShot(0, [] {
            auto* find = qobject_cast<TfrmTreeFind*>(QApplication::activeModalWidget());
            ASSERT_NE(find, nullptr);
            find->edtContent->setText("测试按钮");
            find->btnOK->click();
        });
        w.btnLocate->click();
        EXPECT_EQ(w.f_sCurID, code);

        // The same arrangement for the modal preview; reject() at the end closes it and lets the
        // click on Print return.
        QTimer::singleShot(0, [pdf] {
            auto* preview = qobject_cast<TfrmRptPreview*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            EXPECT_GT(preview->pageCount(), 0);
            EXPECT_TRUE(preview->exportPdf(pdf));
            preview->reject();
        });
        w.btnPrint->click();
        // A size unlikely to be the default, so that finding it again in the next window shows it
        // was remembered.
        w.resize(760, 540);
        w.close();
    }
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    TfrmFunction again;
    again.show();
    EXPECT_EQ(again.size(), QSize(760, 540));
    // Levels 0 and 1 open, the windows below them closed.
    QTreeWidgetItem* menu = again.tvwData->topLevelItem(0)->child(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isExpanded());
    ASSERT_GT(menu->childCount(), 0);
    EXPECT_FALSE(menu->child(0)->isExpanded());
}

TEST_F(FunctionEditor, OthersCopyAndCutButChangeNothing)
{
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID) VALUES ('002', '李四', '1')");
    gLogin.CurrentUserId = "002";
    gLogin.IsSuperUser = false;
    const FunctionNode window = deliveredWindow();
    const int rows = functionRows();
    TfrmFunction w;
    w.show();
    ASSERT_TRUE(w.SelectNode(window.TreeID));
    // Marking a node for copy or cut is allowed to everyone and enables Paste; the refusal comes
    // only when pasting.
    for (QToolButton* mark : {w.btnCopy, w.btnCut}) {
        msgs.clear();
        mark->click();
        EXPECT_EQ(msgs.count(), 0);
        EXPECT_TRUE(w.btnPaste->isEnabled());
    }
    // Moves to the root, so that Paste has a target other than the marked node. The mark still in
    // force is the cut, the last one clicked.
    ASSERT_TRUE(w.SelectNode("1"));
    // The cases run in order and share one window: the edit case relies on the node that the
    // delete case selected and was not allowed to remove.
    const struct {
        std::function<void()> press;
        const char* message;
    } cases[] = {
        {[&] { w.btnPaste->click(); }, "你无此修改的权限,不能复制或剪切数据!"},
        {[&] {
             w.SelectNode(window.TreeID);
             w.btnDel->click();
         },
         "你无权删除系统功能,不能存盘,只有系统管理员才有此权限!"},
        {[&] {
             w.btnEdit->click();
             w.edtName->setText("改名");
             w.btnOK->click();
         },
         "你无权修改系统的功能,不能存盘!"},
    };
    for (const auto& c : cases) {
        msgs.clear();
        c.press();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
    }
    // Three checks together: the row count rules out a paste or a deletion, the name a rename, and
    // TreeID a move.
    EXPECT_EQ(functionRows(), rows);
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", window.FunctionID, "Name"), window.Name);
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", window.FunctionID, "TreeID"), window.TreeID);
}

TEST_F(FunctionEditor, AFailedSaveKeepsNeitherLogNorNode)
{
    // A node at the last level of the rule can have no child.
    const QString deepest = "1" + QString("01").repeated(9);
    // Inserted before the window is constructed, so that the node is in the tree it loads.
    ExecuteSQL("INSERT INTO FunctionEx (FunctionID, TreeID, Name) VALUES ('Deepest', ?, '最深')", {deepest});
    const int before = eventRows();
    const int rows = functionRows();
    TfrmFunction w;
    w.show();
    ASSERT_TRUE(w.SelectNode(deepest));
    w.btnNew->click();
    w.edtID->setText("DeepChild");
    w.edtName->setText("子节点");
    w.btnOK->click();
    EXPECT_EQ(msgs.last(), "数据保存失败!");
    // Neither the event nor the node may remain after the failure, so a logged addition without
    // its node cannot occur.
    EXPECT_EQ(eventRows(), before);
    EXPECT_EQ(functionRows(), rows);

    // A name with a rights separator is refused.
    const FunctionNode window = deliveredWindow();
    ASSERT_TRUE(w.SelectNode(window.TreeID));
    w.btnEdit->click();
    // Rights are stored as names ended by commas, so this one name would read back as the two
    // rights 新增 and 删除.
    w.edtName->setText("新增,删除");
    w.btnOK->click();
    EXPECT_EQ(msgs.last(), "名称中不能含有逗号(,)或分号(;)");
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", window.FunctionID, "Name"), window.Name);
    EXPECT_EQ(eventRows(), before);
}
