// Filling the string grid from a query of 10,000 rows by 20 columns on both
// engines, beside its floor in the same run: a raw iteration reading every
// value of the same query ("floor_ms", "ratio" = fill / floor).

#include "BenchDb.h"
#include "ZGridModel.h"

#include <QCoreApplication>
#include <QSqlQuery>

using namespace BenchDb;

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 20;

// Creates and fills Big. Columns 0, 3, 6 and so on to 18 are numeric, seven in all, and the other
// thirteen are text.
void prepare(DbSession& s)
{
    QStringList cols;
    for (int c = 0; c < kCols; ++c)
        cols << QStringLiteral("F%1 %2").arg(c).arg(c % 3 == 0 ? QStringLiteral("NUMERIC(19,4)") : s.dialect().textType());
    QSqlQuery q(s.db());
    q.exec(QStringLiteral("CREATE TABLE Big (%1)").arg(cols.join(',')));
    // One transaction around the batch spares SQLite a commit for each row.
    s.db().transaction();
    QStringList marks(kCols, QStringLiteral("?"));
    q.prepare(QStringLiteral("INSERT INTO Big VALUES (%1)").arg(marks.join(',')));
    // execBatch wants one list per placeholder, so values are gathered by column, not by row. Row
    // 5 gets 8.25 in column 3 and 货品5-1 in column 1.
    QList<QVariantList> columns(kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            columns[c] << (c % 3 == 0 ? QVariant(QStringLiteral("%1.25").arg(r + c)) : QVariant(QStringLiteral("货品%1-%2").arg(r).arg(c)));
    // Binding is positional: the lists must be added in column order to match the question marks.
    for (const QVariantList& col : columns)
        q.addBindValue(col);
    q.execBatch();
    s.db().commit();
}

// The same grid serves every pass, so from the second pass on a load meets a grid that is already
// filled.
void fill(benchmark::State& state, DbSession* s)
{
    QStringList names;
    for (int c = 0; c < kCols; ++c)
        names << QStringLiteral("F%1").arg(c);
    ZGridModel grid;
    grid.SetTitles(QStringList(kCols + 1, QStringLiteral("t")));
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double t = timed([&] {
            QSqlQuery q(s->db());
            // Must be set before exec to take effect. It lets Qt skip caching rows for moving
            // back, and the floor sets it too so that both sides read alike.
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM Big"));
            grid.LoadFromQuery(q, names, QStringLiteral("yyyy-mm-dd"));
        });
        const double floor = timed([&] {
            QSqlQuery q(s->db());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM Big"));
            while (q.next())
                for (int c = 0; c < kCols; ++c)
                    benchmark::DoNotOptimize(q.value(c));
        });
        report(state, t, floor, sumCase, sumFloor);
    }
    state.counters["rows"] = grid.RowCount();
}

} // namespace

// An engine without a session is still registered, as skipped with its reason, so it shows in the
// results. The cases keep bare session pointers, so the engines may be closed only after the run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<Engine> engines = openEngines(dir);
    for (Engine& e : engines) {
        const std::string name = e.name.toStdString() + "/ZGridLoadFromQuery/10000x20";
        DbSession* s = e.session.get();
        if (!s) {
            registerSkipped(name, e.skipReason);
            continue;
        }
        prepare(*s);
        benchmark::RegisterBenchmark(name.c_str(), [s](benchmark::State& st) { fill(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    closeEngines(engines);
    return 0;
}
