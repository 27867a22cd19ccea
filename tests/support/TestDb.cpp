/*
 * Gives each test its own database without building the schema each time. The first OpenFresh of a
 * process builds a template with the full schema; that call and later ones copy it under a new
 * numbered name and connect dtmSys to the copy, which CloseAndDrop disconnects and removes. One
 * State per process holds the template, the current name and the folder of the SQLite files, and
 * OpenFresh has to run before the other functions that use them. PostgreSQL names carry the
 * process id, so parallel runs on one server stay apart.
 */
#include "TestDb.h"

#include "DbSession.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

struct State {
    bool templateReady = false;
    QString templateName;     // PostgreSQL template database or SQLite template file
    QString currentName;
    int counter = 0;
    std::unique_ptr<QTemporaryDir> dir;
};

State& state()
{
    static State s;
    return s;
}

ConnectionProfile pgProfile(const QString& db)
{
    ConnectionProfile p;
    p.type = DbType::PostgreSQL;
    p.server = qEnvironmentVariable("KOVI_TEST_PGHOST");
    p.port = qEnvironmentVariableIntValue("KOVI_TEST_PGPORT");
    p.user = qEnvironmentVariable("KOVI_TEST_PGUSER", QStringLiteral("postgres"));
    p.database = db;
    return p;
}

// Needs state().dir, which OpenFresh creates before anything here asks for a SQLite profile.
ConnectionProfile sqliteProfile(const QString& file)
{
    ConnectionProfile p;
    p.type = DbType::SQLite;
    p.server = state().dir->path();
    p.database = file;
    return p;
}

bool pgAdmin(const QString& sql, QString* why)
{
    auto admin = DbSession::open(pgProfile(QStringLiteral("postgres")), why, QStringLiteral("testadmin"));
    if (!admin)
        return false;
    QSqlQuery q(admin->db());
    if (!q.exec(sql)) {
        if (why)
            *why = q.lastError().text();
        return false;
    }
    return true;
}

bool buildTemplate(QString* why)
{
    State& s = state();
    ConnectionProfile p;
    if (TestDb::WantsPostgres()) {
        s.templateName = QStringLiteral("kovi_tpl_%1").arg(QCoreApplication::applicationPid());
        // A killed run may have left a database under the same process id; a failure here is
        // ignored, as the CREATE that follows reports what matters.
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(s.templateName), nullptr);
        if (!pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(s.templateName), why))
            return false;
        p = pgProfile(s.templateName);
    } else {
        s.templateName = QStringLiteral("template.db");
        p = sqliteProfile(s.templateName);
    }
    auto session = DbSession::open(p, why, QStringLiteral("template"));
    if (!session)
        return false;
    // EnsureSchema takes no session, so the scope makes this one current while it runs. The
    // session closes when this function returns, which PostgreSQL needs: it will not copy a
    // template database that others are connected to.
    DbScope scope(session.get());
    if (!EnsureSchema(why))
        return false;
    if (!TestDb::WantsPostgres()) {
        // Fold the write-ahead log into the file so that a plain copy is whole.
        QSqlQuery(session->db()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // WAL mode is recorded in the database file itself, so it is switched off here for the
        // copies to start from a single file.
        QSqlQuery(session->db()).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    s.templateReady = true;
    return true;
}

void dropTemplate()
{
    State& s = state();
    if (s.templateReady && TestDb::WantsPostgres())
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(s.templateName), nullptr);
}

} // namespace

namespace TestDb {

bool WantsPostgres()
{
    return qEnvironmentVariable("KOVI_TEST_BACKEND").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

bool ServerPromised()
{
    return WantsPostgres() &&
           (!qEnvironmentVariableIsEmpty("KOVI_TEST_PGHOST") || !qEnvironmentVariableIsEmpty("KOVI_TEST_REQUIRE_PG"));
}

QString DataDir()
{
    return QStringLiteral(KOVI_TEST_DATA_DIR);
}

QString BackendUnavailableReason()
{
    if (!WantsPostgres())
        return QString();
    if (qEnvironmentVariableIsEmpty("KOVI_TEST_PGHOST"))
        return QStringLiteral("no PostgreSQL server given (KOVI_TEST_PGHOST is unset; scripts/test starts one)");
    QString why;
    auto admin = DbSession::open(pgProfile(QStringLiteral("postgres")), &why, QStringLiteral("probe"));
    if (!admin)
        return QStringLiteral("PostgreSQL server not reachable: ") + why;
    return QString();
}

// why must point to a string, as the failure paths write through it unchecked.
bool OpenFresh(QString* why)
{
    State& s = state();
    if (WantsPostgres() && qEnvironmentVariableIsEmpty("KOVI_TEST_PGHOST")) {
        *why = QStringLiteral("PostgreSQL run skipped: no server given (KOVI_TEST_PGHOST is unset; "
                              "scripts/test starts one)");
        return false;
    }
    if (!s.dir) {
        s.dir = std::make_unique<QTemporaryDir>();
        // Registered once, along with the folder. state() has already been called above, so its
        // static is destroyed only after dropTemplate has run and the template's name is still
        // there to read.
        std::atexit(dropTemplate);
    }
    if (!s.templateReady && !buildTemplate(why)) {
        *why = QStringLiteral("Test database unavailable: ") + *why;
        return false;
    }
    // The number goes up even when a later step fails, so a name is not used twice in one process:
    // kovi_t_<pid>_1, then kovi_t_<pid>_2, or t1.db, then t2.db.
    ++s.counter;
    ConnectionProfile p;
    if (WantsPostgres()) {
        s.currentName = QStringLiteral("kovi_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(s.counter);
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(s.currentName), nullptr);
        // Copying the template's files is a quarter faster than logging every
        // page of it; servers before 15 know only the plain form.
        static bool fileCopy = true;
        const QString create = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(s.currentName, s.templateName);
        if (!(fileCopy && pgAdmin(create + QStringLiteral(" STRATEGY FILE_COPY"), nullptr))) {
            // The first refusal, whatever its cause, turns the file copy off for the rest of the
            // process. The plain form then runs at once, and only its error reaches why.
            fileCopy = false;
            if (!pgAdmin(create, why))
                return false;
        }
        p = pgProfile(s.currentName);
    } else {
        s.currentName = QStringLiteral("t%1.db").arg(s.counter);
        QString target = QDir(s.dir->path()).filePath(s.currentName);
        QFile::remove(target);
        if (!QFile::copy(QDir(s.dir->path()).filePath(s.templateName), target)) {
            *why = QStringLiteral("cannot copy the template database");
            return false;
        }
        p = sqliteProfile(s.currentName);
    }
    SetDefaultGlobals();
    if (!dtmSys().Connect(p, why))
        return false;
    return true;
}

void CloseAndDrop()
{
    State& s = state();
    // The connection goes first, because PostgreSQL refuses to drop a database that is still in
    // use.
    dtmSys().Disconnect();
    // GoogleTest runs TearDown even after a SetUp that skipped or failed, so this can be reached
    // with no database made.
    if (s.currentName.isEmpty())
        return;
    if (WantsPostgres())
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(s.currentName), nullptr);
    else
        QFile::remove(QDir(s.dir->path()).filePath(s.currentName));
    s.currentName.clear();
}

ConnectionProfile CurrentProfile()
{
    return WantsPostgres() ? pgProfile(state().currentName) : sqliteProfile(state().currentName);
}

void ClearDeliveredRows(const QStringList& tables)
{
    for (const QString& t : tables) {
        if (!IsKnownTable(t))
            continue;
        // The root row, TreeID '1', stays so that a test can hang its own nodes below it.
        if (t.compare(QLatin1String("FunctionEx"), Qt::CaseInsensitive) == 0)
            ExecuteSQL(QStringLiteral("DELETE FROM FunctionEx WHERE TreeID <> '1'"));
        else
            ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(t));
    }
}

std::unique_ptr<DbSession> OpenSecondSession()
{
    // The reason for a failure is dropped here; callers have to test the pointer before using it.
    QString why;
    return DbSession::open(CurrentProfile(), &why, QStringLiteral("workstation2"));
}

} // namespace TestDb
