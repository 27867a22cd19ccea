/*
 * Runs the UserAdmin calls against a test database and checks both the rows they leave and the
 * message they tell. The fixture logs in as super user 000 before each test, and small SQL helpers
 * insert users and grants directly, so the starting rows do not depend on the calls being tested.
 * A test then calls UserAdmin and reads the result back through SQL lookups or a MsgRecorder
 * created before the call. The global gLogin decides what SaveUser permits, so a test that needs
 * an ordinary user changes it before saving.
 */
#include "GrantEditor.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Passwords.h"
#include "Rights.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "UserAdmin.h"

namespace {

// Puts the user in department 1 and writes groups unchanged, so it must already be in stored form:
// each code followed by a semicolon, as in "001;010;".
void addUser(const QString& id, const QString& name, const QString& groups = QString())
{
    ExecuteSQL(QStringLiteral("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES (?, ?, '1', ?)"),
               {id, name, groups});
}

// Users and groups share the UsrID column: owner is a plain user code such as "001", or a group
// code with "g" appended such as "001g". ctrl is a list in which each name ends with a comma.
void grant(const QString& owner, const QString& treeId, const QString& ctrl)
{
    ExecuteSQL(QStringLiteral("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES (?, ?, 1, ?)"),
               {owner, treeId, ctrl});
}

int count(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

// Joins each row into one text such as "1010101:新增,", so a single list comparison checks function
// and controls together. The ORDER BY makes the result independent of insertion order.
QStringList grantsOf(const QString& owner)
{
    QStringList rows;
    FillComboFromSQL(QStringLiteral("SELECT FunctionID || ':' || GrantCtrl FROM GrantFunc WHERE UsrID = ?"
                                    " ORDER BY FunctionID"),
                     {owner}, rows);
    return rows;
}

} // namespace

class UserAdminTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here before going on.
        if (IsSkipped())
            return;
        // gLogin is global and outlives a test; starting from a fresh LoginState drops what an
        // earlier test set, such as IsSuperUser = false.
        gLogin = LoginState();
        gLogin.CurrentUserId = QStringLiteral("000");
        gLogin.CurrentUserName = QStringLiteral("系统管理员");
        gLogin.IsSuperUser = true;
    }
    // As a member it is constructed before SetUp and lives as long as the fixture, so every
    // password hashed during a test uses the minimal cost.
    PasswordHashCostScope cost{MinimalPasswordHashCost()};
};

TEST_F(UserAdminTest, BuiltInUserAndGroupAreRefused)
{
    MsgRecorder rec;
    const struct {
        const char* what;
        std::function<bool()> run;
        const char* message;
    } cases[] = {
        {"delete user", [] { return UserAdmin::DeleteUser("000"); }, "此记录是系统默认记录,不能删除,只能修改!"},
        {"delete group", [] { return UserAdmin::DeleteGroup("000"); }, "此记录是系统默认记录,不能删除,只能修改!"},
        {"grant", [] { return UserAdmin::MayGrant("000"); }, "系统管理员自动拥有全部权限,不必进行授权!"},
        {"grant editor", [] { return GrantEditor().SetTarget("000"); }, "系统管理员自动拥有全部权限,不必进行授权!"},
        {"copy to", [] { return UserAdmin::CopyRightsFrom("000", "x"); }, "系统管理员自动拥有全部权限,不必进行授权!"},
    };
    for (const auto& c : cases) {
        // The first two cases expect the same text. Without clearing, a group deletion that told
        // nothing would still pass on the message left by the user deletion.
        rec.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(rec.last(), QString::fromUtf8(c.message)) << c.what;
    }
    // Returning false is not enough: the built-in user and the built-in group, which both have
    // code 000, must still have their rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Usr WHERE UsrID = '000'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UsrGroup WHERE UsrGroupID = '000'"), 1);
}

TEST_F(UserAdminTest, DeletingAUserRemovesItsGrantsAndWarehouseRows)
{
    addUser("001", "张三");
    addUser("002", "李四");
    // Both users get identical rows, so the checks below can tell a deletion limited to 001 from
    // one that takes too much.
    for (const QString& u : {QStringLiteral("001"), QStringLiteral("002")}) {
        grant(u, "1010101", "新增,");
        ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES (?, '101')", {u});
        ExecuteSQL("INSERT INTO LocateGrant (UsrID, LocateIDView) VALUES (?, '101')", {u});
    }
    ASSERT_TRUE(UserAdmin::DeleteUser("001"));
    // Each entry carries its key column along with the table, because LocateSet names it UserID
    // while the others use UsrID. The third one expands to "SELECT COUNT(*) FROM LocateSet WHERE
    // UserID = '001'".
    for (const char* table : {"Usr WHERE UsrID", "GrantFunc WHERE UsrID", "LocateSet WHERE UserID",
                              "LocateGrant WHERE UsrID"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = '001'").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = '002'").arg(table)), 1) << table;
    }
    // The deletion must log exactly one event, with the deleted user's code in the Database
    // column.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '删除' AND Database = '001'"), 1);
}

TEST_F(UserAdminTest, DeletingAGroupRemovesItFromItsUsers)
{
    ExecuteSQL("INSERT INTO UsrGroup (UsrGroupID, Name) VALUES ('001', '店员'), ('010', '仓管')");
    // User 001 is in both groups, so deleting group 001 must cut "001;010;" down to "010;". User
    // 002 is only in group 010 and must keep its list unchanged.
    addUser("001", "张三", "001;010;");
    addUser("002", "李四", "010;");
    grant("001g", "1010101", "新增,");
    grant("010g", "1010101", "删除,");
    ASSERT_TRUE(UserAdmin::DeleteGroup("001"));
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "001", "UsrGroupIDs"), "010;");
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "002", "UsrGroupIDs"), "010;");
    EXPECT_TRUE(grantsOf("001g").isEmpty());
    EXPECT_EQ(grantsOf("010g"), QStringList{"1010101:删除,"});
    EXPECT_FALSE(KeyValueExists("UsrGroup", "UsrGroupID", "001"));
}

TEST_F(UserAdminTest, GroupFilterMatchesWholeCodes)
{
    // The codes are chosen to overlap: "001;" contains "01;", so a plain substring search for
    // group 01 would also return user 001.
    ExecuteSQL("INSERT INTO UsrGroup (UsrGroupID, Name) VALUES ('001', 'a'), ('01', 'b')");
    addUser("001", "张三", "001;");
    addUser("002", "李四", "01;");
    addUser("003", "王五", "");
    const auto codes = [](const QList<UserListRow>& rows) {
        QStringList c;
        for (const UserListRow& r : rows)
            c << r.UsrID;
        return c;
    };
    EXPECT_EQ(codes(UserAdmin::Users("001")), QStringList{"001"});
    EXPECT_EQ(codes(UserAdmin::Users("01")), QStringList{"002"});
    // Without a filter the list holds everyone in code order, including built-in user 000 and user
    // 003, who has no group.
    EXPECT_EQ(codes(UserAdmin::Users()), (QStringList{"000", "001", "002", "003"}));
}

TEST_F(UserAdminTest, SavingAUserResolvesNamesAndRefusesUnknownOnes)
{
    ExecuteSQL("INSERT INTO UsrGroup (UsrGroupID, Name) VALUES ('001', '店员')");
    UserRecord u;
    u.UsrID = UserAdmin::NextUserCode();
    // Only 000 is taken at this point, so the next free code is 001, padded to three digits.
    EXPECT_EQ(u.UsrID, "001");
    u.UsrNM = "张三";
    // The record carries names while the table stores codes: 总仓 must become 101 and 店员 must become
    // "001;". DeptName is not set here, and the row is expected to get department 1.
    u.LocateEditName = "总仓";
    u.GroupNames = {"店员"};
    u.Discount = "85";
    MsgRecorder rec;
    ASSERT_EQ(UserAdmin::SaveUser(u, true), AdminSave::Saved);
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "001", "UsrGroupIDs"), "001;");
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "001", "LocateIDEdit"), "101");
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "001", "DeptID"), "1");

    // Each change spoils one aspect of a record that was just saved successfully, so the message
    // can only come from that aspect.
    const struct {
        const char* field;
        std::function<void(UserRecord&)> change;
        const char* message;
    } refusals[] = {
        {"group", [](UserRecord& r) { r.GroupNames = {"不存在的组"}; }, "用户组“不存在的组”不存在,请重新选择!"},
        {"dept", [](UserRecord& r) { r.DeptName = "无此部门"; }, "部门“无此部门”不存在,请重新选择!"},
        {"locate", [](UserRecord& r) { r.LocateEditName = "无此仓"; }, "仓库“无此仓”不存在,请重新选择!"},
        {"name", [](UserRecord& r) { r.UsrNM = "  "; }, "姓名不能为空，请重新输入!"},
        {"discount", [](UserRecord& r) { r.Discount = "abc"; }, "可用折扣须为0到100之间的数字!"},
        {"passwords",
         [](UserRecord& r) {
             r.PasswordChanged = true;
             r.Password = "a";
             r.PasswordCheck = "b";
         },
         "口令和核对口令不相符，请重新输入!"},
    };
    for (const auto& c : refusals) {
        // A fresh copy each round keeps the changes from piling up; otherwise the unknown group of
        // the first case would still be there in all later ones.
        UserRecord changed = u;
        c.change(changed);
        rec.clear();
        EXPECT_EQ(UserAdmin::SaveUser(changed, false), AdminSave::Refused) << c.field;
        EXPECT_EQ(rec.last(), QString::fromUtf8(c.message)) << c.field;
        EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "001", "UsrGroupIDs"), "001;") << c.field;
    }
    // The record is valid but no row has code 099. An update must report this as Gone, distinct
    // from the Refused given for bad input.
    UserRecord gone = u;
    gone.UsrID = "099";
    EXPECT_EQ(UserAdmin::SaveUser(gone, false), AdminSave::Gone);
}

TEST_F(UserAdminTest, OnlyTheUserHimselfOrASuperUserSetsAPassword)
{
    addUser("001", "张三");
    addUser("002", "李四");
    // Stored while the super user is still logged in; the login then changes to ordinary user 001.
    SetUserPassword("002", "old");
    gLogin.IsSuperUser = false;
    gLogin.CurrentUserId = "001";
    MsgRecorder rec;
    UserRecord other;
    ASSERT_TRUE(UserAdmin::ReadUser("002", other));
    other.PasswordChanged = true;
    // Both fields match, so the refusal cannot come from the check that compares the two
    // passwords.
    other.Password = other.PasswordCheck = "new";
    EXPECT_EQ(UserAdmin::SaveUser(other, false), AdminSave::Refused);
    EXPECT_EQ(rec.last(), "你无权修改他人的口令!");
    EXPECT_TRUE(PasswordMatches(LookupFieldValue("Usr", "UsrID", "002", "Pswd"), "old"));

    // Changing everything but the password is allowed, and keeps the password.
    other.PasswordChanged = false;
    other.UsrNM = "李四四";
    EXPECT_EQ(UserAdmin::SaveUser(other, false), AdminSave::Saved);
    EXPECT_TRUE(PasswordMatches(LookupFieldValue("Usr", "UsrID", "002", "Pswd"), "old"));

    UserRecord self;
    ASSERT_TRUE(UserAdmin::ReadUser("001", self));
    self.PasswordChanged = true;
    self.Password = self.PasswordCheck = "mine";
    EXPECT_EQ(UserAdmin::SaveUser(self, false), AdminSave::Saved);
    // The password is not stored as typed, so a plain comparison cannot confirm it;
    // PasswordMatches has to.
    const QString stored = LookupFieldValue("Usr", "UsrID", "001", "Pswd");
    EXPECT_NE(stored, "mine");
    EXPECT_TRUE(PasswordMatches(stored, "mine"));
}

TEST_F(UserAdminTest, CopyingRightsReplacesTheTargetsRowsOrKeepsThemWhole)
{
    addUser("001", "张三");
    addUser("002", "李四");
    grant("001", "1010101", "进货单,新增,");
    grant("001", "1010102", "出货单,");
    grant("002", "1010103", "旧权限,");
    MsgRecorder rec;
    // The target itself is not offered as a source, and neither is the built-in administrator,
    // which leaves only 张三.
    EXPECT_EQ(UserAdmin::CopySourceNames("002"), QStringList{"张三"});
    ASSERT_TRUE(UserAdmin::CopyRightsFrom("002", "张三"));
    EXPECT_EQ(rec.last(), "复制权限成功!");
    // The old row for 1010103 is gone: copying replaces the target's rows and does not merge with
    // them.
    EXPECT_EQ(grantsOf("002"), (QStringList{"1010101:进货单,新增,", "1010102:出货单,"}));

    // Nobody chosen: nothing copied, the event still logged.
    const int logged = count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '复制用户权限'");
    EXPECT_FALSE(UserAdmin::CopyRightsFrom("001", ""));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '复制用户权限'"), logged + 1);

    // A copy that fails half-way leaves the target's rows as they were.
    grant("001", "1010104", "出货单,");
    // The index covers only rows of 002. Its two present rows differ in GrantCtrl, so creating it
    // succeeds, but the source now has "出货单," for both 1010102 and 1010104, and the second of
    // these cannot be inserted.
    ExecuteSQL("CREATE UNIQUE INDEX UX_Test_Copy ON GrantFunc (GrantCtrl) WHERE UsrID = '002'");
    rec.clear();
    EXPECT_FALSE(UserAdmin::CopyRightsFrom("002", "张三"));
    EXPECT_EQ(rec.last(), "复制权限失败!");
    // The same two rows as after the first copy, without 1010104: the removal of the old rows must
    // be undone together with the partial insert.
    EXPECT_EQ(grantsOf("002"), (QStringList{"1010101:进货单,新增,", "1010102:出货单,"}));
}

TEST_F(UserAdminTest, WarehouseSetsAreReplacedWhole)
{
    addUser("001", "张三");
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('10101', '10101', '一店')");
    // An earlier choice that is not in the new set; it must disappear when the set is saved.
    ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES ('001', '1')");
    ASSERT_TRUE(UserAdmin::SaveOperateLocates("001", {"101", "10101"}));
    EXPECT_EQ(UserAdmin::OperateLocates("001"), (QStringList{"101", "10101"}));
    ASSERT_TRUE(UserAdmin::SaveViewLocates("001", {"10101"}));
    EXPECT_EQ(UserAdmin::ViewLocates("001"), QStringList{"10101"});
    // Index 1 is user 001, because 000 sorts first.
    EXPECT_EQ(UserAdmin::Users().at(1).LocateNMView, "一店");
    // An empty list is a valid set and clears the stored rows.
    ASSERT_TRUE(UserAdmin::SaveViewLocates("001", {}));
    EXPECT_TRUE(UserAdmin::ViewLocates("001").isEmpty());

    // Every bill window asks the same question: user and warehouse codes
    // compare trimmed, as the rows are written.
    const struct {
        const char *user, *locate;
        bool may;
    } asks[] = {
        {"001", "101", true},    {"001 ", "101", true}, {" 001", " 10101 ", true},
        {"001", "102", false},   {"002", "101", false}, {"001", "101' OR '1'='1", false},
    };
    for (const auto& a : asks) {
        EXPECT_EQ(UserAdmin::MayOperateLocate(a.user, a.locate), a.may) << a.user << "/" << a.locate;
        // Passing true as the third argument must not change any of the answers.
        EXPECT_EQ(UserAdmin::MayOperateLocate(a.user, a.locate, true), a.may) << a.user << "/" << a.locate;
    }

    const QList<LocateChoice> locates = UserAdmin::Locates();
    // Fatal on purpose, since indexing locates[2] in a shorter list would be out of range.
    ASSERT_EQ(locates.size(), 3);
    EXPECT_EQ(locates[2].IndentedCode(), "  10101");
    EXPECT_EQ(locates[2].IndentedName(), "    一店");
}
