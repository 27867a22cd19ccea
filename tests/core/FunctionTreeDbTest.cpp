/*
 * Exercises saving, pasting and deleting nodes of the function tree stored in FunctionEx. A node's
 * place is its TreeID: each level adds two digits to the parent's code, so 10201 is the first
 * child of 102. The tests build a small tree through EnsureFunctionNode, change it through
 * FunctionTree, and then compare the codes in the table, the recorded messages and the number of
 * logged events.
 */
#include "FunctionTree.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

QStringList treeIds()
{
    // Sorted as text, so a parent comes directly before its own subtree.
    QStringList ids;
    FillComboFromSQL(QStringLiteral("SELECT TreeID FROM FunctionEx ORDER BY TreeID"), {}, ids);
    return ids;
}

int events()
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = '功能维护'")).toInt();
}

} // namespace

class FunctionTreeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Leaves a known starting point; the root 1 is still there, as the lists below show.
        TestDb::ClearDeliveredRows({"FunctionEx"});
        gLogin = LoginState();
        gLogin.CurrentUserId = "SysAdmin";
        // Parents come before their children, and the codes 102 and 103 leave room for the pastes
        // below.
        EnsureFunctionNode("G2", "102", "采购");
        EnsureFunctionNode("W1", "10201", "进货单");
        EnsureFunctionNode("W2", "10202", "退货单");
        EnsureFunctionNode("G3", "103", "销售");
    }
};

TEST_F(FunctionTreeTest, OnlyAdministratorsChangeTheTree)
{
    gLogin.CurrentUserId = "005";
    gLogin.IsSuperUser = true; // a super user is still no administrator of the tree
    const QStringList before = treeIds();
    MsgRecorder rec;
    FunctionNode n{"New", QString(), "新窗口", QString()};
    const struct {
        const char* what;
        std::function<bool()> run;
        const char* message;
    } cases[] = {
        {"save", [&] { return FunctionTree::SaveNode(n, true, "103", QString()); },
         "你无权修改系统的功能,不能存盘!"},
        {"delete", [] { return FunctionTree::DeleteSubtree("102"); },
         "你无权删除系统功能,不能存盘,只有系统管理员才有此权限!"},
        {"paste", [] { return FunctionTree::PasteSubtree("102", "103", true); },
         "你无此修改的权限,不能复制或剪切数据!"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a message from the case before cannot satisfy the check.
        rec.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(rec.last(), QString::fromUtf8(c.message)) << c.what;
    }
    EXPECT_EQ(treeIds(), before);
    EXPECT_EQ(events(), 0);
}

TEST_F(FunctionTreeTest, ConfirmLogsOnceThenSaves)
{
    MsgRecorder rec;
    FunctionNode n{"OutBill", QString(), "出货单", "说明"};
    ASSERT_TRUE(FunctionTree::SaveNode(n, true, "103", QString()));
    // 103 has no children yet, so the new node gets the first number below it.
    EXPECT_EQ(n.TreeID, "10301");
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", "OutBill", "Des"), "说明");

    FunctionNode dup{"OutBill", QString(), "重复", QString()};
    EXPECT_FALSE(FunctionTree::SaveNode(dup, true, "103", QString()));
    // A refused save gives two messages, the reason and then the general failure, so the reason is
    // last but one.
    EXPECT_EQ(rec.messages.at(rec.count() - 2).text, "此科目代码已经存在，请重新输入！");
    EXPECT_EQ(rec.last(), "数据保存失败!");
    EXPECT_EQ(events(), 1);

    FunctionNode bracket{"X", QString(), "名称(1)", QString()};
    EXPECT_FALSE(FunctionTree::SaveNode(bracket, true, "103", QString()));
    EXPECT_EQ(rec.last(), "名称中不能含有小括号(),可使用中括号[]");

    // A separator of the rights text in a name would grant several rights.
    for (const char* name : {"新增,删除", "新增;删除", "审核,", ";"}) {
        FunctionNode node{"Y", QString(), QString::fromUtf8(name), QString()};
        EXPECT_FALSE(FunctionTree::SaveNode(node, true, "103", QString())) << name;
        EXPECT_EQ(rec.last(), "名称中不能含有逗号(,)或分号(;)") << name;
        // The same names are tried on an existing node, since renaming could bring in a separator
        // just as adding could.
        FunctionNode renamed{"OutBill", QString(), QString::fromUtf8(name), QString()};
        EXPECT_FALSE(FunctionTree::SaveNode(renamed, false, QString(), "OutBill")) << name;
        EXPECT_EQ(rec.last(), "名称中不能含有逗号(,)或分号(;)") << name;
    }
    EXPECT_FALSE(KeyValueExists("FunctionEx", "FunctionID", "Y"));
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", "OutBill", "Name"), "出货单");
    EXPECT_EQ(events(), 1);

    FunctionNode edit{"OutBill2", QString(), "出货单据", QString()};
    // The last argument is the old FunctionID, which finds the row; the ID and name change while
    // the TreeID stays 10301.
    ASSERT_TRUE(FunctionTree::SaveNode(edit, false, QString(), "OutBill"));
    EXPECT_EQ(LookupFieldValue("FunctionEx", "TreeID", "10301", "FunctionID"), "OutBill2");
    EXPECT_EQ(LookupFieldValue("FunctionEx", "TreeID", "10301", "Name"), "出货单据");
}

TEST_F(FunctionTreeTest, PasteCopiesOrMovesASubtree)
{
    MsgRecorder rec;
    // Copies 102 with its two children to 10301. The originals keep their FunctionIDs, and the
    // copies use their new tree codes as IDs, so 10202 is copied as 1030102.
    ASSERT_TRUE(FunctionTree::PasteSubtree("102", "103", true));
    EXPECT_EQ(treeIds(), (QStringList{"1", "102", "10201", "10202", "103", "10301", "1030101", "1030102"}));
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", "1030102", "Name"), "退货单");

    // A move keeps the FunctionIDs and rewrites the codes. 10301 already has children 01 and 02,
    // so 102 becomes 1030103 and its child 10202 becomes 103010302.
    ASSERT_TRUE(FunctionTree::PasteSubtree("102", "10301", false));
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", "G2", "TreeID"), "1030103");
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", "W2", "TreeID"), "103010302");
    EXPECT_FALSE(FunctionTree::PasteSubtree("103", "10301", false)) << "not below itself";

    // Takes the copies and the moved nodes along, since they all lie below 10301.
    ASSERT_TRUE(FunctionTree::DeleteSubtree("10301"));
    EXPECT_EQ(treeIds(), (QStringList{"1", "103"}));
    EXPECT_FALSE(FunctionTree::DeleteSubtree("1"));
    EXPECT_EQ(rec.last(), "这是根节点，不能删除，只能修改!");
}
