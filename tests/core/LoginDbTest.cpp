/*
 * Runs LoginLogic::Confirm against a database and checks what a login leaves behind: the shared
 * gLogin state, the messages told, the LogFile row and the last-login record. The fixture adds one
 * ordinary user, records the delays instead of waiting, and lowers the cost of password hashing.
 * Confirm settles the name and password first and then the user's warehouse, which decides the
 * notices and the list of visible warehouses. Since gLogin is global, tests reset it wherever an
 * earlier login would hide a result.
 */
#include "Globals.h"
#include "GeneralRoutines.h"
#include "Login.h"
#include "MsgRecorder.h"
#include "Passwords.h"
#include "Registry.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

const QString kEmptyLocate =
    QStringLiteral("操作员对应的门店/仓库为空!\r\r请进入系统|用户设置,指定操作员对应的门店/仓库.");
const QString kMissingLocate =
    QStringLiteral("操作员对应的门店/仓库不存在!\r\r请进入系统设置|用户设置,指定操作员对应的门店/仓库.");

// The row is inserted without a password, which SetUserPassword then stores for that id, so the
// tests log in against a hash made by the program's own routine.
void addUser(const QString& id, const QString& name, const QString& password, const QString& locate,
             const QString& dept = QStringLiteral("1"))
{
    ExecuteSQL(QStringLiteral("INSERT INTO Usr (UsrID, UsrNM, DeptID, LocateIDEdit) VALUES (?, ?, ?, ?)"),
               {id, name, dept, locate});
    SetUserPassword(id, password);
}

// The id serves as the tree code as well, so "102" sits below the root warehouse "1". An empty
// codePre is allowed and is a case of its own further down.
void addLocate(const QString& id, const QString& name, const QString& codePre)
{
    ExecuteSQL(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name, CodePre) VALUES (?, ?, ?, ?)"),
               {id, id, name, codePre});
}

// The warehouses a list limited by the login's scope shows.
QStringList visibleLocates()
{
    // The login's SQL fragment is placed right after IN, so it has to bring its own brackets, and
    // its parameters must be passed along with it.
    QStringList seen;
    FillComboFromSQL(QStringLiteral("SELECT LocateID FROM Locate WHERE LocateID IN ") + gLogin.VisibleLocatesSql.sql +
                         QStringLiteral(" ORDER BY LocateID"),
                     gLogin.VisibleLocatesSql.params, seen);
    return seen;
}

// Rows written to the login log so far; refused logins must leave this at zero.
int logRows()
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM LogFile")).toInt();
}

} // namespace

// The members are built before SetUp runs, so the cheap hashing and the message recorder already
// apply when the first user is added.
class Login : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Clears whatever an earlier test left in the global login state.
        gLogin = LoginState();
        // Takes the place of the real wait: the milliseconds are noted and the test goes on at
        // once.
        logic.Delay = [this](int ms) { delays << ms; };
        // Warehouse 101 is not added here; it is already in the database that the base SetUp
        // provides.
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("Pass 1"), QStringLiteral("101"));
    }

    LoginLogic logic;
    QList<int> delays;
    MsgRecorder msgs;
    // Lasts as long as the fixture. Many logins here hash a password, and at the normal cost each
    // would take noticeably longer.
    PasswordHashCostScope quickHashes{MinimalPasswordHashCost()};
};

TEST_F(Login, PasswordIsComparedTrimmedWithCaseAndNeverStoredAsTyped)
{
    // Outer spaces are dropped, but case and the inner space count. An empty entry is refused as a
    // wrong password, not as a missing one.
    const struct {
        const char* typed;
        LoginResult result;
    } cases[] = {
        {"Pass 1", LoginResult::Succeeded},
        {"  Pass 1 ", LoginResult::Succeeded},
        {"pass 1", LoginResult::WrongPassword},
        {"PASS 1", LoginResult::WrongPassword},
        {"Pass1", LoginResult::WrongPassword},
        {"", LoginResult::WrongPassword},
    };
    for (const auto& c : cases) {
        // Without the reset, the user id set by the two successful cases would still be there when
        // the first wrong password is checked.
        gLogin = LoginState();
        msgs.clear();
        // The name is typed with outer spaces as well and still finds its user.
        EXPECT_EQ(logic.Confirm(QStringLiteral(" 张三 "), QString::fromUtf8(c.typed)), c.result) << c.typed;
        if (c.result == LoginResult::WrongPassword) {
            EXPECT_EQ(msgs.last(), QStringLiteral("口令错误!"));
            EXPECT_TRUE(gLogin.CurrentUserId.isEmpty());
        } else {
            EXPECT_EQ(gLogin.CurrentUserId, QStringLiteral("001"));
        }
    }
    // The column holds an Argon2id string, which carries its own parameters and salt, and the
    // typed text appears nowhere in it.
    const QString stored = LookupFieldValue("Usr", "UsrID", "001", "Pswd");
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Pass 1")));
}

TEST_F(Login, SuccessSetsTheStateWritesTheLogAndTheRecord)
{
    ASSERT_EQ(logic.Confirm(QStringLiteral("张三"), QStringLiteral("Pass 1")), LoginResult::Succeeded);
    EXPECT_EQ(gLogin.CurrentUserId, QStringLiteral("001"));
    EXPECT_EQ(gLogin.CurrentUserName, QStringLiteral("张三"));
    EXPECT_FALSE(gLogin.IsSuperUser);
    // Home is the warehouse set for the user and current the one being worked in. They agree here
    // because 101 exists; they part when the user's warehouse is unknown.
    EXPECT_EQ(gLogin.HomeLocateId, QStringLiteral("101"));
    EXPECT_EQ(gLogin.CurrentLocateId, QStringLiteral("101"));
    // A login with a known warehouse tells one message only, the success text with the warehouse's
    // name.
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("用户张三登录成功!\r\r可操作的仓库为:总仓"));

    EXPECT_EQ(logRows(), 1);
    // One slot for each of the three selected columns.
    QStringList row{QString(), QString(), QString()};
    SQLFirstValues(QStringLiteral("SELECT LogFileID, UserName, LoginTime FROM LogFile"), {}, row);
    // Log ids are text of nine digits padded with zeros, so the second login gets 000000002.
    EXPECT_EQ(row[0], QStringLiteral("000000001"));
    EXPECT_EQ(row[1], QStringLiteral("张三"));
    EXPECT_FALSE(row[2].isEmpty());

    const LastLoginRecord rec = ReadLastLoginRecord();
    EXPECT_EQ(rec.UserName, QStringLiteral("张三"));
    EXPECT_EQ(rec.LogFileID, QStringLiteral("000000001"));
    EXPECT_EQ(rec.ComputerName, GetComputerNameStr());
    // The record keeps its time as text, so it is parsed back to prove the format.
    EXPECT_TRUE(QDateTime::fromString(rec.LoginTime, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    EXPECT_EQ(logic.RememberedUserName(), QStringLiteral("张三"));

    // A second login of the run adds its own row and takes over the record.
    ASSERT_EQ(logic.Confirm(QStringLiteral("张三"), QStringLiteral("Pass 1")), LoginResult::Succeeded);
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(ReadLastLoginRecord().LogFileID, QStringLiteral("000000002"));
}

TEST_F(Login, RefusalsLeaveThePreviousLoginInPlace)
{
    // Stands for a login already in force. Each refusal must leave both of these values as they
    // are.
    gLogin.CurrentUserId = QStringLiteral("SysAdmin");
    gLogin.IsSuperUser = true;
    const struct {
        const char* name;
        const char* password;
        LoginResult result;
        const char* message;
    } cases[] = {
        {"  ", "x", LoginResult::EmptyName, "姓名不能为空"},
        {"李四", "x", LoginResult::UnknownName, "无此用户姓名"},
        {"张三", "wrong", LoginResult::WrongPassword, "口令错误!"},
        {"SysAdmin", "wrong", LoginResult::WrongPassword, "口令错误!"},
    };
    for (const auto& c : cases) {
        msgs.clear();
        EXPECT_EQ(logic.Confirm(QString::fromUtf8(c.name), QString::fromUtf8(c.password)), c.result) << c.name;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(gLogin.CurrentUserId, QStringLiteral("SysAdmin"));
        EXPECT_TRUE(gLogin.IsSuperUser);
    }
    // A NUL in the name is no SQL error on PostgreSQL: no such user, as on SQLite.
    const QChar nul(0);
    // The NUL stands at the end, in the middle and alone. Even alone it is not an empty name, so
    // the answer stays "no such user".
    for (const QString& name : {QStringLiteral("张三") + nul, QStringLiteral("张") + nul + QStringLiteral("三"),
                                QString(nul)}) {
        msgs.clear();
        EXPECT_EQ(logic.Confirm(name, QStringLiteral("x")), LoginResult::UnknownName);
        EXPECT_EQ(msgs.last(), QStringLiteral("无此用户姓名"));
        // A second message here would be a database error told on top of the refusal.
        EXPECT_EQ(msgs.count(), 1);
    }
    // Seven refused attempts, and none of them reached the log.
    EXPECT_EQ(logRows(), 0);
}

TEST_F(Login, BuiltInSuperUsersUseTheirHashedSettings)
{
    // A Usr row of the same name does not change the built-in login.
    addUser(QStringLiteral("002"), QStringLiteral("SysAdmin"), QStringLiteral("weak"), QStringLiteral("101"));
    // The password of the Usr row is refused, so the built-in account is looked up before the user
    // table.
    EXPECT_EQ(logic.Confirm(QStringLiteral("SysAdmin"), QStringLiteral("weak")), LoginResult::WrongPassword);
    ASSERT_EQ(logic.Confirm(QStringLiteral("SysAdmin"), QStringLiteral(" QX738 ")), LoginResult::Succeeded);
    EXPECT_EQ(gLogin.CurrentUserId, QStringLiteral("SysAdmin"));
    EXPECT_EQ(gLogin.CurrentUserName, QStringLiteral("超级用户"));
    EXPECT_TRUE(gLogin.IsSuperUser);
    // No Usr row "SysAdmin": the empty-warehouse notice, then all warehouses.
    EXPECT_EQ(gLogin.CurrentLocateId, QStringLiteral("1"));
    // With no warehouse to take from a Usr row, both home and current fall back to "1", the root.
    EXPECT_EQ(gLogin.HomeLocateId, QStringLiteral("1"));
    EXPECT_TRUE(msgs.anyStartsWith(kEmptyLocate));

    gLogin = LoginState();
    // A second built-in name, which logs in under the same user id as the first.
    ASSERT_EQ(logic.Confirm(QStringLiteral("Vumatesko"), QStringLiteral("470936")), LoginResult::Succeeded);
    EXPECT_EQ(gLogin.CurrentUserId, QStringLiteral("SysAdmin"));

    // The password is a setting: changed, the old one no longer works.
    ASSERT_TRUE(SetBuiltInLoginPassword(QStringLiteral("SysAdmin"), QStringLiteral("N3w-secret")));
    // A password of spaces is refused, as it would be trimmed to nothing at login; the one set
    // just before stays in force.
    EXPECT_FALSE(SetBuiltInLoginPassword(QStringLiteral("SysAdmin"), QStringLiteral("  ")));
    // Only built-in names can be changed this way, not the name of an ordinary user.
    EXPECT_FALSE(SetBuiltInLoginPassword(QStringLiteral("张三"), QStringLiteral("x")));
    EXPECT_EQ(logic.Confirm(QStringLiteral("SysAdmin"), QStringLiteral("QX738")), LoginResult::WrongPassword);
    EXPECT_EQ(logic.Confirm(QStringLiteral("SysAdmin"), QStringLiteral("N3w-secret")), LoginResult::Succeeded);
    // Built-in passwords live in SuperLogin, apart from Usr, but in the same hashed form.
    const QString stored = SQLFirstValue(QStringLiteral("SELECT Pswd FROM SuperLogin WHERE LoginName = 'SysAdmin'"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("N3w-secret")));
}

// User 000 is part of the provided database, not added by the test. The id alone makes it super
// user, and no LocateGrant row is needed for it to see each warehouse.
TEST_F(Login, UserZeroIsSuperUserAndSeesAllWarehouses)
{
    addLocate(QStringLiteral("102"), QStringLiteral("一店"), QStringLiteral("102"));
    ASSERT_EQ(logic.Confirm(QStringLiteral("系统管理员"), QString()), LoginResult::Succeeded);
    EXPECT_EQ(gLogin.CurrentUserId, QStringLiteral("000"));
    EXPECT_TRUE(gLogin.IsSuperUser);
    // The root "1" is listed too, and the order is that of text, not of numbers.
    EXPECT_EQ(visibleLocates(), (QStringList{"1", "101", "102"}));
}

TEST_F(Login, VisibleLocatesAreTheGrantedOnes)
{
    addLocate(QStringLiteral("102"), QStringLiteral("一店"), QStringLiteral("102"));
    addLocate(QStringLiteral("103"), QStringLiteral("二店"), QStringLiteral("103"));
    for (const char* l : {"101", "103"})
        ExecuteSQL(QStringLiteral("INSERT INTO LocateGrant (UsrID, LocateIDView) VALUES ('001', ?)"), {QString::fromUtf8(l)});
    // A grant for another user: if the list ignored the user id, 102 would show up below.
    ExecuteSQL(QStringLiteral("INSERT INTO LocateGrant (UsrID, LocateIDView) VALUES ('009', '102')"));
    ASSERT_EQ(logic.Confirm(QStringLiteral("张三"), QStringLiteral("Pass 1")), LoginResult::Succeeded);
    EXPECT_EQ(visibleLocates(), (QStringList{"101", "103"}));
    // The user id travels as a bound parameter and is not written into the SQL text.
    EXPECT_FALSE(gLogin.VisibleLocatesSql.sql.contains(QStringLiteral("001")));
}

TEST_F(Login, MissingOrUnknownWarehouseWorksInAll)
{
    // Both logins succeed and work in all warehouses. They differ in what is kept as home: an
    // empty setting becomes "1", while the unknown "999" stays as stored.
    const struct {
        const char* id;
        const char* name;
        const char* locate;
        QString notice;
        const char* home;
    } cases[] = {
        {"011", "空仓", "", kEmptyLocate, "1"},
        {"012", "错仓", "999", kMissingLocate, "999"},
    };
    for (const auto& c : cases) {
        addUser(QString::fromUtf8(c.id), QString::fromUtf8(c.name), QStringLiteral("p"), QString::fromUtf8(c.locate));
        msgs.clear();
        ASSERT_EQ(logic.Confirm(QString::fromUtf8(c.name), QStringLiteral("p")), LoginResult::Succeeded);
        EXPECT_EQ(gLogin.CurrentLocateId, QStringLiteral("1")) << c.name;
        EXPECT_EQ(gLogin.HomeLocateId, QString::fromUtf8(c.home)) << c.name;
        // The notice about the warehouse comes first and the success text second.
        ASSERT_EQ(msgs.count(), 2);
        EXPECT_EQ(msgs.messages[0].text, c.notice);
        EXPECT_EQ(msgs.last(), QStringLiteral("用户") + QString::fromUtf8(c.name) +
                                   QStringLiteral("登录成功!\r\r可操作的仓库为:所有仓库/门店"));
    }
}

TEST_F(Login, EmptyBranchCodeIsNoticedWhenBillsCarryIt)
{
    // A warehouse that exists but has an empty code, so bills would have nothing to take their
    // prefix from.
    addLocate(QStringLiteral("102"), QStringLiteral("一店"), QString());
    addUser(QStringLiteral("013"), QStringLiteral("王五"), QStringLiteral("p"), QStringLiteral("102"));
    // The notice depends on this switch, which the other tests leave at its default.
    logic.BillPrefixWithLocate = true;
    ASSERT_EQ(logic.Confirm(QStringLiteral("王五"), QStringLiteral("p")), LoginResult::Succeeded);
    EXPECT_TRUE(msgs.anyStartsWith(QStringLiteral("在参数设定中,勾选了按仓库代号生成单据前缀选项")));
    msgs.clear();
    ASSERT_EQ(logic.Confirm(QStringLiteral("张三"), QStringLiteral("Pass 1")), LoginResult::Succeeded);
    // The switch is still on, but this user's warehouse has a code, so only the success text is
    // told.
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(Login, RepeatedWrongPasswordsAreSlowedDown)
{
    for (int i = 0; i < 7; ++i)
        logic.Confirm(QStringLiteral("张三"), QStringLiteral("bad"));
    // Seven tries give six waits, because the first is not delayed. The wait starts at 250 ms,
    // doubles with each failure and stops growing at 4000 ms, so the sixth repeats the fifth.
    EXPECT_EQ(delays, (QList<int>{250, 500, 1000, 2000, 4000, 4000}));
    delays.clear();
    ASSERT_EQ(logic.Confirm(QStringLiteral("张三"), QStringLiteral("Pass 1")), LoginResult::Succeeded);
    // The right password still waits out the delay earned by the failures before it; only the
    // success sets the next delay back to zero.
    EXPECT_EQ(delays, (QList<int>{4000}));
    EXPECT_EQ(logic.NextTryDelayMs(), 0);
}

// Departments form a tree by code prefix: 10101 lies below 101, and 102 stands beside it. Choosing
// 101 therefore lists the users of both 101 and 10101.
TEST_F(Login, DepartmentFilterListsItsUsers)
{
    ExecuteSQL(QStringLiteral("INSERT INTO Dept (DeptID, TreeID, DeptNM) VALUES ('101', '101', '销售部')"));
    ExecuteSQL(QStringLiteral("INSERT INTO Dept (DeptID, TreeID, DeptNM) VALUES ('10101', '10101', '销售一组')"));
    ExecuteSQL(QStringLiteral("INSERT INTO Dept (DeptID, TreeID, DeptNM) VALUES ('102', '102', '财务部')"));
    addUser(QStringLiteral("021"), QStringLiteral("销售甲"), QStringLiteral("p"), QStringLiteral("101"), QStringLiteral("101"));
    addUser(QStringLiteral("022"), QStringLiteral("销售乙"), QStringLiteral("p"), QStringLiteral("101"), QStringLiteral("10101"));
    addUser(QStringLiteral("023"), QStringLiteral("会计"), QStringLiteral("p"), QStringLiteral("101"), QStringLiteral("102"));

    EXPECT_EQ(logic.DepartmentNames(), (QStringList{"所有部门", "销售部", "销售一组", "财务部"}));
    QStringList names{QStringLiteral("untouched")};
    EXPECT_TRUE(logic.UserNamesOfDepartment(QStringLiteral("销售部"), names));
    EXPECT_EQ(names, (QStringList{"销售甲", "销售乙"}));
    EXPECT_TRUE(logic.UserNamesOfDepartment(QString(), names));
    EXPECT_EQ(names, logic.AllUserNames());
    // The three added here, the fixture's user and the provided user 000.
    EXPECT_EQ(names.size(), 5);

    // An unknown department must leave the caller's list alone, so it is filled with a value no
    // query returns.
    names = QStringList{QStringLiteral("untouched")};
    EXPECT_FALSE(logic.UserNamesOfDepartment(QStringLiteral("人事部"), names));
    EXPECT_EQ(msgs.last(), QStringLiteral("此部门不存在,请重新选择!"));
    EXPECT_EQ(names, QStringList{QStringLiteral("untouched")});

    // The user's own department is returned, not the parent whose list also shows the user.
    EXPECT_EQ(logic.DepartmentOfUser(QStringLiteral("销售乙")), QStringLiteral("销售一组"));
    EXPECT_TRUE(logic.DepartmentOfUser(QStringLiteral("无名")).isEmpty());
}
