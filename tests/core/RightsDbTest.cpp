/*
 * Tests how function rights are gathered, checked, registered and copied. Grants are rows in
 * GrantFunc that tie an owner, either a user id or a group code with "g" appended, to a function's
 * tree code and a list of button captions. GetUserRights joins the rows of a user and his groups
 * into a text such as "-1;新增,;删除,", and HasButtonRight later looks for a caption in that text. The
 * fixture cases build a small function tree of their own, while the RightsText cases work on
 * strings and need no database.
 */
#include "Globals.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

void addUser(const QString& id, const QString& groups)
{
    ExecuteSQL(QStringLiteral("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES (?, ?, '1', ?)"),
               {id, QStringLiteral("用户") + id, groups});
}

// The second argument is the tree code, such as 10101, although the column is called FunctionID; a
// grant stored under "InBill" would not follow the form used here.
void grant(const QString& owner, const QString& treeId, const QString& ctrl)
{
    ExecuteSQL(QStringLiteral("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES (?, ?, 1, ?)"),
               {owner, treeId, ctrl});
}

// Counts over the whole tree, so the same caption under two functions gives 2.
int nodesNamed(const QString& name)
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM FunctionEx WHERE Name = ?"), {name}).toInt();
}

} // namespace

class Rights : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without this return the statements below would run even when the base class has skipped
        // the test.
        if (IsSkipped())
            return;
        gLogin = LoginState();
        // These cases build their own function tree under the root.
        ExecuteSQL(QStringLiteral("DELETE FROM FunctionEx WHERE TreeID <> '1'"));
        // The codes place InBill (10101) beneath Bills (101), which the subtree check further down
        // relies on.
        EnsureFunctionNode(QStringLiteral("Bills"), QStringLiteral("101"), QStringLiteral("单据"));
        EnsureFunctionNode(QStringLiteral("InBill"), QStringLiteral("10101"), QStringLiteral("进货单"));
    }
};

TEST(RightsText, GroupCodesBecomeGrantOwners)
{
    // Blanks around a code and empty entries between semicolons are dropped, so a blank list gives
    // no owners at all rather than a lone "g".
    const struct {
        const char* groups;
        QStringList owners;
    } cases[] = {
        {"001;003;", {"001g", "003g"}},
        {";001", {"001g"}},
        {" 001 ; ;003", {"001g", "003g"}},
        {"002", {"002g"}},
        {"", {}},
        {" ; ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserGroupGrantIds(QString::fromUtf8(c.groups)), c.owners) << c.groups;
}

TEST(RightsText, ButtonPassesOnlyOnAWholeGrantedName)
{
    gLogin = LoginState();
    // A caption has to equal a whole entry after trimming: 修改 is found neither in 批量修改 nor in
    // 修改单价. Both comma and semicolon separate entries, and the leading "-1" is a marker, not a
    // caption that can be granted.
    const struct {
        const char* rights;
        const char* caption;
        bool granted;
    } cases[] = {
        {"-1;刷新,", "新增", false},
        {"-1;刷新,", "新", false},
        {"-1;批量修改,", "修改", false},
        {"-1;修改单价,", "修改", false},
        {"-1;进货单,新增,修改,", "修改", true},
        {"-1;进货单,新增,修改,", " 新增 ", true},
        {"-1; 保存 ,", "保存", true},
        {"-1;新增,;删除,", "删除", true},
        {"-1", "-1", false},
        {"-1;新增,", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasButtonRight(QString::fromUtf8(c.rights), QString::fromUtf8(c.caption)), c.granted)
            << c.rights << " / " << c.caption;

    gLogin.IsSuperUser = true;
    // A super user passes even with an empty rights string, which is what the function check hands
    // him.
    EXPECT_TRUE(HasButtonRight(QString(), QStringLiteral("删除")));
    // gLogin is global and this test has no fixture to reset it, so the flag has to go before the
    // next check, which expects a refusal.
    gLogin = LoginState();

    MsgRecorder msgs;
    EXPECT_FALSE(CheckButtonRight(QStringLiteral("-1;批量修改,"), QStringLiteral("修改")));
    EXPECT_EQ(msgs.last(), QStringLiteral("你无此按钮的权限!"));
}

TEST_F(Rights, GrantsOfTheUserAndHisGroupsAddUp)
{
    addUser(QStringLiteral("001"), QStringLiteral("001;003;"));
    grant(QStringLiteral("001g"), QStringLiteral("10101"), QStringLiteral("新增,"));
    grant(QStringLiteral("003g"), QStringLiteral("10101"), QStringLiteral("删除,"));
    grant(QStringLiteral("002g"), QStringLiteral("10101"), QStringLiteral("审核,")); // not his group
    grant(QStringLiteral("001"), QStringLiteral("101"), QStringLiteral("单据,"));    // another function
    // "-1" comes first, then one ";" and the caption list for each matching row. The grants of
    // group 002g and of function 101 stay out.
    EXPECT_EQ(GetUserRights(QStringLiteral("001"), QStringLiteral("InBill")), QStringLiteral("-1;新增,;删除,"));

    // The user's own row and a duplicate add up; nothing is removed.
    grant(QStringLiteral("001"), QStringLiteral("10101"), QStringLiteral(" 新增, "));
    // The user's own row follows those of his groups, and its list is trimmed.
    EXPECT_EQ(GetUserRights(QStringLiteral("001"), QStringLiteral("InBill")),
              QStringLiteral("-1;新增,;删除,;新增,"));

    gLogin.CurrentUserId = QStringLiteral("001");
    QString rights;
    MsgRecorder msgs;
    EXPECT_TRUE(CheckFunctionRight(QStringLiteral("InBill"), rights));
    EXPECT_TRUE(HasButtonRight(rights, QStringLiteral("新增")));
    EXPECT_TRUE(HasButtonRight(rights, QStringLiteral("删除")));
    EXPECT_FALSE(HasButtonRight(rights, QStringLiteral("审核")));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(Rights, NoGrantIsRefusedNamingTheFunction)
{
    addUser(QStringLiteral("002"), QString());
    // The quotes in the id and the group list have to travel as plain data. Put into the SQL text,
    // they would break the statement or make its condition true for the grant of user 001.
    addUser(QStringLiteral("O'Brien"), QStringLiteral("' OR 1=1 --;"));
    grant(QStringLiteral("001"), QStringLiteral("10101"), QStringLiteral("新增,"));
    EXPECT_EQ(GetUserRights(QStringLiteral("002"), QStringLiteral("InBill")), QStringLiteral("-1"));
    EXPECT_EQ(GetUserRights(QStringLiteral("O'Brien"), QStringLiteral("InBill")), QStringLiteral("-1"));
    EXPECT_EQ(GetUserRights(QStringLiteral("nobody"), QStringLiteral("InBill")), QStringLiteral("-1"));

    MsgRecorder msgs;
    gLogin.CurrentUserId = QStringLiteral("002");
    // A refusal has to overwrite the old content too, leaving the bare "-1" that grants no button.
    QString rights = QStringLiteral("stale");
    EXPECT_FALSE(CheckFunctionRight(QStringLiteral("InBill"), rights));
    EXPECT_EQ(rights, QStringLiteral("-1"));
    EXPECT_EQ(msgs.last(), QStringLiteral("对不起,你没有操作本功能的权限!\r\r请在系统设置->功能维护中加入[InBill]权限库"));
    EXPECT_FALSE(CheckFunctionAccess(QStringLiteral("InBill")));
    EXPECT_EQ(msgs.last(), QStringLiteral("对不起,你没有操作本功能的权限!"));

    // A super user passes without a query and with an empty rights string.
    msgs.clear();
    gLogin.IsSuperUser = true;
    EXPECT_TRUE(CheckFunctionRight(QStringLiteral("InBill"), rights));
    EXPECT_TRUE(rights.isEmpty());
    // Even a function that does not exist is allowed, since the super user flag is tested before
    // any lookup.
    EXPECT_TRUE(CheckFunctionAccess(QStringLiteral("NoSuchFunction")));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(Rights, RegisterFunctionButtonAddsEachCaptionOnce)
{
    RegisterFunctionButton(QStringLiteral("InBill"), QStringLiteral("新增"));
    RegisterFunctionButton(QStringLiteral("InBill"), QStringLiteral(" 新增 "));
    EXPECT_EQ(nodesNamed(QStringLiteral("新增")), 1);
    // The first button under 10101 gets that code plus 01, and the new code serves as its
    // FunctionID as well.
    EXPECT_EQ(LookupFieldValue("FunctionEx", "Name", QStringLiteral("新增"), "TreeID"), QStringLiteral("1010101"));
    EXPECT_EQ(LookupFieldValue("FunctionEx", "Name", QStringLiteral("新增"), "FunctionID"), QStringLiteral("1010101"));

    // A caption with a quote is stored as it is; the next code follows the highest.
    const QString quoted = QStringLiteral("O'Neil's 打印'); DELETE FROM FunctionEx; --");
    RegisterFunctionButton(QStringLiteral("InBill"), quoted);
    RegisterFunctionButton(QStringLiteral("InBill"), quoted);
    // The quoted caption is found again on the second call, so the lookup has to handle quotes in
    // the same way as the insert.
    EXPECT_EQ(nodesNamed(quoted), 1);
    EXPECT_EQ(LookupFieldValue("FunctionEx", "Name", quoted, "TreeID"), QStringLiteral("1010102"));

    // A caption found anywhere in the function's subtree counts as present;
    // the same caption under another function is a node of its own.
    RegisterFunctionButton(QStringLiteral("Bills"), QStringLiteral("新增"));
    // Bills has the code 101, and the button 1010101 lies beneath it by way of InBill, so no
    // second node is made.
    EXPECT_EQ(nodesNamed(QStringLiteral("新增")), 1);
    EnsureFunctionNode(QStringLiteral("OutBill"), QStringLiteral("10102"), QStringLiteral("出货单"));
    RegisterFunctionButton(QStringLiteral("OutBill"), QStringLiteral("新增"));
    EXPECT_EQ(nodesNamed(QStringLiteral("新增")), 2);

    // An unknown function gets nothing.
    const int before = SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM FunctionEx")).toInt();
    RegisterFunctionButton(QStringLiteral("NoSuchFunction"), QStringLiteral("删除"));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM FunctionEx")).toInt(), before);
}

TEST_F(Rights, CopyUserRightsReplacesTheTargetsOwnRows)
{
    grant(QStringLiteral("001"), QStringLiteral("10101"), QStringLiteral("进货单,新增,"));
    grant(QStringLiteral("001g"), QStringLiteral("10101"), QStringLiteral("删除,"));
    grant(QStringLiteral("002"), QStringLiteral("101"), QStringLiteral("单据,"));
    ASSERT_TRUE(CopyUserRights(QStringLiteral("001"), QStringLiteral("002")));
    // The target's former grant for 101 is gone, and the grant of group 001g was not copied: only
    // rows owned by the source user himself are taken.
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM GrantFunc WHERE UsrID = '002'")).toInt(), 1);
    EXPECT_EQ(GetUserRights(QStringLiteral("002"), QStringLiteral("InBill")), QStringLiteral("-1;进货单,新增,"));
    EXPECT_EQ(GetUserRights(QStringLiteral("002"), QStringLiteral("Bills")), QStringLiteral("-1"));
}

// Rows that a new database has to contain from the start. The fixture spares the tree root when it
// clears FunctionEx, so that row can be checked here as well.
TEST_F(Rights, DeliveredRows)
{
    EXPECT_TRUE(KeyValueExists("Usr", "UsrID", "000"));
    EXPECT_TRUE(KeyValueExists("UsrGroup", "UsrGroupID", "000"));
    EXPECT_EQ(LookupFieldValue("FunctionEx", "TreeID", "1", "FunctionID"), QStringLiteral("System"));
    EXPECT_TRUE(KeyValueExists("Locate", "LocateID", "1"));
    EXPECT_TRUE(KeyValueExists("Locate", "LocateID", "101"));
    EXPECT_TRUE(KeyValueExists("Dept", "DeptID", "1"));
}
