/*
 * Drives GrantEditor against a database and reads the result back from GrantFunc, one row per
 * owner and window with the granted names as a comma-terminated list. The usual path is SetTarget,
 * then Select a node and Choose a state for it, then Save. Node states are 1 for granted, -1 for
 * refused and 0 for partly granted. Some tests go on to the access checks or a second editor, so
 * what was saved is also seen through its readers.
 */
#include "GrantEditor.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "SqlServices.h"
#include "SampleFunctionTree.h"
#include "TestDb.h"

namespace {

// Joins each row into "FunctionID:GrantCtrl", such as "1010101:修改,", so one comparison covers both
// the window and its list.
QStringList grantRows(const QString& owner)
{
    QStringList rows;
    FillComboFromSQL(QStringLiteral("SELECT FunctionID || ':' || GrantCtrl FROM GrantFunc WHERE UsrID = ?"
                                    " ORDER BY FunctionID"),
                     {owner}, rows);
    return rows;
}

} // namespace

// A menu group, a sub-menu, the window 进货单 with three buttons and a report
// window that has no buttons yet.
class GrantEditorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped())
            return;
        gLogin = LoginState();
        gLogin.IsSuperUser = true;
        UseSampleFunctionTree();
        // A button's code is its window's code plus two digits: 1010101 and 03 give 101010103.
        EnsureFunctionNode("101010103", "101010103", "删除");
        EnsureFunctionNode("InReport", "1010102", "进货报表");
        ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID) VALUES ('001', '张三', '1')");
    }
    int node(const GrantEditor& e, const char* treeId) { return e.IndexOfTreeID(treeId); }
};

TEST_F(GrantEditorTest, GrantingOneButtonLetsTheUserOpenTheWindowAndPressOnlyIt)
{
    GrantEditor e;
    ASSERT_TRUE(e.SetTarget("001"));
    e.Select(node(e, "101010102"));
    e.Choose(GrantEditor::Grant);
    EXPECT_EQ(e.Nodes()[node(e, "1010101")].State, 0) << "the window is partly granted";
    EXPECT_TRUE(e.Modified);
    MsgRecorder rec;
    // Only the window's row is written, and the button appears in it by name, not by its code.
    ASSERT_TRUE(e.Save());
    EXPECT_FALSE(e.Modified);
    EXPECT_EQ(grantRows("001"), QStringList{"1010101:修改,"});

    // The access checks need an ordinary user; the fixture logs in as super user for the editing.
    gLogin.IsSuperUser = false;
    gLogin.CurrentUserId = "001";
    EXPECT_TRUE(CheckFunctionAccess("InBill"));
    EXPECT_FALSE(CheckFunctionAccess("InReport"));
    const QString rights = GetUserRights("001", "InBill");
    const struct {
        const char* button;
        // The window's own name is refused too, because it is not in the stored list "修改,".
        bool allowed;
    } buttons[] = {{"修改", true}, {"新增", false}, {"删除", false}, {"进货单", false}};
    for (const auto& b : buttons)
        EXPECT_EQ(HasButtonRight(rights, b.button), b.allowed) << b.button;

    // Loaded again, the editor shows the stored states.
    GrantEditor again;
    ASSERT_TRUE(again.SetTarget("001"));
    EXPECT_EQ(again.Nodes()[node(again, "101010102")].State, 1);
    EXPECT_EQ(again.Nodes()[node(again, "101010101")].State, -1);
    EXPECT_EQ(again.Select(node(again, "1010101")), GrantEditor::Partial);
}

TEST_F(GrantEditorTest, TickingANodeCarriesItsSubtree)
{
    GrantEditor e;
    ASSERT_TRUE(e.SetTarget("001"));
    e.Select(node(e, "1010101"));
    e.Choose(GrantEditor::Grant);
    for (const char* id : {"1010101", "101010101", "101010102", "101010103"})
        EXPECT_EQ(e.Nodes()[node(e, id)].State, 1) << id;
    // The window's own name comes first, then its buttons in code order, each closed by a comma.
    EXPECT_EQ(e.GrantTextOf(node(e, "1010101")), "进货单,新增,修改,删除,");
    // A window without buttons is never written; nor are the menu levels.
    e.Select(node(e, "1010102"));
    e.Choose(GrantEditor::Grant);
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(grantRows("001"), QStringList{"1010101:进货单,新增,修改,删除,"});

    e.Select(node(e, "1010101"));
    e.Choose(GrantEditor::Refuse);
    for (const char* id : {"1010101", "101010101", "101010102", "101010103"})
        EXPECT_EQ(e.Nodes()[node(e, id)].State, -1) << id;
    // With nothing granted below the window its row is removed, not kept with an empty list.
    ASSERT_TRUE(e.Save());
    EXPECT_TRUE(grantRows("001").isEmpty());
}

TEST_F(GrantEditorTest, ButtonStatesMatchWholeNames)
{
    // "修改" must not count as granted because "批量修改" is.
    EnsureFunctionNode("101010104", "101010104", "批量修改");
    // The stored text "批量修改," contains "修改," at its end, so a plain substring search would wrongly
    // tick button 101010102.
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', '1010101', 1, '批量修改,')");
    GrantEditor e;
    ASSERT_TRUE(e.SetTarget("001"));
    EXPECT_EQ(e.Nodes()[node(e, "101010104")].State, 1);
    EXPECT_EQ(e.Nodes()[node(e, "101010102")].State, -1);
}

TEST_F(GrantEditorTest, GroupGrantsCarryTheGroupSuffix)
{
    ExecuteSQL("INSERT INTO UsrGroup (UsrGroupID, Name) VALUES ('005', '店员')");
    GrantEditor e;
    // The suffix is joined to the id to form the stored owner, "005" and "g" giving "005g", which
    // keeps a group apart from a user with the same number.
    ASSERT_TRUE(e.SetTarget("005", "g"));
    e.Select(node(e, "101010101"));
    e.Choose(GrantEditor::Grant);
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(grantRows("005g"), QStringList{"1010101:新增,"});
    EXPECT_TRUE(grantRows("005").isEmpty());
}

TEST_F(GrantEditorTest, AFailedSaveKeepsTheStoredGrants)
{
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', '1010101', 1, '新增,')");
    EnsureFunctionNode("OutBill", "1010103", "出货单");
    EnsureFunctionNode("101010301", "101010301", "新增");
    GrantEditor e;
    ASSERT_TRUE(e.SetTarget("001"));
    // Refusing the whole window first clears its loaded state, so ticking one button leaves
    // exactly "新增," for it.
    e.Select(node(e, "1010101"));
    e.Choose(GrantEditor::Refuse);
    e.Select(node(e, "101010101"));
    e.Choose(GrantEditor::Grant);
    e.Select(node(e, "101010301"));
    e.Choose(GrantEditor::Grant);
    // Both windows would be saved as "新增,": the second insert fails.
    ExecuteSQL("CREATE UNIQUE INDEX UX_Test_Grant ON GrantFunc (GrantCtrl) WHERE UsrID = '001'");
    ExecuteSQL("DELETE FROM GrantFunc");
    // The stored row now differs from what the editor loaded and from what it would write. Finding
    // it unchanged after the failed Save shows that the delete and the first insert were both
    // undone.
    ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES ('001', '1010101', 1, '进货单,')");
    MsgRecorder rec;
    EXPECT_FALSE(e.Save());
    EXPECT_TRUE(e.Modified);
    EXPECT_EQ(grantRows("001"), QStringList{"1010101:进货单,"});
}
