/*
 * Works the login window with simulated keys and clicks and checks the messages, the dialog result
 * and the global gLogin that a login fills. The fixture adds one department and one user with a
 * known password beside the built-in administrator. One test takes a wrong and then a right
 * password through the same window; the other covers the department filter, the help key, an empty
 * name and Cancel.
 */
#include "Globals.h"
#include "MsgRecorder.h"
#include "Passwords.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "fLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Types text key by key, also characters QTest's key table does not know.
void typeText(QWidget* w, const QString& text)
{
    // Chinese characters have no key code, so each travels as the text of the event, which is what
    // the line edit inserts.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class LoginWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gLogin = LoginState();
        ExecuteSQL(QStringLiteral("INSERT INTO Dept (DeptID, TreeID, DeptNM) VALUES ('101', '101', '门店部')"));
        ExecuteSQL(QStringLiteral(
            "INSERT INTO Usr (UsrID, UsrNM, DeptID, LocateIDEdit) VALUES ('001', '收银员', '101', '101')"));
        SetUserPassword(QStringLiteral("001"), QStringLiteral("8888"));
    }

    // findChild gives null when no widget has both this name and this type. A fatal assertion
    // cannot be used in a function that returns a value, so this only records the failure, and the
    // tests assert the pointers before using them.
    template <class W>
    W* child(TfrmLogin& w, const char* name)
    {
        W* c = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    MsgRecorder msgs;
    PasswordHashCostScope quickHashes{MinimalPasswordHashCost()};
};

TEST_F(LoginWindow, TypingNameAndPasswordLogsIn)
{
    TfrmLogin w;
    QList<int> delays;
    // Replaces the real wait, so the test does not pause, and records the requested times for the
    // check at the end.
    w.logic().Delay = [&](int ms) { delays << ms; };
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统登录"));
    auto* name = child<QComboBox>(w, "cbxID");
    auto* pwd = child<QLineEdit>(w, "edtPwd");
    auto* ok = child<QPushButton>(w, "btnOK");
    auto* dept = child<QLineEdit>(w, "edtDept");
    ASSERT_TRUE(name && pwd && ok && dept);

    // The box can open with the name of the last login, so it is emptied before typing.
    name->setEditText(QString());
    typeText(name->lineEdit(), QStringLiteral("收银员"));
    // Typing the full name is enough to find the user and show the department.
    EXPECT_EQ(dept->text(), QStringLiteral("门店部"));
    QTest::keyClicks(pwd, QStringLiteral("1234"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("口令错误!"));
    EXPECT_FALSE(w.LoginSucceeded);
    EXPECT_TRUE(w.isVisible());
    // A failed attempt must leave nobody logged in.
    EXPECT_TRUE(gLogin.CurrentUserId.isEmpty());

    pwd->clear();
    // The stored password is 8888; the spaces around the typed one must not matter.
    QTest::keyClicks(pwd, QStringLiteral(" 8888 "));
    QTest::keyClick(pwd, Qt::Key_Return); // Enter in the password presses 确认
    EXPECT_TRUE(w.LoginSucceeded);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gLogin.CurrentUserId, QStringLiteral("001"));
    EXPECT_EQ(gLogin.CurrentUserName, QStringLiteral("收银员"));
    EXPECT_EQ(gLogin.CurrentLocateId, QStringLiteral("101"));
    EXPECT_EQ(msgs.last(), QStringLiteral("用户收银员登录成功!\r\r可操作的仓库为:总仓"));
    // Exactly one delay of 250 across both attempts.
    EXPECT_EQ(delays, QList<int>{250});
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM LogFile")).toInt(), 1);

    // The next opening offers the name of this login.
    TfrmLogin again;
    EXPECT_EQ(child<QComboBox>(again, "cbxID")->currentText(), QStringLiteral("收银员"));
}

TEST_F(LoginWindow, DepartmentFilterHelpAndCancel)
{
    TfrmLogin w;
    w.show();
    auto* deptList = child<QComboBox>(w, "cbxDept");
    auto* name = child<QComboBox>(w, "cbxID");
    ASSERT_TRUE(deptList && name);
    // Before filtering, the list holds the built-in administrator and the user added by the
    // fixture.
    EXPECT_EQ(name->count(), 2);

    deptList->setCurrentText(QStringLiteral("门店部"));
    ASSERT_EQ(name->count(), 1);
    EXPECT_EQ(name->itemText(0), QStringLiteral("收银员"));
    // Typing into the department list does nothing.
    QTest::keyClicks(deptList, QStringLiteral("x"));
    EXPECT_EQ(deptList->currentText(), QStringLiteral("门店部"));

    // F1 is sent to the inner line edit, which has the focus while a name is being typed.
    QTest::keyClick(name->lineEdit(), Qt::Key_F1);
    EXPECT_TRUE(msgs.anyStartsWith(QStringLiteral("在线帮助:1)初次使用时,系统管理员无需口令;")));

    name->setEditText(QString());
    QTest::mouseClick(child<QPushButton>(w, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("姓名不能为空"));

    QTest::mouseClick(child<QPushButton>(w, "btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(w.LoginSucceeded);
    // Cancel closes with Rejected and leaves gLogin empty, so a caller can tell it from a login.
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(gLogin.CurrentUserId.isEmpty());
}
