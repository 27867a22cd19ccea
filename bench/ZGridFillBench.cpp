// Filling the string grid with a big list: 10,000 rows of 20 columns.

#include "ZGridModel.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

void prepare(QSqlDatabase& db)
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QStringList cols;
    for (int c = 0; c < 20; ++c)
        cols << QStringLiteral("F%1 %2").arg(c).arg(c % 3 == 0 ? "NUMERIC(19,4)" : "TEXT");
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE Big (%1)").arg(cols.join(',')));
    db.transaction();
    QStringList marks(20, QStringLiteral("?"));
    q.prepare(QStringLiteral("INSERT INTO Big VALUES (%1)").arg(marks.join(',')));
    for (int r = 0; r < 10000; ++r) {
        for (int c = 0; c < 20; ++c)
            q.bindValue(c, c % 3 == 0 ? QVariant(r * 1.25 + c) : QVariant(QStringLiteral("货品%1-%2").arg(r).arg(c)));
        q.exec();
    }
    db.commit();
}

void BM_ZGridLoadFromQuery(benchmark::State& state)
{
    QSqlDatabase db;
    prepare(db);
    QStringList names;
    for (int c = 0; c < 20; ++c)
        names << QStringLiteral("F%1").arg(c);
    ZGridModel grid;
    QStringList titles(21, QStringLiteral("t"));
    grid.SetTitles(titles);
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM Big"));
        grid.LoadFromQuery(q, names, QStringLiteral("yyyy-mm-dd"));
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(BM_ZGridLoadFromQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
