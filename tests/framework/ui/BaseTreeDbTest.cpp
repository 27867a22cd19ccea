/*
 * Drives the tree windows for hierarchical master data against a test database: loading, picking,
 * adding, editing, deleting, copying and finding nodes, along with rights and printing. A small
 * city window supplies the overrides that move record fields, and the plain base class is also
 * opened on the delivered category, warehouse and department trees. Most checks look at both the
 * tree and the table, because the two must stay in step. Message boxes are answered by a recorder,
 * and modal dialogs by timers armed before the click that opens them.
 */
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "PageSettings.h"
#include "Rights.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "ZEdit.h"
#include "fBaseTree.h"
#include "fTreeFind.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A minimal window on the base: saving collects the page into a record through SaveFields,
// selecting or editing fills the page through ShowFields, and pasting calls CopyFields for columns
// the base doesn't know.
class TfrmTestCity : public TfrmBaseTree {
public:
    TfrmTestCity()
    {
        setWindowTitle(QStringLiteral("测试地区"));
        // The rules are read from the settings while the window is constructed, so a test that
        // changes a rule has to do so before it creates the window.
        f_tblData = TreeTable("City", "CityID", gSettings.CityTreeRule, gSettings.CityCodeRule);
        FunctionId = QStringLiteral("City");
    }

protected:
    void SaveFields(QVariantMap& record) override
    {
        // The base runs first and fills its own columns, then the name is added on top.
        TfrmBaseTree::SaveFields(record);
        record.insert(QStringLiteral("Name"), edtName->text().trimmed());
    }
    void ShowFields(const RowValues& record) override
    {
        TfrmBaseTree::ShowFields(record);
        edtName->setText(record.text(QStringLiteral("Name")).trimmed());
    }
    void CopyFields(QVariantMap& dest, const RowValues& source) override
    {
        // ShortName is not on the page, so a pasted node would lose it without this line.
        dest.insert(QStringLiteral("ShortName"), source.value(QStringLiteral("ShortName")));
    }
};

// Inserts straight into the table, so it has to run before a window loads the tree. Each row gets
// the short name 别, which the paste test looks for in the copy.
void city(const QString& code, const QString& treeId, const QString& name)
{
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name, ShortName) VALUES (?, ?, ?, ?)", {code, treeId, name, "别"});
}

// Answers the next modal find dialog with text, by OK or Cancel.
void answerFind(const QString& text, bool ok)
{
    // Runs inside the modal loop of the find dialog, so it must be armed before btnLocateClick,
    // which returns only when the dialog is closed.
    QTimer::singleShot(0, [text, ok] {
        auto* find = qobject_cast<TfrmTreeFind*>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        find->edtContent->setText(text);
        (ok ? find->btnOK : find->btnCancel)->click();
    });
}

} // namespace

class BaseTree : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp does not end this one, and without a database the inserts below
        // can't run.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin.IsSuperUser = true;
        // 101 has one child and 102 has none, so the tests have both a subtree and a leaf at the
        // same level.
        city("101", "101", "华东");
        city("101001", "101001", "上海");
        city("102", "102", "华南");
    }
};

TEST_F(BaseTree, LoadsSelectsAndPicks)
{
    struct Case { bool pickName; const char* picked; };
    for (const Case c : {Case{false, "101001"}, Case{true, "上海"}}) {
        TfrmTestCity w;
        w.f_bPickMode = true;
        w.f_bPickName = c.pickName;
        w.show();
        ASSERT_EQ(w.tvwData->topLevelItemCount(), 1);
        QTreeWidgetItem* root = w.tvwData->topLevelItem(0);
        // Loaded nodes show a leading space, then the name and the code in brackets. Only the root
        // starts open, with its two children closed.
        EXPECT_EQ(root->text(0), " 所有地区 (1)");
        EXPECT_TRUE(root->isExpanded());
        ASSERT_EQ(root->childCount(), 2);
        EXPECT_FALSE(root->child(0)->isExpanded());
        EXPECT_EQ(root->child(0)->child(0)->text(0), " 上海 (101001)");
        // The node lies below a closed branch, so selecting by code must not depend on what is
        // unfolded.
        w.SelectCode("101001");
        EXPECT_EQ(w.f_sCurTreeID, "101001");
        EXPECT_EQ(w.edtName->text(), "上海");
        // In pick mode leaving the window hands the selection back: the code by default, or the
        // name when f_bPickName is set.
        w.btnExit->click();
        EXPECT_EQ(gDialog.PickedValue, QString::fromUtf8(c.picked));
    }
}

TEST_F(BaseTree, NewChildEditAndChecks)
{
    MsgRecorder msgs;
    TfrmTestCity w;
    w.show();
    w.SelectCode("101");
    w.btnNew->click();
    EXPECT_TRUE(w.pgeData->isVisibleTo(&w));
    EXPECT_EQ(w.lblStatus->text(), "新增子级!");
    // 101 already has 101001, so the next child code is 101002.
    EXPECT_EQ(w.edtID->text(), "101002");

    struct Case { const char* name; const char* message; };
    // Round brackets are kept for the code that follows the name in the node text, so a name may
    // not hold them; square ones are accepted further down. A name of blanks counts as empty.
    const Case refusals[] = {
        {"(浦东)", "名称中不能含有小括号(),可使用中括号[]"},
        {" ", "名称不能为空!"},
    };
    for (const Case& c : refusals) {
        w.edtName->setText(QString::fromUtf8(c.name));
        w.btnOKClick();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
    }
    // Queued before OK, because the question about another new row comes during the save. Cancel
    // ends the input and hides the record page.
    msgs.answers = {IDCANCEL}; // no further new row
    w.edtName->setText("[浦东]");
    w.btnOK->click();
    EXPECT_EQ(LookupFieldValue("City", "CityID", "101002", "Name"), "[浦东]");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "101002", "TreeID"), "101002");
    EXPECT_EQ(w.NodeOfCode("101002")->parent(), w.NodeOfCode("101"));
    EXPECT_FALSE(w.pgeData->isVisibleTo(&w));

    // Editing to a code in use is refused and saves nothing.
    w.SelectCode("101002");
    w.btnEdit->click();
    w.edtID->setText("102");
    w.btnOK->click();
    // A refused save gives two messages, first the reason and then the general failure, so the
    // reason is the last but one.
    EXPECT_EQ(msgs.messages[msgs.count() - 2].text, "此科目代码已经存在，请重新输入！");
    EXPECT_EQ(msgs.last(), "数据保存失败!");
    w.edtID->setText("101009");
    w.edtName->setText("浦东");
    w.btnOK->click();
    EXPECT_EQ(w.NodeOfCode("101009")->text(0), "浦东 (101009)");
    // Changing the code moves the row to 101009 and leaves none behind under the old code.
    EXPECT_FALSE(KeyValueExists("City", "CityID", "101002"));
}

TEST_F(BaseTree, DeleteCopyPasteAndFind)
{
    MsgRecorder msgs;
    // With this rule a child adds two digits to its parent's code, which gives 10201 and 1020101
    // below. It must be set before the window is constructed, since the constructor reads it.
    gSettings.CityTreeRule = QStringLiteral("1222222222");
    TfrmTestCity w;
    w.show();
    w.SelectCode("1");
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "这是根节点，不能删除，只能修改!");
    w.btnCopyClick();
    EXPECT_EQ(msgs.last(), "这是根节点，不能全部剪切或复制!");

    // Copy 101 (with its child) under 102.
    w.SelectCode("101");
    w.btnCopyClick();
    EXPECT_TRUE(w.btnPaste->isEnabled());
    w.SelectCode("102");
    w.btnPasteClick();
    // 102 had no children, so the copy of 101 becomes its first, 10201, and the copied child 上海 is
    // renumbered below it to 1020101.
    EXPECT_EQ(LookupFieldValue("City", "CityID", "10201", "Name"), "华东");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "10201", "ShortName"), "别");
    ASSERT_NE(w.NodeOfCode("1020101"), nullptr);
    EXPECT_EQ(w.NodeOfCode("1020101")->parent(), w.NodeOfCode("10201"));

    // Pasting into its own subtree is refused.
    w.SelectCode("101");
    // A cut node pasted below itself would cut the branch off from the root, so it is refused
    // before the table is touched and 101 keeps its tree id.
    w.btnCutClick();
    w.SelectCode("101001");
    w.btnPasteClick();
    EXPECT_EQ(msgs.last(), "不能粘贴到自己或自己的下级节点中!");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "101", "TreeID"), "101");

    // Delete asks, then removes the subtree.
    msgs.answers = {IDCANCEL};
    w.SelectCode("102");
    w.btnDel->click();
    EXPECT_TRUE(KeyValueExists("City", "CityID", "10201"));
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "确定要删除“102”?");
    // The grandchild is gone too, so the delete covers the whole subtree and not only the selected
    // row.
    EXPECT_FALSE(KeyValueExists("City", "CityID", "1020101"));
    EXPECT_EQ(w.NodeOfCode("102"), nullptr);

    // Find: the first node holding the text; cancelled finds remember the input.
    answerFind("上海", true);
    w.btnLocateClick();
    EXPECT_EQ(w.f_sCurID, "101001");
    // Blanks alone count as no condition and give a message, not a search.
    answerFind("  ", true);
    w.btnLocateClick();
    EXPECT_EQ(msgs.last(), "查找条件为空,请重新设置!");
    answerFind("无此", false);
    w.btnLocateClick();
    // A new dialog shows the text of the cancelled find, so the memory lives outside the single
    // dialog. The last check makes sure that it is not written to the ini file.
    TfrmTreeFind again;
    again.show();
    EXPECT_EQ(again.edtContent->text(), "无此");
    again.close();
    w.close();
    EXPECT_FALSE(IniSectionExists(TfrmTreeFind::IniName(), "查找条件"));
}

TEST_F(BaseTree, APickerKeepsTheTreesOwnRights)
{
    MsgRecorder msgs;
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('u1', '张三', '1', '')");
    // Grants refer to the tree id of the function and not to its name, so it is looked up in the
    // delivered function table. The variable hides the helper of the same name within this test.
    const QString city = LookupFieldValue("FunctionEx", "FunctionID", "City", "TreeID").trimmed(); // delivered
    ASSERT_FALSE(city.isEmpty());
    gLogin.IsSuperUser = false;
    gLogin.CurrentUserId = "u1";
    {
        TfrmTestCity w;
        w.f_bPickMode = true;
        // Pick mode must not open a way around the rights: new and delete are refused as in the
        // normal window, and row 102 stays.
        w.show();
        w.SelectCode("102");
        w.btnNew->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        EXPECT_FALSE(w.pgeData->isVisibleTo(&w));
        w.btnDel->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        EXPECT_TRUE(KeyValueExists("City", "CityID", "102"));
    }
    // Grants the new command (新增) alone, for the function behind the tree.
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('u1', ?, 1, '新增')", {city});
    // A second window is opened after the grant, so the result does not depend on when a window
    // reads its rights.
    TfrmTestCity w;
    w.f_bPickMode = true;
    w.show();
    w.SelectCode("102");
    msgs.clear();
    w.btnNew->click();
    // No message at all shows that the grant was found, and the open record page shows that the
    // command went through.
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_TRUE(w.pgeData->isVisibleTo(&w));
}

// The delivered trees as the menu and the user editor's department picker
// open them: the base alone keeps the name and the description.
TEST_F(BaseTree, KeepsNamesOfTheDeliveredTrees)
{
    // Each case builds its own window and names the table to check against. The name column is
    // listed because departments keep it in DeptNM and the other two in Name.
    struct Case {
        const char* what;
        std::function<TfrmBaseTree*()> open;
        const char* table;
        const char* key;
        const char* nameColumn;
    };
    const Case cases[] = {
        {"货品分类",
         [] {
             // The category window itself is a master-data window; its tree base is the one here.
             auto* w = new TfrmBaseTree;
             w->setWindowTitle("货品分类");
             w->f_tblData = TreeTable("Series", "SeriesID", gSettings.SeriesTreeRule, gSettings.SeriesCodeRule, {0, 2});
             return w;
         },
         "Series", "SeriesID", "Name"},
        {"仓库门店档案",
         [] {
             // The warehouse window itself is a master-data window; its tree base is the one here.
             auto* w = new TfrmBaseTree;
             w->setWindowTitle("仓库门店档案");
             w->f_tblData = TreeTable("Locate", "LocateID", gSettings.LocateTreeRule, gSettings.LocateCodeRule, {0, 2});
             return w;
         },
         "Locate", "LocateID", "Name"},
        {"部门档案",
         [] {
             auto* w = new TfrmBaseTree;
             w->setWindowTitle("部门档案");
             w->f_tblData = TreeTable("Dept", "DeptID", gSettings.DeptTreeRule, gSettings.DeptCodeRule, {0, 2});
             // Departments are opened as a picker, so editing is also covered in that mode.
             w->f_bPickMode = true;
             return w;
         },
         "Dept", "DeptID", "DeptNM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MsgRecorder msgs;
        // The factory returns a plain pointer, and the window has no parent to delete it, so
        // ownership is taken here.
        std::unique_ptr<TfrmBaseTree> w(c.open());
        w->show();
        w->SelectCode("1");
        w->btnNew->click();
        // Noted before saving, since the proposed code depends on the rows already delivered and
        // can't be written down in the case table.
        const QString code = w->edtID->text();
        EXPECT_TRUE(w->edtDes->isVisibleTo(w.get()));
        w->edtName->setText("男装");
        w->edtDes->setText("春夏");
        msgs.answers = {IDCANCEL}; // no further new child
        // Return in the name box saves like OK does, so the description has to be filled in before
        // it.
        QTest::keyClick(w->edtName, Qt::Key_Return);
        EXPECT_EQ(LookupFieldValue(c.table, c.key, code, c.nameColumn), "男装");
        EXPECT_EQ(LookupFieldValue(c.table, c.key, code, "Des"), "春夏");
        // Reloads the tree from the table, so the node checked below comes from the stored row and
        // not from the insert into the view. Loaded texts carry a leading space, hence the trim.
        w->btnRefresh->click();
        ASSERT_NE(w->NodeOfCode(code), nullptr);
        EXPECT_EQ(w->NodeOfCode(code)->text(0).trimmed(), "男装 (" + code + ")");

        // 修改 shows the selected row, and 确认 renames that row only.
        w->SelectCode(code);
        w->btnEdit->click();
        EXPECT_EQ(w->edtName->text(), "男装");
        // Typed but not confirmed. Moving to the root and editing there must show the root's
        // stored name, and neither row may receive 女装.
        w->edtName->setText("女装");
        w->SelectCode("1");
        w->btnEdit->click();
        EXPECT_EQ(w->edtName->text(), LookupFieldValue(c.table, c.key, "1", c.nameColumn));
        w->SelectCode(code);
        w->btnEdit->click();
        w->edtName->setText("童装");
        w->btnOK->click();
        EXPECT_EQ(LookupFieldValue(c.table, c.key, code, c.nameColumn), "童装");
        // Renaming writes the page back as a whole, so the description has to come through
        // unchanged, and the root must not take the new name.
        EXPECT_EQ(LookupFieldValue(c.table, c.key, code, "Des"), "春夏");
        EXPECT_NE(LookupFieldValue(c.table, c.key, "1", c.nameColumn), "童装");
        // An optional screenshot of the renamed node with its record page.
        if (const QString dir = qEnvironmentVariable("KOVI_SCREENSHOT_DIR"); !dir.isEmpty()) {
            w->SelectCode(code);
            w->btnEdit->click();
            // Lets the pending layout and paint events run, so the picture shows the opened page.
            QApplication::processEvents();
            EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("tree-%1.png").arg(c.table))));
        }
        w->close();
    }
}

TEST_F(BaseTree, AFailedPrintIsTold)
{
    MsgRecorder msgs;
    const PrinterCatalogue previous = SetPrinterCatalogue([] { return QList<PrinterDesc>{}; });
    TfrmTestCity w;
    w.show();
    w.PrintTree(true);
    // Put back before the checks, because a failing ASSERT leaves the test at once and would pass
    // the empty catalogue on to later tests.
    SetPrinterCatalogue(previous);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.messages[0].caption, "打印出错");
    // The mask keeps the icon bits of the message box flags, so buttons and other options don't
    // affect the comparison.
    EXPECT_EQ(msgs.messages[0].flags & 0xF0, int(MB_ICONERROR));
}

// First shows, before any size is stored, show the whole window.
TEST_F(BaseTree, FirstSizesShowTheContent)
{
    TfrmTestCity w;
    w.show();
    EXPECT_GE(w.width(), 640);
    EXPECT_GE(w.height(), 480);
    TfrmTreeFind find;
    find.show();
    EXPECT_GE(find.edtContent->width(), 240);
    // Compared with the dialog's own size hint, so the check follows the font and style of the
    // machine instead of a fixed width.
    EXPECT_GE(find.width(), find.sizeHint().width());
}
