// The administrator grants a delivered window's 新增 to a new user through
// the rights editor; that user opens the window from the menu, may press 新增
// and is refused 删除.

#include "ZCheckBox.h"
#include "fBaseTree.h"
#include "fGrant.h"
#include "fMain.h"

#include "Globals.h"
#include "Login.h"
#include "MsgRecorder.h"
#include "Passwords.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Saves a picture of the window when KOVI_SCREENSHOT_DIR names a folder.
void screenshot(QWidget* w, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("KOVI_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(name)));
    }
}

// Runs check on the modal tree editor once it shows, then closes it.
void whenTreeEditorShows(const std::function<void(TfrmBaseTree*)>& check)
{
    QTimer::singleShot(0, [check] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tree = qobject_cast<TfrmBaseTree*>(w); tree && tree->isVisible()) {
                check(tree);
                MsgRecorder quiet;
                tree->close();
                return;
            }
        ADD_FAILURE() << "the tree editor did not open";
    });
}

} // namespace

class DeliveredRights : public DbTest {
protected:
    void TearDown() override
    {
        gLogin = LoginState();
        DbTest::TearDown();
    }
    PasswordHashCostScope quickHashes{MinimalPasswordHashCost()};
};

TEST_F(DeliveredRights, AGrantedNewButtonPassesAndDeleteIsRefused)
{
    MsgRecorder msgs;
    LoginLogic login;
    login.Delay = [](int) {};
    ASSERT_EQ(login.Confirm("系统管理员", ""), LoginResult::Succeeded);
    ASSERT_TRUE(gLogin.IsSuperUser);
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, Pswd, UsrGroupIDs) VALUES ('001', '张三', '1', '', '')");

    const QString window = LookupFieldValue("FunctionEx", "FunctionID", "Series", "TreeID").trimmed();
    const QString newButton =
        SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE TreeID LIKE ? AND Name = '新增'", {window + "__"});
    ASSERT_FALSE(newButton.isEmpty());
    {
        TfrmGrant g;
        ASSERT_TRUE(g.SetTarget("001", "张三"));
        g.show();
        g.SelectNode(newButton);
        g.rbnGrant->click();
        g.btnSave->click();
        EXPECT_EQ(msgs.last(), "保存成功!");
        g.ItemOf(newButton)->setSelected(true);
        screenshot(&g, "grant-delivered-tree.png");
        g.close();
    }
    EXPECT_EQ(SQLFirstValue("SELECT GrantCtrl FROM GrantFunc WHERE UsrID = '001' AND FunctionID = ?", {window}),
              "新增,");

    ASSERT_EQ(login.Confirm("张三", ""), LoginResult::Succeeded);
    ASSERT_FALSE(gLogin.IsSuperUser);
    msgs.clear();
    TMainForm main;
    bool opened = false;
    whenTreeEditorShows([&](TfrmBaseTree* tree) {
        opened = true;
        // 删除 first: 新增 opens the record page, which disables it.
        tree->btnDel->click();
        EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
        msgs.clear();
        tree->btnNew->click();
        EXPECT_FALSE(msgs.anyStartsWith("你无此按钮的权限!")) << qPrintable(msgs.last());
        screenshot(tree, "series-as-granted-user.png");
    });
    main.findChild<QAction*>("actSeries")->trigger();
    EXPECT_TRUE(opened);
    MsgRecorder quiet;
    main.close();
}
