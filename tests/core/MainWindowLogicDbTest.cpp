/*
 * Checks the rules behind the main window: who may open a function or the POS window, which texts
 * the status area shows, where menu functions sit in the function tree, and which background
 * picture is loaded. The fixture cases steer the code through the global gLogin and gSettings and
 * through grant rows in the test database, so this state has to be set before each call. They then
 * compare the return value, the rights string and the message caught by MsgRecorder. The
 * background case uses no fixture, only stored values and files in a temporary directory.
 */
#include "MainWindowLogic.h"

#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TestUser.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class MainWindowLogic : public LoggedInDbTest {};

} // namespace

TEST_F(MainWindowLogic, OpeningAWindowNeedsAGrantUnlessSuperUser)
{
    grant("InBill", "新增,保存");
    const struct {
        const char* functionId;
        bool superUser;
        bool opens;
        const char* rights;
    } cases[] = {
        {"InBill", false, true, "-1;新增,保存"},
        {"CheckBill", false, false, ""},
        {"CheckBill", true, true, ""},
        {"InBill", true, true, ""},
    };
    for (const auto& c : cases) {
        gLogin.IsSuperUser = c.superUser;
        MsgRecorder msgs;
        // Starts non-empty so that a passing check has to overwrite it. The super user rows expect
        // an empty string, even for InBill, where a grant row exists.
        QString rights = "stale";
        EXPECT_EQ(CheckOpenChildRight(c.functionId, rights), c.opens) << c.functionId;
        if (c.opens) {
            EXPECT_EQ(rights, c.rights) << c.functionId;
            EXPECT_EQ(msgs.count(), 0);
        } else {
            ASSERT_EQ(msgs.count(), 1);
            EXPECT_EQ(msgs.last(), QString("对不起,你没有操作本功能的权限!\r\r(权限:") + c.functionId + ")");
        }
    }
}

TEST_F(MainWindowLogic, CashierWindowIsRefusedForAllWarehousesAndWithoutTheRight)
{
    const QString allLocates =
        "你可操作的仓库权限为1(所有仓库/门店),不能进入POS窗口\r\r请重新设置可操作仓库权限!";
    const QString noRight = "对不起,你没有操作本功能的权限!\r\r请在系统设置->功能维护中加入[Pos]权限库";
    // Warehouse code 1 is refused before rights are looked at: the first row has a grant and the
    // second is a super user, yet both get the warehouse message. The blanks in the second row
    // show that the code is trimmed before the comparison.
    const struct {
        const char* locate;
        bool superUser;
        bool granted;
        bool enters;
        QString message;
    } cases[] = {
        {"1", false, true, false, allLocates},
        {" 1 ", true, false, false, allLocates},
        {"101", false, false, false, noRight},
        {"101", true, false, true, ""},
    };
    for (const auto& c : cases) {
        gLogin.CurrentLocateId = c.locate;
        gLogin.IsSuperUser = c.superUser;
        // Grants outlive a pass of the loop. Without this delete the grant of the first row would
        // let the third row in.
        ExecuteSQL("DELETE FROM GrantFunc");
        if (c.granted)
            grant("Pos", "收款");
        MsgRecorder msgs;
        QString rights;
        EXPECT_EQ(CheckPosEntry(rights), c.enters) << c.locate;
        // The row that enters expects an empty text, which here means that no message was shown.
        EXPECT_EQ(msgs.last(), c.message) << c.locate;
    }
    // The loop ends with the super user flag set and no grant left, so both are put right to reach
    // the path that builds the rights string from a grant row.
    gLogin.IsSuperUser = false;
    gLogin.CurrentLocateId = "101";
    grant("Pos", "收款");
    QString rights;
    EXPECT_TRUE(CheckPosEntry(rights));
    EXPECT_EQ(rights, "-1;收款");
}

TEST_F(MainWindowLogic, SystemFunctionsForAdministratorsOnly)
{
    MsgRecorder msgs;
    EXPECT_FALSE(CheckSuperUserOnly());
    EXPECT_EQ(msgs.last(), "只有管理员才能操作此功能！");
    gLogin.IsSuperUser = true;
    EXPECT_TRUE(CheckSuperUserOnly());
    // Still one message, the one from the refused call; a passing check stays silent.
    EXPECT_EQ(msgs.count(), 1);

    // The super user flag is still set here and is not enough: the function list opens by the user
    // id.
    EXPECT_FALSE(MayMaintainFunctions());
    gLogin.CurrentUserId = "SysAdmin";
    EXPECT_TRUE(MayMaintainFunctions());
}

TEST_F(MainWindowLogic, StatusTextsNameOperatorWarehouseAndDatabase)
{
    gSettings.CurrentDatabase = "KVPOSTY";
    const MainStatusTexts t = ReadMainStatusTexts();
    EXPECT_EQ(t.title, gSettings.AppTitle);
    EXPECT_EQ(t.company, gSettings.CompanyShortName);
    EXPECT_EQ(t.operatorText, "操作员: 李四");
    EXPECT_EQ(t.workArea, "工作区：101 总仓");
    EXPECT_EQ(t.database, "当前数据库:KVPOSTY");
}

TEST_F(MainWindowLogic, MenuFunctionsSitInTheTreeUnderTheirMenu)
{
    const struct {
        const char* functionId;
        const char* menu;
    } cases[] = {
        {"MMF", "基础资料"}, {"InBill", "库存管理"}, {"POS_Gift", "销售管理"},
        {"PayConfirm", "应付管理"}, {"RepInPayEx", "统计报表"}, {"User", "系统设置"},
    };
    for (const auto& c : cases) {
        // A tree code has one digit for the root and two more for each level, so a parent's code
        // is the start of its children's codes and a function right under a menu has 5 + 2 = 7
        // characters.
        const QString tree = LookupFieldValue("FunctionEx", "FunctionID", c.functionId, "TreeID");
        const QString menuTree = SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE Name = ?", {c.menu});
        EXPECT_EQ(menuTree.size(), 5) << c.menu; // root, main menu, menu
        EXPECT_TRUE(menuTree.startsWith("1")) << c.menu;
        EXPECT_EQ(tree.size(), 7) << c.functionId;
        EXPECT_TRUE(tree.startsWith(menuTree)) << c.functionId;
    }
    // Every tree code is used once.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx"),
              SQLFirstValue("SELECT COUNT(DISTINCT TreeID) FROM FunctionEx"));
}

TEST(MainWindowBackground, StoredPictureIsLoadedOrAskedFor)
{
    QTemporaryDir dir;
    const QString there = dir.filePath("bg.png");
    const QString gone = dir.filePath("gone.png");
    const QString other = dir.filePath("other.png");
    // An empty file will do, as only its existence decides whether the stored path is used.
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString caption = "背景测试";
    // Only a stored path whose file is gone raises the question. Yes with a new choice replaces
    // the stored path; yes without a choice keeps the old one, so the question would come again;
    // no and cancel both clear it.
    const struct {
        QString stored;
        int answer;
        QString chosen;
        QString loads;
        QString storedAfter;
        bool asked;
    } cases[] = {
        {"", IDYES, other, "", "", false},
        {there, IDYES, other, there, there, false},
        {gone, IDYES, other, other, other, true},
        {gone, IDYES, "", "", gone, true},
        {gone, IDNO, other, "", "", true},
        {gone, IDCANCEL, other, "", "", true},
    };
    for (const auto& c : cases) {
        StoreBackgroundImage(caption, c.stored);
        MsgRecorder msgs;
        msgs.answers = {c.answer};
        // The callback plays the file picker, and an empty result means that nothing was picked.
        EXPECT_EQ(ResolveBackgroundImage(caption, [&] { return c.chosen; }), c.loads) << qPrintable(c.stored);
        EXPECT_EQ(StoredBackgroundImage(caption), c.storedAfter) << qPrintable(c.stored);
        EXPECT_EQ(msgs.count(), c.asked ? 1 : 0);
        if (c.asked)
            EXPECT_EQ(msgs.last(), gone + "文件不存在，你要加载吗?");
    }
}
