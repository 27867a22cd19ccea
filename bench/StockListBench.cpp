// The stock query over 1,000,000 stock rows of 50,000 goods in 200
// warehouses, on both engines, each case beside its raw floor in the same run
// ("floor_ms", "ratio" = case / floor; the goal is a ratio of at most 3):
// - FirstScreen (unfiltered, by warehouse, by code): a run of the query and
//   the first screen painted; floor: the same statement opened raw as the
//   list opens it (a server cursor on PostgreSQL, the plain statement stepped
//   on SQLite), one screen read and painted in a plain view, the previous one
//   closed. Beside it "limit_floor_ms" and "limit_ratio": the statement with
//   LIMIT of one screen. That is a cheaper statement than the list's, not
//   the same one: the server may plan it for one screen only (on PostgreSQL,
//   by warehouse, walking the goods in code order and stopping after a
//   screen), while the list's cursor must read on to the end at the pace of a
//   plain run, which such a plan would make many times slower.
// - ToEnd/ByLocate: the list of one warehouse run and read to its last row
//   (a cursor planned for its first screen must not make the whole read
//   slower); floor: the same statement read whole, every value.
// - FooterTotals: the row count and the sums of quantity, retail and tag
//   amounts over the whole list; floor: the raw aggregate of the statement.
// - PackQty: "更新库存件数" over every row (each run changes every row's
//   count); floor: one raw read of the rows and one raw UPDATE of them all.

#include "BenchDb.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "PgCursor.h"
#include "StockListData.h"
#include "StockListWindow.h"
#include "fStockList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace BenchDb;

namespace {

constexpr int kStockRows = 1000000;
constexpr int kGoods = 50000;
constexpr int kLocates = 200;

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    const Series n{pg};
    q.exec(n.with(kLocates) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT 'L' || %1, '2' || %1, "
                                             "'仓库' || g FROM %2")
                                  .arg(n.pad(QStringLiteral("g"), 3), n.from(kLocates)));
    q.exec(n.with(kGoods) + QStringLiteral("INSERT INTO MMF (MatID, Code, KeyMatID, Name, BarCode, PYDM, RetailPrice, "
                                           "QuotePrice) SELECT 'G' || g, 'C' || %1, 'G' || g, '货品' || g, '69' || %1, "
                                           "'HP' || g, 15, 20 FROM %2")
                                .arg(n.pad(QStringLiteral("g"), 6), n.from(kGoods)));
    // Each goods in 20 warehouses; every 13th row holds nothing.
    q.exec(n.with(kStockRows) +
           QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Model3, Qty, Size1, Size2, CostPrice, PackQty) "
                          "SELECT 'G' || ((g - 1) % %1 + 1), 'L' || %2, '黑', '2332', g % 13, g % 13, 0, 8, -1 FROM %3")
               .arg(kGoods)
               .arg(n.pad(QStringLiteral("((g - 1) / %1 * 10 + g % 10) % %2 + 1").arg(kGoods).arg(kLocates), 3))
               .arg(n.from(kStockRows)));
    if (pg)
        for (const char* t : {"Stock", "MMF", "Locate"})
            q.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

enum class Filter { None, Locate, Code };

void firstScreen(benchmark::State& state, DbSession* s, Filter filter)
{
    DbScope scope(s);
    auto w = openStockList();
    if (filter == Filter::Locate)
        w->edtLocate->setText(QStringLiteral("L007"));
    else if (filter == Filter::Code)
        w->cbxID->setEditText(QStringLiteral("C0123"));
    QTableView plain;
    std::unique_ptr<PgCursor> cursor;
    double sumCase = 0, sumFloor = 0, sumLimit = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w->RefreshList();
            w->DBGrdData->view()->viewport()->repaint();
        });
        const double floor = rawCursorFirstScreen(w->FullSql, w->DBGrdData->view(), plain, cursor, w->Sql.FirstPagePlan);
        sumLimit += rawFirstScreen(w->FullSql, w->DBGrdData->view(), plain);
        report(state, list, floor, sumCase, sumFloor);
        state.counters["limit_floor_ms"] = benchmark::Counter(sumLimit * 1000, benchmark::Counter::kAvgIterations);
        state.counters["limit_ratio"] = sumLimit > 0 ? sumCase / sumLimit : 0;
    }
    cursor.reset();
    state.counters["rows_loaded"] = w->qrydata->rowCount();
}

void toEnd(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    auto w = openStockList();
    w->edtLocate->setText(QStringLiteral("L007"));
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w->RefreshList();
            w->qrydata->fetchAll();
        });
        const double floor =
            timed([&] { benchmark::DoNotOptimize(rawReadAll(s->db(), w->FullSql.sql, w->FullSql.params)); });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w->qrydata->rowCount();
}

void footerTotals(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    auto w = openStockList();
    w->RefreshList();
    const QList<int> sums{w->qrydata->fieldColumn(QStringLiteral("Qty")),
                          w->qrydata->fieldColumn(QStringLiteral("RetailTotal")),
                          w->qrydata->fieldColumn(QStringLiteral("QuoteTotal"))};
    double sumCase = 0, sumFloor = 0;
    QString total;
    for (auto _ : state) {
        w->qrydata->reopen();
        const double list = timed([&] {
            const ListTotals& t = w->qrydata->totals(sums);
            total = t.sums.value(sums.at(1)).toPlainString();
        });
        const double floor = timed([&] {
            QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT COUNT(*), SUM(t.Qty), SUM(t.RetailTotal), SUM(t.QuoteTotal) "
                                                      "FROM (") +
                                           w->FullSql.sql + QStringLiteral(") t"),
                                       w->FullSql.params);
            q.next();
            benchmark::DoNotOptimize(q.value(2));
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.SetLabel(("RetailTotal " + total).toStdString());
}

void packQty(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    double sumCase = 0, sumFloor = 0;
    qint64 changed = 0;
    for (auto _ : state) {
        // Every count wrong again, so that every row is written.
        ExecuteSQL(QStringLiteral("UPDATE Stock SET PackQty = -1"));
        const double update = timed([&] { StockListData::UpdatePackQty(QStringLiteral("库存查询"), &changed); });
        const double floor = timed([&] {
            {
                QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ID, Model3, Qty, PackQty FROM Stock"));
                qint64 n = 0;
                while (q.next())
                    n += q.value(0).toLongLong();
                benchmark::DoNotOptimize(n);
            }
            ExecuteSQL(QStringLiteral("UPDATE Stock SET PackQty = -1"));
        });
        report(state, update, floor, sumCase, sumFloor);
    }
    state.counters["rows_written"] = double(changed);
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        const std::string n = std::to_string(kStockRows);
        const QList<QPair<std::string, Filter>> screens{
            {"Unfiltered", Filter::None}, {"ByLocate", Filter::Locate}, {"ByCode", Filter::Code}};
        for (const auto& [label, filter] : screens)
            benchmark::RegisterBenchmark((name + "/StockList/FirstScreen/" + label + "/" + n).c_str(),
                                         [s, filter](benchmark::State& st) { firstScreen(st, s, filter); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/StockList/ToEnd/ByLocate/" + n).c_str(),
                                     [s](benchmark::State& st) { toEnd(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/StockList/FooterTotals/" + n).c_str(),
                                     [s](benchmark::State& st) { footerTotals(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/StockList/PackQty/" + n).c_str(),
                                     [s](benchmark::State& st) { packQty(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    });
}
