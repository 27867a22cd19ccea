/*
 * Checks the function tree in FunctionEx as delivered and as brought up from older states. A
 * node's place is its code: the root "1", then two digits for each level, with menus at level 2,
 * windows at level 3 and their buttons below. Upgrade tests first put the tree and the module's
 * row in SchemaVersion back to an older state, then call EnsureSchema and compare nodes and
 * grants. Codes link the tables, since GrantFunc refers to windows by them, so moving a node must
 * move its grants too.
 */
#include "DbSession.h"
#include "GeneralRoutines.h"
#include "GrantEditor.h"
#include "MainMenu.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TreeCodes.h"

#include <QSqlQuery>

namespace {

// Level of a function-tree code, root "1" at 0.
int levelOf(const QString& treeId)
{
    // The mask gives the width of each level, one digit and then two at a time. "1010101" splits
    // into 1, 01, 01, 01, the fourth part, which is level 3 once the root counts as 0.
    return LevelOfCode(treeId.trimmed(), QStringLiteral("122222222")) - 1;
}

// Looks a node up by its function id. The code is trimmed so that it can be compared and extended
// with a wildcard.
QString treeOf(const QString& functionId)
{
    return LookupFieldValue("FunctionEx", "FunctionID", functionId, "TreeID").trimmed();
}

// Names of the nodes right below the node.
QStringList childNames(const QString& treeId)
{
    QStringList names;
    QSqlQuery q = NewQuery();
    // The prefix also matches the node itself and everything deeper, so the level test below keeps
    // only the direct children. Ordering by code gives the buttons in menu order.
    EXPECT_TRUE(OpenQuerySQL(q, "SELECT TreeID, Name FROM FunctionEx WHERE TreeID LIKE ? ORDER BY TreeID",
                             {treeId + "%"}));
    while (q.next())
        if (levelOf(FieldText(q, 0)) == levelOf(treeId) + 1)
            names << FieldText(q, 1).trimmed();
    return names;
}

} // namespace

class DeliveredFunctionTree : public DbTest {
protected:
    MsgRecorder msgs;
};

TEST_F(DeliveredFunctionTree, EveryWindowSitsWhereGrantsAreWrittenWithItsButtons)
{
    EXPECT_EQ(treeOf("MainMenu"), "101");
    int windows = 0;
    for (const MenuFunctionNodes& menu : MainMenuFunctionNodes()) {
        EXPECT_EQ(levelOf(treeOf(menu.menu.functionId)), 2) << qPrintable(menu.menu.functionId);
        for (const MenuFunctionNode& f : menu.functions) {
            const QString tree = treeOf(f.functionId);
            EXPECT_EQ(levelOf(tree), 3) << qPrintable(f.functionId);
            // Compares order as well as names, so a button registered out of place fails too.
            EXPECT_EQ(childNames(tree), f.buttons) << qPrintable(f.functionId);
            ++windows;
        }
    }
    // An empty menu table would pass the loops without checking anything.
    EXPECT_GT(windows, 20);
    // Rights tested by name have their nodes too.
    EXPECT_EQ(childNames(treeOf("UserSetup")), QStringList{"保存"});
    EXPECT_TRUE(childNames(treeOf("MMF")).contains("显示成本价"));
    // Only the first four are fixed here; more buttons may follow them.
    EXPECT_EQ(childNames(treeOf("User")).mid(0, 4), (QStringList{"新增组", "修改组", "删除组", "组授权"}));
}

TEST_F(DeliveredFunctionTree, EachDeliveredButtonAndNamedRightCanBeGranted)
{
    // No groups are set, so the rights read back below come from the user's own grants.
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('001', '张三', '1', '')");
    const struct {
        const char* functionId;
        const char* button;
    } cases[] = {{"Series", "新增"}, {"User", "组授权"}, {"UserSetup", "保存"}, {"InBill", "显示单价"}};
    for (const auto& c : cases) {
        GrantEditor e;
        ASSERT_TRUE(e.SetTarget("001", QString()));
        const int window = e.IndexOfTreeID(treeOf(c.functionId));
        ASSERT_GE(window, 0) << c.functionId;
        int button = -1;
        // Children follow their window in the node list. Names such as "新增" occur under many
        // windows, so the parent is compared as well.
        for (int i = window + 1; i < e.Nodes().size() && button < 0; ++i)
            if (e.Nodes()[i].Name == QString::fromUtf8(c.button) && e.Nodes()[i].Parent == window)
                button = i;
        ASSERT_GE(button, 0) << c.button;
        e.Select(button);
        e.Choose(GrantEditor::Grant);
        ASSERT_TRUE(e.Save());
        // The rights text starts with "-1;" and then holds the stored list, for example "-1;新增,".
        // The user keeps the grants of earlier cases, so this also shows that windows do not mix.
        EXPECT_EQ(GetUserRights("001", c.functionId), QString("-1;%1,").arg(QString::fromUtf8(c.button)))
            << c.functionId;
    }
}

TEST_F(DeliveredFunctionTree, AnOlderTreeMovesOneLevelDownWithItsGrants)
{
    // The layout delivered before: menus at level 1, windows at level 2, one
    // button registered and granted under a window moved by hand.
    TestDb::ClearDeliveredRows({"FunctionEx"});
    EnsureFunctionNode("System", "1", "系统功能");
    EnsureFunctionNode("mnuBase", "101", "基础资料");
    EnsureFunctionNode("Series", "10101", "货品分类");
    EnsureFunctionNode("1010101", "1010101", "新增");
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', '10101', 1, '新增,')");
    // Puts the recorded versions back, which makes EnsureSchema treat the module as not yet
    // upgraded.
    ExecuteSQL("UPDATE SchemaVersion SET SeedVersion = 1, StepVersion = 0 WHERE Module = 'mainmenu'");

    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(treeOf("MainMenu"), "101");
    // The new level goes in right after the root, so each code gains "01" behind its first digit:
    // 101 becomes 10101, and the window 10101 becomes 1010101.
    EXPECT_EQ(treeOf("mnuBase"), "10101");
    EXPECT_EQ(treeOf("Series"), "1010101");
    // A button's function id equals its code, so both had to change from 1010101 to 101010101.
    EXPECT_EQ(treeOf("101010101"), "101010101");
    // The moved button keeps its place and the ones missing from the old tree are added after it.
    EXPECT_EQ(childNames("1010101"), (QStringList{"新增", "修改", "删除", "打印"}));
    // The grant follows its window. Left at 10101 it would now point at the menu above it.
    EXPECT_EQ(SQLFirstValue("SELECT FunctionID FROM GrantFunc WHERE UsrID = '001'"), "1010101");
    // The root stays where it is.
    EXPECT_EQ(treeOf("System"), "1");
}

TEST_F(DeliveredFunctionTree, NodesAddedToTheMenuTableReachAnOlderAccountSetOnce)
{
    // An account set from before the seed digest: the menu module recorded at
    // its version without a digest, the newer nodes missing, a grant given.
    const QStringList added{"OutBillPos", "BoxBill", "OutReportList", "SupplyBill", "SignShop"};
    // The prefix removes each window together with its buttons.
    for (const QString& id : added)
        ExecuteSQL("DELETE FROM FunctionEx WHERE TreeID LIKE ?", {treeOf(id) + "%"});
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('001', '张三', '1', '')");
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', ?, 1, '显示单价,')",
               {treeOf("InBill")});
    ExecuteSQL("UPDATE SchemaVersion SET SeedFingerprint = NULL WHERE Module = 'mainmenu'");
    ExecuteSQL("ALTER TABLE SchemaVersion DROP COLUMN SeedFingerprint");
    // The column was dropped behind the session's back; what it remembers of the tables has to be
    // forgotten before the schema is checked.
    RequireSession().invalidateCatalog();

    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    for (const MenuFunctionNodes& menu : MainMenuFunctionNodes())
        for (const MenuFunctionNode& f : menu.functions)
            if (added.contains(f.functionId)) {
                EXPECT_EQ(levelOf(treeOf(f.functionId)), 3) << qPrintable(f.functionId);
                EXPECT_EQ(childNames(treeOf(f.functionId)), f.buttons) << qPrintable(f.functionId);
            }
    // The test does not lower this version itself, so the nodes came back because the digest was
    // missing.
    EXPECT_EQ(SQLFirstValue("SELECT SeedVersion FROM SchemaVersion WHERE Module = 'mainmenu'").toInt(), 3);
    EXPECT_FALSE(SQLFirstValue("SELECT SeedFingerprint FROM SchemaVersion WHERE Module = 'mainmenu'").isEmpty());
    // The existing grant came through the seeding unchanged.
    EXPECT_EQ(GetUserRights("001", "InBill"), "-1;显示单价,");

    const QString rows = SQLFirstValue("SELECT COUNT(*) FROM FunctionEx");
    // With the digest now recorded, a second run must not add anything.
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx"), rows);
}

TEST_F(DeliveredFunctionTree, AnOlderAccountSetLosesTheVoidNodesThatGrantNothing)
{
    // Closing a bill list registered its void button by its caption, under
    // lists that test "作废" for it, with a grant given on one.
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('001', '张三', '1', '')");
    // Each list gains a second void node beside its delivered "作废", named by the button's caption.
    for (const char* list : {"InBill", "InBillReturn", "CheckBill"})
        RegisterFunctionButton(list, "作废单据");
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', ?, 1, '作废,')",
               {treeOf("CheckBill")});
    // Proves that the three nodes were really registered; otherwise finding none later would mean
    // nothing.
    ASSERT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx WHERE Name = '作废单据'").toInt(), 3);
    // Sets the step counter back, so that the steps after the first run again.
    ExecuteSQL("UPDATE SchemaVersion SET StepVersion = 1 WHERE Module = 'mainmenu'");

    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx WHERE Name = '作废单据'").toInt(), 0);
    // Only the node with the longer name goes. The one the grant refers to by name stays, and so
    // does the window.
    EXPECT_TRUE(childNames(treeOf("CheckBill")).contains("作废"));
    EXPECT_FALSE(treeOf("InBill").isEmpty());
    EXPECT_EQ(GetUserRights("001", "CheckBill"), "-1;作废,");

    // Set up again, nothing else goes.
    const QString rows = SQLFirstValue("SELECT COUNT(*) FROM FunctionEx");
    // The clean-up must not repeat or reach further: the number of nodes stays the same.
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM FunctionEx"), rows);
}
