// The database settings' 确认 without a window: a setting is stored only once
// its database was reached.

#include "AccountSets.h"
#include "DatabaseAdmin.h"
#include "DatabaseSetup.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "TestDb.h"

#include <QFile>
#include <QSettings>

namespace {

// Each test starts with a stored setting that opens the test's own database. The helpers look at
// the settings from outside: as raw bytes on disk, and by trying whether the setting reaches a
// database.
class DatabaseSetupDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Has to come before gSettings is read below, so that the entries are written for this
        // account set.
        SelectAccountSet(4);
        // The account set works on the test's database.
        const ConnectionProfile current = TestDb::CurrentProfile();
        AddOdbcDataSource(gSettings.ProjectName, current.database, current.type);
        ConnectionProfile stored = current;
        // The password is cleared in the copy only; current keeps it.
        stored.password.clear();
        WriteStoredProfile(gSettings.OdbcKeyPath, stored);
    }
    // Both settings files as they are on disk.
    static QByteArray settingsBytes()
    {
        // Changes still held in memory would otherwise be missing from the files.
        RegFlush();
        QByteArray bytes;
        for (const char* name : {"KoviPOS", "KoviPOS-datasources"}) {
            QFile f(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KVSoft"),
                              QString::fromLatin1(name))
                        .fileName());
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
            // The zero byte marks where each file ends: "ab" and "" give other bytes than "a" and
            // "b". A file that does not exist counts as empty.
            bytes += '\0';
        }
        return bytes;
    }
    // Whether the stored setting reaches an existing database, as the next start does.
    static bool storedSettingOpens()
    {
        bool exists = false;
        QString error;
        const ConnectionProfile p =
            ConnectableProfile(ReadStoredProfile(gSettings.OdbcKeyPath), gSettings.ProjectName);
        // The call must succeed and also report the database as existing; either one alone is not
        // enough.
        return DatabaseAdmin::DatabaseExists(p, &exists, &error) && exists;
    }
};

} // namespace

TEST_F(DatabaseSetupDbTest, ARefusedSettingLeavesTheStoredOneByteForByte)
{
    ASSERT_TRUE(storedSettingOpens());
    const QByteArray before = settingsBytes();
    const ConnectionProfile storedBefore = ReadStoredProfile(gSettings.OdbcKeyPath);

    ConnectionProfile refused;
    refused.type = DbType::PostgreSQL;
    refused.server = QStringLiteral("127.0.0.1");
    // Nothing normally listens on port 1, so the connection is refused at once.
    refused.port = 1;
    refused.database = QStringLiteral("kvposty3");
    refused.user = QStringLiteral("postgres");
    refused.password = QStringLiteral("typed-only");
    MsgRecorder msgs;
    DatabaseSetup setup(nullptr);
    EXPECT_FALSE(setup.confirm(refused));
    ASSERT_GE(msgs.count(), 1);
    // The flags also carry the buttons, hence the mask before comparing.
    EXPECT_EQ(msgs.messages.first().flags & MB_ICONERROR, MB_ICONERROR) << qPrintable(msgs.last());

    // 取消: the window closes; what was stored stays, and still opens.
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(ReadStoredProfile(gSettings.OdbcKeyPath).type, storedBefore.type);
    EXPECT_TRUE(storedSettingOpens());
    // The refused password must not be kept for the running session either.
    EXPECT_NE(SessionPassword(gSettings.ProjectName), "typed-only");
}

TEST_F(DatabaseSetupDbTest, AReachedSettingIsStoredWithoutItsPassword)
{
    // With the old values gone, whatever is read back below was written by confirm().
    for (const char* v : {"Server", "Database", "LastUser", "Port", "Driver"})
        RegDeleteValue(RegRoot::LocalMachine, gSettings.OdbcKeyPath, v);
    ASSERT_TRUE(StoredDatabaseName(gSettings.OdbcKeyPath).isEmpty());

    ConnectionProfile typed = TestDb::CurrentProfile();
    typed.password = QStringLiteral("typed-only");
    MsgRecorder msgs;
    DatabaseSetup setup(nullptr);
    EXPECT_TRUE(setup.confirm(typed));
    EXPECT_EQ(msgs.last(), "数据库设置成功！");
    const ConnectionProfile stored = ReadStoredProfile(gSettings.OdbcKeyPath);
    EXPECT_EQ(stored.type, typed.type);
    EXPECT_EQ(stored.server, typed.server);
    EXPECT_EQ(stored.database, typed.database);
    EXPECT_TRUE(stored.password.isEmpty());
    // Searches the raw files, so the password would be noticed under whatever key it was written.
    EXPECT_FALSE(settingsBytes().contains("typed-only"));
    EXPECT_TRUE(storedSettingOpens());
}
