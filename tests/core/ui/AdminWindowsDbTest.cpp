/*
 * Opens the administration windows on a test database, works them through their widgets, and
 * checks messages, window state and stored rows. The fixture logs in as super user 000, loads a
 * sample function tree and adds users 001 and 002. Its MsgRecorder captures the message boxes and
 * answers them from msgs.answers, so an answer has to be queued before the click that raises the
 * question. Tests about ordinary users change gLogin before they construct the window.
 */
#include "GrantEditor.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Passwords.h"
#include "Rights.h"
#include "SqlServices.h"
#include "SampleFunctionTree.h"
#include "TestDb.h"
#include "ZCheckBox.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fBaseSys2.h"
#include "fGrant.h"
#include "fSelLocate.h"
#include "fUserEdit.h"
#include "fUserManager.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Sends real key events, one per character, so that a handler refusing the input gets to run;
// setText would go past it. The character travels as the event's text, with no key code needed.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class AdminWindows : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gLogin = LoginState();
        gLogin.CurrentUserId = "000";
        gLogin.IsSuperUser = true;
        // The tests rely on codes from this tree, such as button node 101010101 below function
        // 1010101.
        UseSampleFunctionTree();
        // With 000, 001 and 002 taken, the next free code is 003, which the new-user test expects.
        ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID) VALUES ('001', '张三', '1'), ('002', '李四', '1')");
    }
    MsgRecorder msgs;
    PasswordHashCostScope quickHashes{MinimalPasswordHashCost()};
};

TEST_F(AdminWindows, TheAdministratorCannotBeDeletedOrGranted)
{
    TfrmUserManager w;
    w.show();
    // The toolbar buttons act on the selected user, so a failed selection would make the remaining
    // checks meaningless.
    ASSERT_TRUE(w.SelectUser("000"));
    const struct {
        QToolButton* button;
        const char* message;
    } cases[] = {
        {w.btnDelete, "此记录是系统默认记录,不能删除,只能修改!"},
        {w.btnGrant, "系统管理员自动拥有全部权限,不必进行授权!"},
    };
    for (const auto& c : cases) {
        msgs.clear();
        c.button->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(KeyValueExists("Usr", "UsrID", "000"));
}

TEST_F(AdminWindows, DeletingAUserAsksAndRemovesTheListItem)
{
    TfrmUserManager w;
    w.show();
    ASSERT_TRUE(w.SelectUser("001"));
    msgs.answers = {IDOK};
    w.btnDelete->click();
    // Reads the first message, because the question comes before anything the deletion itself
    // might tell.
    EXPECT_EQ(msgs.messages.first().text, "确定要删除“001”?");
    EXPECT_FALSE(KeyValueExists("Usr", "UsrID", "001"));
    EXPECT_FALSE(w.SelectUser("001"));
    // Once 001 has left the list, the selection rests on its neighbour 002, so a further click
    // would act on that user.
    EXPECT_EQ(w.SelectedUser(), "002");
}

TEST_F(AdminWindows, ButtonsNeedTheirRightsForOrdinaryUsers)
{
    gLogin.IsSuperUser = false;
    gLogin.CurrentUserId = "002";
    TfrmUserManager w;
    // The rights text is "-1;" followed by the granted names, each ending in a comma. None of the
    // three buttons below is among them, so each click must be refused.
    w.RightsText = "-1;用户资料,新增,";
    w.show();
    ASSERT_TRUE(w.SelectUser("001"));
    for (QToolButton* b : {w.btnDelete, w.btnGrant, w.btnViewLocate}) {
        msgs.clear();
        b->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!") << b->text().toStdString();
    }
    EXPECT_TRUE(KeyValueExists("Usr", "UsrID", "001"));
}

TEST_F(AdminWindows, CopyingRightsTakesTheChosenUsersRows)
{
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', '1010101', 1, '新增,')");
    TfrmUserManager w;
    QStringList offered;
    // Stands in for the choice dialog: it records the names offered and picks 张三 without opening a
    // modal window.
    w.ChooseCopySource = [&](const QStringList& names) {
        offered = names;
        return QStringLiteral("张三");
    };
    w.show();
    ASSERT_TRUE(w.SelectUser("002"));
    w.popCopyRights->trigger();
    EXPECT_EQ(offered, QStringList{"张三"});
    EXPECT_EQ(msgs.last(), "复制权限成功!");
    // Checks the copy through the rights lookup that uses the grants: the row for 1010101 appears
    // as the rights of InBill.
    EXPECT_EQ(GetUserRights("002", "InBill"), "-1;新增,");
}

TEST_F(AdminWindows, GrantWindowSavesOneButton)
{
    TfrmGrant w;
    ASSERT_TRUE(w.SetTarget("001", "张三"));
    EXPECT_EQ(w.windowTitle(), "授权管理 ( 张三 )");
    w.show();
    // No node is selected yet, so there is nothing to grant and the choices stay disabled.
    EXPECT_FALSE(w.PanelGrant->isEnabled());
    w.SelectNode("101010101");
    EXPECT_TRUE(w.PanelGrant->isEnabled());
    EXPECT_TRUE(w.rbnRefuse->isChecked());
    w.rbnGrant->click();
    // The tree marks the grant at once, before anything is saved.
    EXPECT_TRUE(w.ItemOf("101010101")->text(0).startsWith("√ "));
    w.btnSave->click();
    EXPECT_EQ(msgs.last(), "保存成功!");
    EXPECT_EQ(GetUserRights("001", "InBill"), "-1;新增,");

    // Closing after a change asks; Cancel keeps the window open.
    w.SelectNode("101010102");
    w.rbnGrant->click();
    msgs.answers = {IDCANCEL};
    w.btnExit->click();
    EXPECT_EQ(msgs.last(), "授权信息已被修改，是否保存数据?");
    EXPECT_TRUE(w.isVisible());
    // No closes the window and drops the change, so the rights read below still hold only the
    // button saved earlier.
    msgs.answers = {IDNO};
    w.btnExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(GetUserRights("001", "InBill"), "-1;新增,");
}

TEST_F(AdminWindows, AnotherUsersPasswordCannotBeTyped)
{
    gLogin.IsSuperUser = false;
    gLogin.CurrentUserId = "002";
    TfrmUserEdit w;
    w.ShowRecord({}, "001", false);
    w.show();
    EXPECT_EQ(w.edtName->text(), "张三");
    typeText(w.edtPswd, "x");
    EXPECT_EQ(msgs.last(), "你无权修改他人的口令!");
    // The message alone would not do: the typed character must not stay in the field either.
    EXPECT_TRUE(w.edtPswd->text().isEmpty());
    // Only the password is barred; an ordinary user can still save another user's name from this
    // window.
    w.edtName->setText("张三丰");
    w.btnOK->click();
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "001", "UsrNM"), "张三丰");

    // The counterpart: user 002 is logged in and opens the own record, where typing both password
    // fields is accepted and saved.
    TfrmUserEdit own;
    own.ShowRecord({}, "002", false);
    own.show();
    typeText(own.edtPswd, "pw");
    typeText(own.edtPswd2, "pw");
    own.btnOK->click();
    EXPECT_TRUE(PasswordMatches(LookupFieldValue("Usr", "UsrID", "002", "Pswd"), "pw"));
}

TEST_F(AdminWindows, NewUserContinuesWithTheNextCode)
{
    TfrmUserEdit w;
    QList<UserListRow> saved;
    QObject::connect(&w, &TfrmUserEdit::userSaved, [&](const UserListRow& r, bool) { saved << r; });
    w.ShowRecord({}, QString(), true);
    w.show();
    EXPECT_EQ(w.edtID->text(), "003");
    // OK stays disabled until a name is entered.
    EXPECT_FALSE(w.btnOK->isEnabled());
    w.edtName->setText("王五");
    EXPECT_TRUE(w.btnOK->isEnabled());
    // OK to the question means another user follows, so the window stays in use and moves on to a
    // fresh record.
    msgs.answers = {IDOK};
    w.btnOK->click();
    EXPECT_EQ(msgs.last(), "数据保存成功，继续新增下一条吗?");
    ASSERT_EQ(saved.size(), 1);
    // The signal must carry the record just saved, 003, although the window already shows 004.
    EXPECT_EQ(saved[0].UsrID, "003");
    EXPECT_EQ(w.edtID->text(), "004");
    EXPECT_TRUE(w.edtName->text().isEmpty());
}

TEST_F(AdminWindows, OperateSetIsSavedForTheShownCode)
{
    TfrmSelLocate w;
    // No Usr row exists for 009; the set is saved under the code the window was given.
    w.LoadUser("009");
    w.show();
    w.SetChecked("101", true);
    w.btnSave->click();
    EXPECT_EQ(UserAdmin::OperateLocates("009"), QStringList{"101"});
    w.btnAll->click();
    // Ticking everything also includes the root warehouse 1, not just its child 101.
    EXPECT_EQ(w.CheckedCodes(), (QStringList{"1", "101"}));
}

TEST_F(AdminWindows, OptionsWindowConvertsAndChecks)
{
    TfrmBaseSys2 w;
    w.show();
    auto* movePrice = qobject_cast<QComboBox*>(w.Control("edtMovePriceType"));
    ASSERT_NE(movePrice, nullptr);
    movePrice->setCurrentText("批发价");
    msgs.clear();
    w.btnSave->click();
    EXPECT_EQ(msgs.last(), "用户信息参数设置成功!");
    // The window shows 批发价 while the table holds the code Price1; saving converts from one to the
    // other.
    EXPECT_EQ(LookupFieldValue("SoftUserMsg", "SoftUserID", "000", "MovePriceType"), "Price1");
    // Changed but not saved. Refresh must reload the stored Price1 and convert it back to 批发价,
    // dropping this choice.
    movePrice->setCurrentText("成本价");
    w.btnRefresh->click();
    EXPECT_EQ(movePrice->currentText(), "批发价");

    auto* locate = qobject_cast<QLineEdit*>(w.Control("edtLocateID"));
    locate->setText("101");
    // Setting the code looks up the warehouse name at once, without a save.
    EXPECT_EQ(w.edtLocateNM->text(), "总仓");
    // An empty code names no warehouse, so the save must refuse it.
    locate->setText("");
    w.btnSave->click();
    EXPECT_EQ(msgs.last(), "默认仓库不存在,请重输!");

    // Ticking one of the two discount sources clears the other.
    auto* cusType = qobject_cast<QAbstractButton*>(w.Control("ChkCusType"));
    auto* custDiscount = qobject_cast<QAbstractButton*>(w.Control("chkCustDiscount"));
    cusType->click();
    custDiscount->click();
    EXPECT_FALSE(cusType->isChecked());
    EXPECT_TRUE(custDiscount->isChecked());
}
