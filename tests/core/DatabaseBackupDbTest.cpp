/*
 * Takes backups of a database, restores them, creates new databases from them and compares the
 * contents as text before and after. snapshot() reads whichever session is current, so a DbScope
 * around it decides which database is described. Databases named by newProfile() are remembered in
 * the fixture and dropped in TearDown. The test of refused files changes the data after taking the
 * backup, so a restore that went through by mistake would show in the snapshot.
 */
#include "DatabaseAdmin.h"
#include "DatabaseBackup.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Uses EXPECT because a fatal gtest assertion can stand only in a function returning void;
// writeAll below returns void and can use ASSERT.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& content)
{
    // The destructor closes the file and so flushes it before the caller goes on to read it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(content);
}

// A module with delivered rows, so that "every delivered row" is more than the version table.
const SchemaModuleRegistrar reg(SchemaModule{
    "setuptest", 900, 1,
    [] { return QList<TableDef>{TableDef{"SetupProbe"}.add(Col::text("Code", 10).required()).add(Col::text("Name", 40))
                                    .add(Col::money("Price")).key({"Code"})}; },
    [](int) {
        InsertIfMissing("SetupProbe", {"Code"}, {{"Code", "000"}, {"Name", "默认"}, {"Price", "1.5000"}});
        InsertIfMissing("SetupProbe", {"Code"}, {{"Code", "1"}, {"Name", "根"}, {"Price", "0"}});
    }});

// Every row of every described table, as text.
QString snapshot()
{
    // The table names come from the registry, not from the database, so two databases are read
    // through the same list. Sorting by the first column keeps the text independent of the order
    // in which rows are stored.
    QStringList out;
    QStringList tables{"SchemaVersion"};
    for (const SchemaModule& m : SchemaRegistry::instance().modules())
        if (m.tables)
            for (const TableDef& t : m.tables())
                tables << t.name;
    for (const QString& t : tables) {
        QSqlQuery q = NewQuery();
        // A described table that the database lacks fails the test here instead of just being left
        // out of the text.
        EXPECT_TRUE(OpenQuerySQL(q, "SELECT * FROM " + t + " ORDER BY 1")) << qPrintable(t);
        while (q.next()) {
            QStringList row{t};
            for (int i = 0; i < q.record().count(); ++i)
                row << FieldText(q, i);
            out << row.join('|');
        }
    }
    return out.join('\n');
}

class DatabaseBackupTest : public DbTest {
protected:
    QTemporaryDir dir;
    // Every profile handed out, so that TearDown can drop the databases even when a test stopped
    // early.
    QList<ConnectionProfile> made;

    // Only picks a name and notes it; the database itself does not exist yet. The counter is
    // static, so names do not repeat between the tests of one process. On PostgreSQL the process
    // id also keeps apart processes that share a server.
    ConnectionProfile newProfile()
    {
        static int n = 0;
        ConnectionProfile p = TestDb::CurrentProfile();
        if (p.type == DbType::SQLite) {
            p.server = dir.filePath("Data");
            p.database = QStringLiteral("Shop%1").arg(++n);
        } else {
            p.database = QStringLiteral("kovi_setup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        }
        made << p;
        return p;
    }
    void TearDown() override
    {
        QString ignored;
        dtmSys().Disconnect();
        // The result is not looked at, because some of these databases were never created, such as
        // those whose creation had to be refused.
        for (const ConnectionProfile& p : made)
            DatabaseAdmin::DropDatabase(p, &ignored);
        DbTest::TearDown();
    }
};

} // namespace

TEST_F(DatabaseBackupTest, CreatedDatabaseHoldsEveryDeliveredRow)
{
    const QString reference = snapshot();
    // Two empty snapshots would be equal too, so this makes sure the reference holds a delivered
    // row. Fields follow the table name in column order: Code, Name, Price.
    ASSERT_TRUE(reference.contains("SetupProbe|000|默认|1.5"));
    ConnectionProfile p = newProfile();
    // Starts as true, so a false afterwards was really written by the call.
    bool exists = true;
    QString error;
    ASSERT_TRUE(DatabaseAdmin::DatabaseExists(p, &exists, &error)) << qPrintable(error);
    EXPECT_FALSE(exists);
    ASSERT_TRUE(DatabaseAdmin::CreateDatabase(p, {}, false, &error)) << qPrintable(error);
    ASSERT_TRUE(DatabaseAdmin::DatabaseExists(p, &exists, &error));
    EXPECT_TRUE(exists);
    auto session = DbSession::open(p, &error);
    ASSERT_TRUE(session) << qPrintable(error);
    // From here on snapshot() reads the new database. The scope is declared after the session and
    // is therefore destroyed before it.
    DbScope scope(session.get());
    EXPECT_EQ(snapshot(), reference);
    // Bill-number key ranges need code-point order.
    if (p.type == DbType::PostgreSQL) {
        // With collation C, text compares by byte value: 'B' (66) comes before 'a' (97), and '9'
        // (57) before 'A' (65).
        EXPECT_EQ(SQLFirstValue("SELECT datcollate FROM pg_database WHERE datname = current_database()"), "C");
        EXPECT_EQ(SQLFirstValue("SELECT CASE WHEN 'B' < 'a' AND '9' < 'A' THEN 'ok' END"), "ok");
    }
    // An existing database is replaced only when asked.
    EXPECT_FALSE(DatabaseAdmin::CreateDatabase(p, {}, false, &error));
}

TEST_F(DatabaseBackupTest, RestoreBringsBackTheRowsOfTheBackup)
{
    DatabaseBackup bak(dir.filePath("Bak"));
    ConnectionProfile live = TestDb::CurrentProfile();
    const QString before = snapshot();
    QString error;
    QString file = bak.backup(live, &error);
    ASSERT_FALSE(file.isEmpty()) << qPrintable(error);
    EXPECT_EQ(file, bak.backupFilePath(live));
    // An SQLite database is named by its file, without folder and suffix.
    const QString database = live.type == DbType::SQLite ? QFileInfo(live.sqliteFilePath()).completeBaseName()
                                                         : live.database;
    // The name carries the day but no time, which is why a second backup on the same day lands on
    // the same file.
    EXPECT_EQ(QFileInfo(file).fileName(), database + "_" + QDate::currentDate().toString("yyMMdd"));
    EXPECT_EQ(DatabaseBackup::fileKind(file),
              live.type == DbType::SQLite ? DatabaseBackup::FileKind::SQLite : DatabaseBackup::FileKind::PgDump);

    // Changed while the program keeps its connection open.
    ExecuteSQL("DELETE FROM SetupProbe WHERE Code = ?", {"000"});
    ExecuteSQL("INSERT INTO SetupProbe (Code, Name, Price) VALUES (?, ?, ?)", {"9", "新", "2"});
    // Without a real difference here, the equality after the restore would prove nothing.
    ASSERT_NE(snapshot(), before);

    ASSERT_TRUE(bak.restore(live, file, &error)) << qPrintable(error);
    EXPECT_EQ(snapshot(), before);

    // A second backup the same day replaces the first.
    EXPECT_EQ(bak.backup(live, &error), file);
    // Exactly two files: the backup and its checksum. entryList sorts by name, so the shorter name
    // comes first.
    EXPECT_EQ(QDir(bak.bakDir()).entryList(QDir::Files),
              (QStringList{QFileInfo(file).fileName(), QFileInfo(file).fileName() + ".sha256"}));
}

TEST_F(DatabaseBackupTest, BadBackupLeavesTheDatabaseAsItWas)
{
    DatabaseBackup bak(dir.filePath("Bak"));
    ConnectionProfile live = TestDb::CurrentProfile();
    QString error;
    QString file = bak.backup(live, &error);
    ASSERT_FALSE(file.isEmpty()) << qPrintable(error);
    // Row 9 is not in the backup; a restore that took place would lose it.
    ExecuteSQL("INSERT INTO SetupProbe (Code, Name, Price) VALUES (?, ?, ?)", {"9", "新", "2"});
    const QString changed = snapshot();

    const QByteArray good = readAll(file);
    const QString sum = DatabaseBackup::checksumPath(file);
    // SHA-256 has 32 bytes, so 64 hex digits; the file may hold more after them.
    ASSERT_EQ(readAll(sum).left(64), QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex());
    // Altered (one byte, structure intact), cut in the middle, or without its checksum.
    QByteArray altered = good;
    // XOR with 1 flips the lowest bit, so the byte is certain to change (0x41 becomes 0x40) while
    // the size stays.
    altered[altered.size() / 2] = char(altered[altered.size() / 2] ^ 0x01);
    const struct {
        const char* what;
        QByteArray content;
        bool keepChecksum;
        const char* message;
    } cases[] = {
        {"altered", altered, true, "备份文件已被修改或不完整,不能恢复!"},
        {"truncated", good.left(good.size() / 2), true, "备份文件已被修改或不完整,不能恢复!"},
        {"no checksum", good, false, "备份文件缺少校验文件(.sha256),不能恢复!"},
    };
    // Kept in memory, so each round can put both files into the state it needs, whatever the round
    // before left.
    const QByteArray goodSum = readAll(sum);
    for (const auto& c : cases) {
        writeAll(file, c.content);
        if (c.keepChecksum)
            writeAll(sum, goodSum);
        else
            QFile::remove(sum);
        EXPECT_FALSE(bak.restore(live, file, &error)) << c.what;
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(snapshot(), changed) << c.what;
        // Creating over the existing set keeps it as well.
        EXPECT_FALSE(DatabaseAdmin::CreateDatabase(live, file, true, &error)) << c.what;
        EXPECT_EQ(snapshot(), changed) << c.what;
    }

    // A sound backup of a database that is not one of our account sets.
    ConnectionProfile foreign = newProfile();
    ASSERT_TRUE(DatabaseAdmin::CreateEmptyDatabase(foreign, &error)) << qPrintable(error);
    {
        auto session = DbSession::open(foreign, &error);
        ASSERT_TRUE(session) << qPrintable(error);
        DbScope scope(session.get());
        ExecuteSQL("CREATE TABLE Notes (Line VARCHAR(20))");
        ExecuteSQL("INSERT INTO Notes (Line) VALUES (?)", {"hello"});
    }
    // Taken through the normal backup, so the file is whole and has its checksum; what gets it
    // refused is its content, a single table Notes.
    DatabaseBackup otherBak(dir.filePath("OtherBak"));
    const QString foreignFile = otherBak.backup(foreign, &error);
    ASSERT_FALSE(foreignFile.isEmpty()) << qPrintable(error);
    EXPECT_FALSE(bak.restore(live, foreignFile, &error));
    EXPECT_EQ(error, "所选文件不是本系统的帐套备份,不能恢复!");
    EXPECT_EQ(snapshot(), changed);
    // Nor does it become a new account set.
    ConnectionProfile fresh = newProfile();
    EXPECT_FALSE(DatabaseAdmin::CreateDatabase(fresh, foreignFile, false, &error));
    EXPECT_EQ(error, "所选文件不是本系统的帐套备份,不能恢复!");
    // A refused creation must not leave an empty database behind either.
    bool exists = true;
    ASSERT_TRUE(DatabaseAdmin::DatabaseExists(fresh, &exists, &error));
    EXPECT_FALSE(exists);

    // Not a backup at all, or one of the other engine.
    QString text = dir.filePath("notes.bak");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(live.type == DbType::SQLite ? "PGDMP..." : "SQLite format 3\0more", 20);
    t.close();
    EXPECT_FALSE(bak.restore(live, text, &error));
    // This file has no checksum file beside it, yet the message is not the one about a missing
    // checksum: the kind of file is judged first.
    EXPECT_EQ(error, "没有选中正确的数据库备份文件,请重新选择!");
    EXPECT_EQ(snapshot(), changed);
}

TEST_F(DatabaseBackupTest, NewDatabaseFromABackupAndFailedFillLeavesNothing)
{
    DatabaseBackup bak(dir.filePath("Bak"));
    QString error;
    // Not a delivered row, so finding it in the new database shows that the rows came from the
    // file.
    ExecuteSQL("INSERT INTO SetupProbe (Code, Name, Price) VALUES (?, ?, ?)", {"7", "备份中", "3"});
    const QString reference = snapshot();
    QString file = bak.backup(TestDb::CurrentProfile(), &error);
    ASSERT_FALSE(file.isEmpty()) << qPrintable(error);

    ConnectionProfile p = newProfile();
    ASSERT_TRUE(DatabaseAdmin::CreateDatabase(p, file, false, &error)) << qPrintable(error);
    {
        auto session = DbSession::open(p, &error);
        ASSERT_TRUE(session);
        DbScope scope(session.get());
        EXPECT_EQ(snapshot(), reference);
    }

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The checksum file still describes the whole backup, so the shortened one no longer agrees
    // with it.
    f.resize(f.size() / 2);
    f.close();
    ConnectionProfile q = newProfile();
    EXPECT_FALSE(DatabaseAdmin::CreateDatabase(q, file, false, &error));
    bool exists = true;
    ASSERT_TRUE(DatabaseAdmin::DatabaseExists(q, &exists, &error));
    EXPECT_FALSE(exists);
}
