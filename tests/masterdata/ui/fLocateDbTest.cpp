/*
 * Drives the windows TfrmLocate and TfrmLocateShop through their widgets against a test database
 * and checks the message shown, the stored Locate row and the state of the window. The fixture
 * logs in a superuser and seeds a small tree of warehouses; tests that need a warehouse in use add
 * its use rows before they open a window. A step selects a node by its code and then clicks a
 * button, because the buttons act on the selected node. The recorder collects the messages, so the
 * tests run on without a user.
 */
#include "../LocateFixtures.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "TestDb.h"
#include "TestUser.h"
#include "ZEdit.h"
#include "fLocate.h"
#include "fLocateShop.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QString locateField(const QString& code, const QString& column)
{
    return LookupFieldValue("Locate", "LocateID", code, column);
}

// The companion row's key is the letter A followed by the warehouse code, so warehouse 105 pairs
// with A105.
void addCustomerEx(const QString& id)
{
    ExecuteSQL("INSERT INTO CustomerEx (CustomerID) VALUES (?)", {id});
}

} // namespace

// The second argument of AddLocate places the warehouse in the tree by prefix: 10201 begins with
// 102, so 102001 is a child of 102, while 103, 104 and 105 start without children.
class LocateWindows : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this override has to return
        // by itself before it touches the database.
        if (IsSkipped())
            return;
        // The login is global, so each test starts from a fresh one. The superuser passes the
        // button checks; the test about rights logs in its own user over this.
        gLogin = LoginState();
        gLogin.IsSuperUser = true;
        EnsureLocateListTables();
        AddLocate("102", "102", "分店");
        AddLocate("102001", "10201", "分店一部");
        AddLocate("103", "103", "三店");
        AddLocate("104", "104", "四店");
        AddLocate("105", "105", "五店");
    }
    void TearDown() override
    {
        gLogin = LoginState();
        DbTest::TearDown();
    }
    // GoogleTest builds a new fixture object for each test, so the recorded messages start empty
    // every time.
    MsgRecorder msgs;
};

TEST_F(LocateWindows, DeleteRefusesWarehousesInUseAndTakesTheCompanionRows)
{
    AddLocateUse({"PO", "LocateID"}, "103", "po");
    AddLocateUse({"Stock", "LocateID"}, "102001", "stock");
    AddLocateUse({"MatMoveList", "LocateIDOut"}, "104", "move");
    // A1050 is a near miss for 105: deleting by prefix instead of by the exact key would take it
    // as well.
    for (const char* id : {"A102", "A102001", "A105", "A1050"})
        addCustomerEx(id);
    TfrmLocate w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "仓库门店档案");
    EXPECT_TRUE(w.btnSave->isVisible());
    EXPECT_EQ(w.btnSave->text(), "修改编号");
    EXPECT_TRUE(w.edtBandType->isHidden()); // the stocking wave is the shop window's

    struct Case { const char* code; const char* message; };
    // No use row is added here for 101 or 1; their messages give the head warehouse and the root
    // as the reason. The three others are refused because of the rows added above.
    const Case cases[] = {
        {"101", "在分销供应链系统中101默认为总仓,不能删除"},
        {"103", "该仓库下已经有采购订单,不能删除,删除后单据信息会丢失!"},
        {"102", "该仓库下已经有库存,不能删除,删除后单据信息会丢失!"},  // its child has stock
        {"104", "该仓库已经使用,不能删除,删除后单据信息会丢失!"},
        {"1", "这是根节点，不能删除，只能修改!"},
    };
    // The recorder is cleared for each case, so a count of 1 shows that the refusal comes alone,
    // with no confirmation question before it.
    for (const Case& c : cases) {
        w.SelectCode(c.code);
        msgs.clear();
        w.btnDel->click();
        EXPECT_EQ(msgs.count(), 1) << c.code;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.code;
        EXPECT_TRUE(KeyValueExists("Locate", "LocateID", c.code)) << c.code;
    }
    EXPECT_TRUE(KeyValueExists("Locate", "LocateID", "102001"));
    EXPECT_TRUE(KeyValueExists("CustomerEx", "CustomerID", "A102"));
    EXPECT_TRUE(KeyValueExists("CustomerEx", "CustomerID", "A102001"));

    // A free warehouse goes after the question, with its companion row only.
    w.SelectCode("105");
    // No answer is queued, yet the delete goes through, so the recorder's own reply to the
    // question counts as consent.
    msgs.clear();
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "确定要删除“105”?");
    EXPECT_FALSE(KeyValueExists("Locate", "LocateID", "105"));
    EXPECT_FALSE(KeyValueExists("CustomerEx", "CustomerID", "A105"));
    EXPECT_TRUE(KeyValueExists("CustomerEx", "CustomerID", "A1050"));
    EXPECT_EQ(w.NodeOfCode("105"), nullptr);
}

TEST_F(LocateWindows, BranchCodesOnConfirmOnLeavingTheNameAndOnPaste)
{
    TfrmLocate w;
    w.show();
    // Another warehouse's branch code.
    w.SelectCode("103");
    w.btnEdit->click();
    EXPECT_TRUE(w.edtID->isReadOnly());
    w.edtCodePre->setText("102");
    msgs.clear();
    // A refused OK leaves the edit open, which is why btnEdit is clicked once for the three tries
    // up to the successful save.
    w.btnOK->click();
    EXPECT_EQ(msgs.last(), "代号不能重复,\r\r,请重新输入代号");
    EXPECT_EQ(locateField("103", "CodePre"), "103");

    // Bill numbers carry the branch code: an empty one is refused; off, it is saved.
    ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = 1 WHERE ID = '001'");
    w.edtCodePre->clear();
    msgs.clear();
    w.btnOK->click();
    EXPECT_EQ(msgs.last(), "系统参数已经设置按分公司代号区分单据前缀,\r\r,请输入公司代号");
    // The option is switched in the database while the window stays open and counts at the next
    // OK, so the window must read it when saving and not just once when opening.
    ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = 0 WHERE ID = '001'");
    w.rbnOut->setChecked(true);
    w.ChkIsOutByStock->setChecked(true);
    w.ChkState->setCurrentText("停用");
    msgs.clear();
    w.btnOK->click();
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(locateField("103", "CodePre"), "");
    EXPECT_EQ(locateField("103", "LocateType"), "加盟店");
    EXPECT_EQ(locateField("103", "IsOutByStock"), "1");
    EXPECT_EQ(locateField("103", "state"), "停用");

    // One 说明 box, and what it holds is stored.
    int remarks = 0;
    // isVisibleTo asks whether the label would show if its page did, so the count does not depend
    // on the tab in front. Each match adds 1.
    for (QLabel* l : w.TabSheet1->findChildren<QLabel*>())
        remarks += l->text() == "说明" && l->isVisibleTo(w.TabSheet1);
    EXPECT_EQ(remarks, 1);
    w.btnEdit->click();
    w.edtDes->setText("后门卸货");
    w.btnOK->click();
    EXPECT_EQ(locateField("103", "Des"), "后门卸货");

    // A new child: leaving the name box fills the empty branch code.
    w.SelectCode("102");
    w.btnNew->click();
    EXPECT_FALSE(w.edtID->isReadOnly());
    // The new code is the parent's code with the next number in three digits: 102 already has
    // 102001, so 102002 follows.
    EXPECT_EQ(w.edtID->text(), "102002");
    w.edtName->setText("分店二部");
    // The focus-out event is sent straight to the box and handled before sendEvent returns, so the
    // test needs neither an active window nor a real change of focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w.edtName, &out);
    EXPECT_EQ(w.edtCodePre->text(), "102002");

    // A pasted copy takes branch codes equal to its new codes.
    msgs.answers = {IDCANCEL};
    // The Cancel is queued before the click, since a message box has to find its answer waiting.
    // The new child is stored all the same.
    w.btnOK->click();
    EXPECT_EQ(locateField("102002", "CodePre"), "102002");
    w.SelectCode("102");
    w.btnCopyClick();
    w.SelectCode("104");
    w.btnPasteClick();
    QSqlQuery q = NewQuery();
    // The prefix takes in the whole branch under 104, and the second condition drops 104 itself,
    // so only the pasted rows are read.
    q.exec("SELECT LocateID, CodePre, Name FROM Locate WHERE TreeID LIKE '104%' AND LocateID <> '104' ORDER BY TreeID");
    int copies = 0;
    while (q.next()) {
        ++copies;
        EXPECT_EQ(FieldText(q, 1), FieldText(q, 0));
    }
    // The copied branch is 102 with 102001 and the 102002 made above, hence three rows.
    EXPECT_EQ(copies, 3);
}

// This window renumbers a warehouse even when it has stock, and the use rows must follow the new
// code. A number already taken is refused and leaves the panel open for another try.
TEST_F(LocateWindows, RenumberPanel)
{
    AddLocateUse({"Stock", "LocateID"}, "102", "stock");
    TfrmLocate w;
    w.show();
    w.SelectCode("102");
    w.btnSave->click();
    ASSERT_TRUE(w.PanelModify->isVisible());
    EXPECT_EQ(w.edtOldID->text(), "102");
    w.edtNewID->setText("103");
    w.SpeedButton1->click();
    EXPECT_EQ(msgs.last(), "新编号和现有仓库编号重复,请重新输入");
    EXPECT_TRUE(w.PanelModify->isVisible());

    w.edtNewID->setText("109");
    w.SpeedButton1->click();
    EXPECT_EQ(msgs.last(), "修改编号成功");
    EXPECT_FALSE(w.PanelModify->isVisible());
    ASSERT_NE(w.NodeOfCode("109"), nullptr);
    EXPECT_EQ(w.NodeOfCode("109")->text(0), "分店 (109)");
    EXPECT_EQ(w.f_sCurID, "109");
    EXPECT_EQ(LocateUses({"Stock", "LocateID"}, "109"), 1);

    // 取消 hides the panel; the pop-up item opens it too.
    w.N2->trigger();
    EXPECT_TRUE(w.PanelModify->isVisible());
    w.SpeedButton2->click();
    EXPECT_FALSE(w.PanelModify->isVisible());
}

// Use locks the text boxes only: the type, the outgoing tick and the state of warehouse 102 can
// still be changed and saved. LocateEditable tells whether typing is let through.
TEST_F(LocateWindows, ShopWindowLocksTheTextOfUsedWarehouses)
{
    AddLocateUse({"Stock", "LocateID"}, "102", "stock");
    {
        TfrmLocateShop w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "仓库/门店档案");
        EXPECT_FALSE(w.edtBandType->isHidden());
        w.SelectCode("102");
        w.btnEdit->click();
        EXPECT_FALSE(w.LocateEditable);
        // The lock acts on typed keys, so real key events are sent; setText would change the box
        // even if it were read-only.
        QTest::keyClicks(w.edtName, "X");
        QTest::keyClick(w.edtCodePre, Qt::Key_Backspace);
        EXPECT_EQ(w.edtName->text(), "分店");
        EXPECT_EQ(w.edtCodePre->text(), "102");
        w.rbnOther->setChecked(true);
        w.ChkIsOutByStock->setChecked(true);
        w.ChkState->setCurrentText("呆滞");
        // Enter still confirms from a locked box.
        QTest::keyClick(w.edtTel, Qt::Key_Return);
        EXPECT_EQ(locateField("102", "LocateType"), "合营店");
        EXPECT_EQ(locateField("102", "IsOutByStock"), "1");
        EXPECT_EQ(locateField("102", "state"), "呆滞");
        EXPECT_EQ(locateField("102", "Name"), "分店");

        // A free warehouse takes typing after 修改, until another node is selected.
        w.SelectCode("103");
        w.btnEdit->click();
        EXPECT_TRUE(w.LocateEditable);
        QTest::keyClicks(w.edtTel, "5");
        EXPECT_EQ(w.edtTel->text(), "5");
        w.SelectCode("104");
        // Selecting another node ends the edit, so the key typed next is dropped and the empty box
        // of 104 stays empty.
        EXPECT_FALSE(w.LocateEditable);
        QTest::keyClicks(w.edtTel, "6");
        EXPECT_EQ(w.edtTel->text(), "");

        // A used warehouse is not renumbered here.
        w.SelectCode("102");
        msgs.clear();
        w.btnSave->click();
        EXPECT_EQ(msgs.last(), "该仓库下已经有库存,不能修改/删除,修改/删除后单据信息会丢失!");
        EXPECT_FALSE(w.PanelModify->isVisible());
        w.SelectCode("103");
        w.btnEdit->click();
        EXPECT_TRUE(w.LocateEditable);
    }
    // The first window went out of scope with LocateEditable true; a new window must start locked,
    // so the flag may not carry over.
    TfrmLocateShop again;
    again.show();
    EXPECT_FALSE(again.LocateEditable);
}

TEST_F(LocateWindows, PickerKeepsTheButtonRightsOfItsFunction)
{
    LogInTestUser("007", "李四", "101");
    GrantTestFunction("007", "Locate", "仓库档案,新增,修改,");
    // The query joins the function table to itself: w is the window's own row, and f is a row
    // whose TreeID begins with that of w. A button name therefore counts only if it lies below the
    // function of that window.
    for (const char* button : {"新增", "修改", "删除", "打印", "查找", "修改编号"}) {
        EXPECT_TRUE(SQLHasRows("SELECT f.FunctionID FROM FunctionEx f, FunctionEx w WHERE w.FunctionID = 'Locate' "
                               "AND f.TreeID LIKE w.TreeID || '%' AND f.Name = ?",
                               {QString::fromUtf8(button)}))
            << button;
        EXPECT_TRUE(SQLHasRows("SELECT f.FunctionID FROM FunctionEx f, FunctionEx w WHERE w.FunctionID = 'LocateShop' "
                               "AND f.TreeID LIKE w.TreeID || '%' AND f.Name = ?",
                               {QString::fromUtf8(button)}))
            << button;
    }
    TfrmLocate w;
    // Pick mode is set before the window is shown. In it the exit button hands the code of the
    // selected node back through gDialog.
    w.f_bPickMode = true;
    gDialog.PickedValue.clear();
    w.show();
    w.SelectCode("103");
    w.btnDel->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    msgs.clear();
    w.btnSave->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    EXPECT_FALSE(w.PanelModify->isVisible());
    EXPECT_TRUE(KeyValueExists("Locate", "LocateID", "103"));
    w.btnExit->click();
    EXPECT_EQ(gDialog.PickedValue, "103");
}
