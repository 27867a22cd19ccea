#pragma once
// The two engines the benchmarks run on: SQLite in a temporary folder, and
// PostgreSQL from the variables the test command exports (KOVI_TEST_PGHOST,
// KOVI_TEST_PGPORT, KOVI_TEST_PGUSER) in a database of its own, dropped at the
// end. Without the variables the PostgreSQL cases report why they are skipped.

#include "DbSession.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Schema.h"

#include "SqlCondition.h"
#include "SqlServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace BenchDb {

struct Engine {
    QString name;                      // "SQLite" / "PostgreSQL"
    std::unique_ptr<DbSession> session; // null when unavailable
    QString skipReason;
};

inline QString pgVar(const char* name)
{
    return qEnvironmentVariable(name);
}

inline std::unique_ptr<DbSession> openSqlite(QTemporaryDir& dir, QString* why)
{
    ConnectionProfile p;
    p.type = DbType::SQLite;
    p.server = dir.path();
    p.database = QStringLiteral("bench.db");
    return DbSession::open(p, why, QStringLiteral("bench"));
}

inline ConnectionProfile pgProfile(const QString& database)
{
    ConnectionProfile p;
    p.type = DbType::PostgreSQL;
    p.server = pgVar("KOVI_TEST_PGHOST");
    p.port = pgVar("KOVI_TEST_PGPORT").toInt();
    p.user = pgVar("KOVI_TEST_PGUSER");
    p.database = database;
    return p;
}

inline QString pgDatabaseName()
{
    return QStringLiteral("kovi_bench_%1").arg(QCoreApplication::applicationPid());
}

inline std::unique_ptr<DbSession> openPostgres(QString* why)
{
    if (pgVar("KOVI_TEST_PGHOST").isEmpty()) {
        *why = QStringLiteral("PostgreSQL skipped: KOVI_TEST_PGHOST is not set (scripts/test exports it)");
        return nullptr;
    }
    {
        auto admin = DbSession::open(pgProfile(QStringLiteral("postgres")), why, QStringLiteral("benchadmin"));
        if (!admin)
            return nullptr;
        QSqlQuery q(admin->db());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabaseName()));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(pgDatabaseName()))) {
            *why = QStringLiteral("PostgreSQL skipped: the bench database cannot be created");
            return nullptr;
        }
    }
    auto s = DbSession::open(pgProfile(pgDatabaseName()), why, QStringLiteral("bench"));
    if (s)
        QSqlQuery(s->db()).exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    return s;
}

inline void dropPostgres()
{
    QString why;
    auto admin = DbSession::open(pgProfile(QStringLiteral("postgres")), &why, QStringLiteral("benchadmin"));
    if (admin)
        QSqlQuery(admin->db()).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabaseName()));
}

// Both engines, each open or with the reason it is not.
inline std::vector<Engine> openEngines(QTemporaryDir& dir)
{
    std::vector<Engine> engines;
    Engine lite{QStringLiteral("SQLite"), nullptr, {}};
    lite.session = openSqlite(dir, &lite.skipReason);
    engines.push_back(std::move(lite));
    Engine pg{QStringLiteral("PostgreSQL"), nullptr, {}};
    pg.session = openPostgres(&pg.skipReason);
    engines.push_back(std::move(pg));
    return engines;
}

// A case that only says why its engine is not there.
inline void registerSkipped(const std::string& name, const QString& why)
{
    const std::string text = why.toStdString();
    benchmark::RegisterBenchmark(name.c_str(), [text](benchmark::State& st) {
        st.SkipWithError(text.c_str());
        for (auto _ : st) {
        }
    });
}

// Hands each open engine, with the program's schema made, to ready with its
// name; an engine that is not there registers its skip instead.
inline void forEachReadyEngine(std::vector<Engine>& engines,
                               const std::function<void(const std::string& name, DbSession* s)>& ready)
{
    for (Engine& e : engines) {
        const std::string name = e.name.toStdString();
        DbSession* s = e.session.get();
        if (!s) {
            registerSkipped(name + "/skipped", e.skipReason);
            continue;
        }
        {
            DbScope scope(s);
            QString error;
            if (!EnsureSchema(&error))
                qFatal("schema: %s", qPrintable(error));
        }
        ready(name, s);
    }
}

// Closes the engines and drops the PostgreSQL database of the run.
inline void closeEngines(std::vector<Engine>& engines)
{
    for (Engine& e : engines)
        e.session.reset();
    if (!pgVar("KOVI_TEST_PGHOST").isEmpty())
        dropPostgres();
}

// The main of a window benchmark: an offscreen application with the default
// globals; `ready` fills each engine and registers its benchmarks.
inline int runWindowBenchmarks(int argc, char** argv,
                               const std::function<void(const std::string& name, DbSession* s)>& ready)
{
    PinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetDefaultGlobals();
    QTemporaryDir dir;
    std::vector<Engine> engines = openEngines(dir);
    forEachReadyEngine(engines, ready);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    closeEngines(engines);
    return 0;
}

// Resident memory of the process in KiB.
inline long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Runs a statement on the bare connection and reads every value; the number
// of values read. A failing statement stops the benchmark.
inline int rawReadAll(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("raw statement: %s", qPrintable(q.lastError().text()));
    int values = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            values += q.value(c).isValid() ? 1 : 0;
    return values;
}

// Seconds taken by f.
template <typename F>
double timed(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reports the case's time as the iteration time and its floor beside it.
inline void report(benchmark::State& state, double seconds, double floorSeconds, double& sumCase, double& sumFloor)
{
    state.SetIterationTime(seconds);
    sumCase += seconds;
    sumFloor += floorSeconds;
    state.counters["floor_ms"] = benchmark::Counter(sumFloor * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = sumFloor > 0 ? sumCase / sumFloor : 0;
}

// The rows a list window's grid shows; plain takes the grid's size and shows.
inline int plainScreenRows(const QTableView* grid, QTableView& plain)
{
    const int rowHeight = std::max(1, grid->verticalHeader()->defaultSectionSize());
    plain.resize(grid->size());
    plain.show();
    return std::max(1, grid->height() / rowHeight);
}

// Up to screen rows of q read into a plain model and painted in plain.
inline void paintPlainScreen(QSqlQuery& q, int screen, QTableView& plain)
{
    QStandardItemModel model;
    const int columns = q.record().count();
    model.setColumnCount(columns);
    for (int row = 0; row < screen && q.next(); ++row) {
        QList<QStandardItem*> items;
        for (int c = 0; c < columns; ++c)
            items << new QStandardItem(q.value(c).toString());
        model.appendRow(items);
    }
    plain.setModel(&model);
    plain.viewport()->repaint();
    plain.setModel(nullptr);
}

// The floor of a list window's open: its statement limited to the rows its
// grid shows (a limit it has already stays), read into a plain model and
// painted in a plain view of the grid's size.
inline double rawFirstScreen(const SqlCondition& statement, const QTableView* grid, QTableView& plain)
{
    const int screen = plainScreenRows(grid, plain);
    const bool limited = statement.sql.contains(QLatin1String(" LIMIT "), Qt::CaseInsensitive);
    return timed([&] {
        QSqlQuery q = OpenPassedOn(limited ? statement.sql : statement.sql + RequireSession().dialect().limit(screen),
                                   statement.params);
        paintPlainScreen(q, screen, plain);
    });
}

// The floor of the repaint a live window does for a scanned line: the line's
// shown texts set into a one-row plain model, in a plain view of the grid's
// size and column widths, and that row painted.
class PlainLine {
public:
    explicit PlainLine(const QTableView* grid)
    {
        const QAbstractItemModel* m = grid->model();
        m_model.setColumnCount(m->columnCount());
        m_model.setRowCount(1);
        m_view.setModel(&m_model);
        for (int c = 0; c < m->columnCount(); ++c) {
            m_view.setColumnHidden(c, grid->isColumnHidden(c));
            m_view.setColumnWidth(c, grid->columnWidth(c));
        }
        m_view.resize(grid->size());
        m_view.show();
        QApplication::processEvents();
    }
    // Seconds to show row of model (the grid's model) in the plain row.
    double paint(const QAbstractItemModel* model, int row)
    {
        QStringList texts;
        for (int c = 0; c < m_model.columnCount(); ++c)
            texts << model->index(row, c).data().toString();
        return timed([&] {
            for (int c = 0; c < texts.size(); ++c)
                m_model.setData(m_model.index(0, c), texts[c]);
            m_view.viewport()->repaint(0, m_view.rowViewportPosition(0), m_view.viewport()->width(), m_view.rowHeight(0));
        });
    }

private:
    QStandardItemModel m_model;
    QTableView m_view;
};

// The numbers 1 .. n as rows of g, written for the engine: with(n) opens the
// statement (SQLite's recursive WITH; nothing on PostgreSQL), from(n) is its
// FROM source; pad(expr, width) writes expr as text padded with zeros.
struct Series {
    bool pg;
    QString with(int n) const
    {
        return pg ? QString()
                  : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(n);
    }
    QString from(int n) const
    {
        return pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    }
    QString pad(const QString& expr, int width) const
    {
        return (pg ? QStringLiteral("lpad((%1)::text, %2, '0')") : QStringLiteral("substr('000000' || (%1), -%2, %2)"))
            .arg(expr)
            .arg(width);
    }
};

} // namespace BenchDb
