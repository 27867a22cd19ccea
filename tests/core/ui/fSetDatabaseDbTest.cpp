/*
 * Drives the connection settings window against the test database and checks the recorded
 * messages, the values stored in the registry and the database contents. A test types a connection
 * profile into the fields, queues answers to the questions and clicks a button. SetUp picks
 * account set 3 and removes its stored values, so the window opens as on a first start. A probe
 * table with one delivered row shows whether a database was built, restored or left alone.
 * Databases that a test may create are noted beforehand and dropped in TearDown.
 */
#include "AccountSets.h"
#include "DatabaseAdmin.h"
#include "DatabaseBackup.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "fSetDatabase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Registered while the program starts, so the probe table is part of the schema before a test
// builds a database. Its row 000 with the name 默认 is what the tests look for afterwards.
const SchemaModuleRegistrar reg(SchemaModule{
    "setupuitest", 900, 1,
    [] { return QList<TableDef>{TableDef{"SetupUiProbe"}.add(Col::text("Code", 10).required()).add(Col::text("Name", 40))
                                    .key({"Code"})}; },
    [](int) { InsertIfMissing("SetupUiProbe", {"Code"}, {{"Code", "000"}, {"Name", "默认"}}); }});

class SetDatabaseTest : public DbTest {
protected:
    QTemporaryDir bak;
    // Databases to drop at the end. They are entered before the window is asked to create them, so
    // a test that stops halfway still cleans up.
    QList<ConnectionProfile> made;

    void SetUp() override
    {
        DbTest::SetUp();
        // The set is chosen first because the values below are deleted under
        // gSettings.OdbcKeyPath, which follows the chosen set.
        SelectAccountSet(3);
        for (const char* v : {"Server", "Database", "LastUser", "Port", "Driver"})
            RegDeleteValue(RegRoot::LocalMachine, gSettings.OdbcKeyPath, v);
    }
    void TearDown() override
    {
        // A drop may fail simply because the test answered No and the database was never made, so
        // the error is not looked at.
        QString ignored;
        for (const ConnectionProfile& p : made)
            DatabaseAdmin::DropDatabase(p, &ignored);
        DbTest::TearDown();
    }
    // Types the profile into the window.
    static void type(TfrmSetDatabase& form, const ConnectionProfile& p)
    {
        // Setting the index from code does not emit activated, so what the window does on a user's
        // choice of type does not run between these lines.
        form.cbxID->setCurrentIndex(form.cbxID->findText(DbTypeName(p.type)));
        form.edtServerName->setText(p.server);
        form.edtDatabaseName->setText(p.database);
        form.edtUserID->setText(p.user);
        form.edtPassword->setText(p.password);
        // Port 0 means that none is given and is typed as an empty field, not as "0".
        form.edtPort->setText(p.port ? QString::number(p.port) : QString());
    }
    // Returns the profile as a user would type it, while the list for TearDown gets the
    // connectable form. On a server the name carries the process id, for example kovi_ui_4711 for
    // process 4711, so that parallel runs do not share a database.
    ConnectionProfile missingDatabase()
    {
        ConnectionProfile p = TestDb::CurrentProfile();
        p.database = p.type == DbType::SQLite ? QStringLiteral("NewShop")
                                              : QStringLiteral("kovi_ui_%1").arg(QCoreApplication::applicationPid());
        made << ConnectableProfile(p, gSettings.ProjectName);
        return p;
    }
};

} // namespace

TEST_F(SetDatabaseTest, FirstStartShowsTheDefaults)
{
    TfrmSetDatabase form;
    EXPECT_EQ(form.windowTitle(), "数据库连接设置");
    EXPECT_EQ(form.cbxID->currentText(), "SQLite");
    EXPECT_EQ(form.edtServerName->text(), DefaultSqliteFolder());
    // The default name follows the account set chosen in SetUp, hence the 3 at its end.
    EXPECT_EQ(form.edtDatabaseName->text(), "KVPOSTY3");
    EXPECT_EQ(form.edtUserID->text(), "sa");
    EXPECT_TRUE(form.edtPassword->text().isEmpty());
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);

    MsgRecorder rec;
    struct Case {
        QLineEdit* field;
        QString message;
    } cases[] = {{form.edtServerName, "服务器名称不能为空!"}, {form.edtDatabaseName, "数据库不能为空!"}};
    form.show();
    // Two blanks instead of an empty text show that the fields are trimmed before the check. The
    // old value goes back afterwards, so only one field is wrong at a time.
    for (const Case& c : cases) {
        QString keep = c.field->text();
        c.field->setText("  ");
        form.btnOK->click();
        EXPECT_EQ(rec.last(), c.message);
        EXPECT_TRUE(form.isVisible());
        c.field->setText(keep);
    }
    form.cbxID->setCurrentIndex(1);
    // The index change alone does not emit activated, so the signal is sent by hand to stand for a
    // user's choice. The default SQLite folder must then be gone from the server field.
    form.cbxID->activated(1);
    EXPECT_EQ(form.edtServerName->text(), "");
    // A server name is needed here so that the checks get past that field and reach the empty
    // user.
    form.edtServerName->setText("db");
    form.edtUserID->clear();
    form.btnOK->click();
    EXPECT_EQ(rec.last(), "登录用户不能为空!");
    form.edtUserID->setText("sa");
    // The quote, the semicolon and the blanks all fall outside the letters, digits and underscores
    // that a name may hold.
    form.edtDatabaseName->setText("shop'; DROP TABLE x");
    form.btnOK->click();
    EXPECT_EQ(rec.last(), "数据库名称只能由字母、数字和下划线组成!");
    EXPECT_TRUE(StoredDatabaseName(gSettings.OdbcKeyPath).isEmpty()); // refused values are not stored
}

TEST_F(SetDatabaseTest, ConfirmOnAMissingDatabaseAnsweredNoKeepsTheWindowAndTheValues)
{
    ConnectionProfile p = missingDatabase();
    // A text that occurs nowhere else, so the search through the stored values further down can
    // tell whether the typed password was written.
    p.password = "typed-only";
    TfrmSetDatabase form;
    form.show();
    type(form, p);
    MsgRecorder rec;
    rec.answers = {IDNO};
    form.btnOK->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last(), "数据库" + p.database + "不存在,是否建立?");
    // Neither found nor made: nothing is stored.
    EXPECT_TRUE(StoredDatabaseName(gSettings.OdbcKeyPath).isEmpty());

    // The existing database: stored, without the typed password.
    ConnectionProfile existing = TestDb::CurrentProfile();
    existing.password = "typed-only";
    type(form, existing);
    form.btnOK->click();
    EXPECT_EQ(rec.last(), "数据库设置成功！");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ConnectionProfile stored = ReadStoredProfile(gSettings.OdbcKeyPath);
    EXPECT_EQ(stored.database, existing.database);
    EXPECT_EQ(stored.server, existing.server);
    EXPECT_EQ(stored.type, existing.type);
    // Every value under the key is read, not just one with an expected name, so the password would
    // be found wherever it had been put.
    for (const QString& name : RegValueNames(RegRoot::LocalMachine, gSettings.OdbcKeyPath))
        EXPECT_NE(RegReadString(RegRoot::LocalMachine, gSettings.OdbcKeyPath, name), "typed-only");

    // Opened again, the window pre-fills no password, not even the session's.
    SetSessionPassword(gSettings.ProjectName, "session-only");
    TfrmSetDatabase again;
    EXPECT_TRUE(again.edtPassword->text().isEmpty());
    // Showing an empty password field must not clear the password kept for the session either.
    EXPECT_EQ(SessionPassword(gSettings.ProjectName), "session-only");
}

TEST_F(SetDatabaseTest, CreateGivesADatabaseWithTheDeliveredRows)
{
    ConnectionProfile p = missingDatabase();
    TfrmSetDatabase form;
    form.show();
    type(form, p);
    MsgRecorder rec; // Yes to every question: create, from the delivered rows
    form.btnOK->click();
    // Three messages in order: the question whether to create, the choice of the default backup,
    // and the success message.
    ASSERT_EQ(rec.count(), 3) << qPrintable(rec.last());
    EXPECT_EQ(rec.messages[1].text,
              "按默认的备份文件 [系统默认数据] 建立数据库?\r\r(选择[否],可以浏览选择其它备份文件)");
    EXPECT_TRUE(rec.last().startsWith("数据库" + p.database + "建立成功,按[确认]继续!\r\r")) << qPrintable(rec.last());
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Read while the test's own database is still the current one; the new database must have the
    // same number of schema modules.
    const QString modules = SQLFirstValue("SELECT COUNT(*) FROM SchemaVersion");
    QString error;
    auto session = DbSession::open(ConnectableProfile(p, gSettings.ProjectName), &error);
    ASSERT_TRUE(session) << qPrintable(error);
    // While this scope lives, the SQL helpers work on the new database. It is declared after the
    // session, so it ends first, while the session still exists.
    DbScope scope(session.get());
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM SetupUiProbe WHERE Code = ?", {"000"}), "默认");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM SchemaVersion"), modules);
}

TEST_F(SetDatabaseTest, CreateOverAnExistingDatabaseAsksFirst)
{
    ConnectionProfile live = TestDb::CurrentProfile();
    TfrmSetDatabase form;
    form.show();
    type(form, live);
    MsgRecorder rec;
    // On PostgreSQL the third answer has to stay unused: after the No to overwriting, no further
    // question may come, and the count stays at 2.
    rec.answers = {IDYES, IDNO, IDYES}; // PostgreSQL: default data, then no overwrite
    if (live.type == DbType::SQLite)
        rec.answers = {IDYES, IDYES}; // SQLite: the file exists, attach it
    form.btnCreate->click();
    if (live.type == DbType::SQLite) {
        QString path = live.sqliteFilePath();
        // Two questions, both answered Yes, then the success message.
        ASSERT_EQ(rec.count(), 3);
        EXPECT_EQ(rec.messages[0].text, "已经存在数据库源文件\r\r" + path + "，需要附加数据库吗!");
        EXPECT_EQ(rec.messages[1].text, "将文件 \r\r" + path + "\r\r附加到数据库中吗?");
        EXPECT_EQ(rec.last(), "数据库附加成功!");
    } else {
        ASSERT_EQ(rec.count(), 2);
        EXPECT_EQ(rec.last(), "数据库" + live.database + "已经存在,是否覆盖?");
    }
    // Whether the file was attached again or the overwrite refused, the live data must be
    // unchanged.
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM SetupUiProbe WHERE Code = ?", {"000"}), "默认");
}

TEST_F(SetDatabaseTest, RestoreAChosenBackupOverTheDatabase)
{
    ConnectionProfile live = TestDb::CurrentProfile();
    QString error;
    // The backup is taken before the update, so it holds 默认 while the live row reads 改过. The name
    // read later tells which of the two states is in place.
    QString file = DatabaseBackup().backup(ConnectableProfile(live, gSettings.ProjectName), &error);
    ASSERT_FALSE(file.isEmpty()) << qPrintable(error);
    ExecuteSQL("UPDATE SetupUiProbe SET Name = ? WHERE Code = ?", {"改过", "000"});

    TfrmSetDatabase form;
    form.show();
    type(form, live);
    QString chosen;
    QStringList titles;
    // Takes the place of the file dialog. It reads chosen by reference, so the test changes the
    // outcome between clicks; an empty path returns false, like a dialog closed without a choice.
    form.ChooseFile = [&](const QString& title, const QString& folder, const QString& name, QString* out) {
        titles << title;
        EXPECT_EQ(folder, DatabaseBackup().bakDir());
        EXPECT_EQ(name, "KVPOSTY");
        *out = chosen;
        return !chosen.isEmpty();
    };
    MsgRecorder rec;
    form.btnRestore->click(); // closed without a choice
    EXPECT_EQ(rec.last(), "没有选中正确的数据库备份文件,请重新选择!");
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM SetupUiProbe WHERE Code = ?", {"000"}), "改过");

    chosen = file;
    form.btnRestore->click();
    EXPECT_EQ(rec.last(), "数据恢复成功!");
    EXPECT_EQ(titles.last(), "第一步：选择数据库备份文件...");
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM SetupUiProbe WHERE Code = ?", {"000"}), "默认");

    // A database that is not there.
    type(form, missingDatabase());
    // Restoring does not create a missing database; it is refused with a message that quotes the
    // name as it stands in the field.
    form.btnRestore->click();
    EXPECT_EQ(rec.last(), "数据库[" + form.edtDatabaseName->text() + "]不存在，请选择其它数据库或新建数据库!");
}
