// Drawing bill numbers and codes beside a raw single-row counter update, at
// 0, 100,000 and 1,000,000 bills, on SQLite and on PostgreSQL (the server the
// test command names in KOVI_TEST_PG*; skipped with the reason without it).
// Each case prints its ratio to the counter update: it should stay flat in
// the table size and at most about 3.

#include "GeneralRoutines.h"
#include "BenchDb.h"
#include "BillNumbering.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QList<TableDef> benchTables()
{
    return {TableDef{QStringLiteral("MatIN")}.add(Col::text(QStringLiteral("MatIOID"), 30).required()).key({QStringLiteral("MatIOID")}),
            TableDef{QStringLiteral("BenchCounter")}
                .add(Col::integer(QStringLiteral("ID")).required())
                .add(Col::bigint(QStringLiteral("N")))
                .key({QStringLiteral("ID")})};
}

// Registered during static initialisation, before main, so that EnsureSchema in backend finds the
// two tables.
const SchemaModuleRegistrar reg(SchemaModule{"bill_number_bench", 9900, 1, benchTables, {}});

// Fixed, so that the draws fall in the month 2612 that fill numbers first, whatever day the
// benchmark runs.
const QDate kDay(2026, 12, 13);

// One engine kept open across cases. Members are destroyed in reverse order: the scope before its
// session, the session before the folder holding its file. rows is -1 until the first fill, so
// that even a fill of 0 runs once.
struct Backend {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DbSession> session;
    std::unique_ptr<DbScope> scope;
    QString pgDatabase;
    int rows = -1;
    QString error;
};

// Runs one statement from the postgres database, since PostgreSQL cannot drop the database a
// connection is in. The connection closes on return; on failure why holds the reason.
bool pgAdmin(const QString& sql, QString* why)
{
    auto admin = DbSession::open(BenchDb::pgProfile(QStringLiteral("postgres")), why, QStringLiteral("benchadmin"));
    if (!admin)
        return false;
    QSqlQuery q(admin->db());
    if (!q.exec(sql)) {
        *why = q.lastError().text();
        return false;
    }
    return true;
}

Backend backends[2];

// Opens the engine on first use and returns the same one afterwards. A failure is kept too: the
// session stays null and error is set, so later cases skip without trying again.
Backend& backend(bool postgres)
{
    Backend& b = backends[postgres ? 1 : 0];
    if (b.session || !b.error.isEmpty())
        return b;
    ConnectionProfile p;
    if (postgres) {
        if (qEnvironmentVariableIsEmpty("KOVI_TEST_PGHOST")) {
            b.error = QStringLiteral("PostgreSQL skipped: no server given (KOVI_TEST_PGHOST is unset; "
                                     "scripts/test starts one and prints its address)");
            return b;
        }
        b.pgDatabase = QStringLiteral("kovi_bench_numbers_%1").arg(QCoreApplication::applicationPid());
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(b.pgDatabase), &b.error);
        // A failed drop is not fatal, and text left in error would mark the engine as failed for
        // later calls.
        b.error.clear();
        if (!pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(b.pgDatabase), &b.error))
            return b;
        p = BenchDb::pgProfile(b.pgDatabase);
    } else {
        b.dir = std::make_unique<QTemporaryDir>();
        p.type = DbType::SQLite;
        p.server = b.dir->path();
        p.database = QStringLiteral("bench.db");
    }
    b.session = DbSession::open(p, &b.error, QStringLiteral("bench"));
    if (!b.session)
        return b;
    b.scope = std::make_unique<DbScope>(b.session.get());
    if (!EnsureSchema(&b.error)) {
        // The scope refers to the session, so it goes first. The null session tells the caller to
        // skip.
        b.scope.reset();
        b.session.reset();
        return b;
    }
    // The row CounterFloor updates; without it the floor would time an update that matches
    // nothing.
    ExecuteSQL(QStringLiteral("INSERT INTO BenchCounter (ID, N) VALUES (1, 0)"));
    return b;
}

// rows bills: 5,000 a month, this month's first (IN2612-0001 ...), in one
// statement inside one transaction.
void fill(Backend& b, int rows)
{
    // The four routines at one table size share a single fill.
    if (b.rows == rows)
        return;
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("DELETE FROM MatIN"));
    // The recursion yields its first row before testing the limit, so 0 bills must not reach it.
    // For n = 4999 the number is IN2612-5000, for n = 5000 it is IN2611-0001. Adding 10001 and
    // cutting the first digit keeps the zeros: 10001 gives 0001.
    if (rows > 0)
        ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID) WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 "
                                  "FROM g WHERE n < ?) SELECT 'IN' || CAST(2612 - n / 5000 AS TEXT) || '-' || "
                                  "substr(CAST(10001 + n % 5000 AS TEXT), 2) FROM g"),
                   {rows - 1});
    tx.commit();
    // Refreshes the planner's statistics after the bulk load, so that the draws are not planned
    // for the previous table size.
    if (b.session->isPostgres())
        ExecuteSQL(QStringLiteral("ANALYZE MatIN"));
    b.rows = rows;
}

// One raw counter update in its own transaction, on the bare connection.
class CounterFloor {
public:
    // m_q is built on m_db, so m_db must stay declared before it. The update is prepared once,
    // which leaves only binding and running it in each timed call.
    explicit CounterFloor(Backend& b) : m_db(b.session->db()), m_begin(b.session->dialect().beginStatement()), m_q(m_db)
    {
        m_q.prepare(QStringLiteral("UPDATE BenchCounter SET N = N + 1 WHERE ID = ?"));
    }
    void once()
    {
        QSqlQuery(m_db).exec(m_begin);
        m_q.bindValue(0, 1);
        m_q.exec();
        QSqlQuery(m_db).exec(QStringLiteral("COMMIT"));
    }

private:
    QSqlDatabase m_db;
    QString m_begin;
    QSqlQuery m_q;
};

// The values travel as the third benchmark argument and are cast back in BM_DrawNumber.
enum Routine { BillNo, BillNoWithPrefix, MonthSerial, NextCode };

QString draw(Routine r)
{
    switch (r) {
    case BillNo: return GetNewBillNo(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("IN"), kDay);
    case BillNoWithPrefix:
        return GetNewBillNoWithPrefix(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("IN"), kDay);
    case MonthSerial: return GetNewMonthSerial(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("IN"), kDay);
    // Takes no date, so the prefix itself names the month of kDay.
    case NextCode: return GetNextCode(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("IN2612-"), 4);
    }
    return QString();
}

// Args: engine (0 SQLite, 1 PostgreSQL), bills in the table, routine.
void BM_DrawNumber(benchmark::State& state)
{
    Backend& b = backend(state.range(0) == 1);
    if (!b.session) {
        state.SkipWithError(b.error.toStdString().c_str());
        return;
    }
    // Both engines may be open at once, so each case selects its own.
    DbScope scope(b.session.get());
    SetDefaultGlobals();
    // Has to follow SetDefaultGlobals, which would otherwise set the defaults over it.
    gSettings.OptAllowBillAuto = true;
    fill(b, int(state.range(1)));
    CounterFloor floor(b);
    const Routine routine = Routine(state.range(2));
    // Untimed runs first, so the floor does not carry the cost of its first executions.
    for (int i = 0; i < 50; ++i)
        floor.once();
    // Each draw is timed beside one counter update, so both meet the same
    // load on a busy machine.
    QString last;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        // The commit is timed with the draw because the counter update commits as well.
        const double drawn = BenchDb::timed([&] {
            DbTransaction tx;
            last = draw(routine);
            tx.commit();
        });
        BenchDb::report(state, drawn, BenchDb::timed([&] { floor.once(); }), sumCase, sumFloor);
    }
    state.SetLabel(last.toStdString());
}

// Makes 24 cases. The routine varies fastest, so the table is refilled only when the size changes.
void drawArgs(benchmark::internal::Benchmark* bm)
{
    for (int engine : {0, 1})
        for (int rows : {0, 100000, 1000000})
            for (int routine : {BillNo, BillNoWithPrefix, MonthSerial, NextCode})
                bm->Args({engine, rows, routine});
}
BENCHMARK(BM_DrawNumber)->Apply(drawArgs)->ArgNames({"pg", "bills", "routine"})->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Leave nothing behind on the server.
    Backend& pg = backends[1];
    // The session must be closed before the drop, as PostgreSQL refuses to drop a database that is
    // in use.
    if (pg.session) {
        const QString name = pg.pgDatabase;
        pg.scope.reset();
        pg.session.reset();
        QString why;
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name), &why);
    }
    // Closed here while the application object still exists, and the file before its folder is
    // removed. If SQLite was never opened these resets do nothing.
    backends[0].scope.reset();
    backends[0].session.reset();
    backends[0].dir.reset();
    return 0;
}
