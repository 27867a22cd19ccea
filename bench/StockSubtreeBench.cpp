// The stock list filtered by a head warehouse, on both engines, as its
// subtree grows: a distributor of 200,000 goods whose chain has five heads,
// with 1, 50, 51, 500 and 5,000 warehouses in their subtrees (the head
// included; 5,602 warehouses with the delivered one). Each goods lies in
// five warehouses spread over the whole chain: 1,000,000 stock rows, about
// 180 under the smallest head and 890,000 under the largest.
// - FirstScreen/<n>: the head typed into the bar, the list run and its first
//   screen painted. Goal: under 100 ms at every size. Floor: the same
//   statement opened raw as the list opens it (a server cursor on
//   PostgreSQL) and one screen painted in a plain view.
// - FooterTotals/<n>: the row count and the sums of quantity, retail and tag
//   amounts of that list; floor: the raw COUNT/SUM of the same rows straight
//   off the stock and goods tables, the warehouses by their tree range. Goal:
//   a ratio of at most 3 at every size.
// The label gives the rows of the list and of the floor, which must agree.

#include "BenchDb.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "SqlPrefix.h"
#include "StockListWindow.h"

#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <iterator>
#include <utility>

using namespace BenchDb;

namespace {

constexpr int kGoods = 200000;
constexpr int kPerGoods = 5;
constexpr int kSizes[] = {1, 50, 51, 500, 5000};

// The head of the subtree of n warehouses, its code and its tree code.
QString headId(int n)
{
    return QStringLiteral("H%1").arg(n);
}

// "21" .. "25", none the start of another.
QString headTree(int n)
{
    const int at = int(std::find(std::begin(kSizes), std::end(kSizes), n) - std::begin(kSizes));
    return QStringLiteral("2%1").arg(at + 1);
}

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    const Series n{pg};
    auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            qFatal("fill: %s", qPrintable(q.lastError().text()));
    };
    for (int size : kSizes) {
        run(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('%1', '%2', '总仓%3')")
                .arg(headId(size), headTree(size))
                .arg(size));
        if (size > 1)
            // The shops under the head: its tree code and a four-digit serial.
            run(n.with(size - 1) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT '%1-' || %2, "
                                                  "'%3' || %2, '门店' || g FROM %4")
                                       .arg(headId(size), n.pad(QStringLiteral("g"), 4), headTree(size),
                                            n.from(size - 1)));
    }
    run(n.with(kGoods) + QStringLiteral("INSERT INTO MMF (MatID, Code, KeyMatID, Name, BarCode, PYDM, RetailPrice, "
                                        "QuotePrice) SELECT 'G' || g, 'C' || %1, 'G' || g, '货品' || g, '69' || %1, "
                                        "'HP' || g, 15 + g % 7, 20 + g % 11 FROM %2")
                             .arg(n.pad(QStringLiteral("g"), 7), n.from(kGoods)));
    // Every warehouse numbered, the five of a goods spread over them all;
    // every 13th row holds nothing.
    run(QStringLiteral("CREATE TEMPORARY TABLE bench_locate AS SELECT ROW_NUMBER() OVER (ORDER BY LocateID) - 1 AS n, "
                       "LocateID FROM Locate"));
    const int locates = SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM Locate")).toInt();
    run(n.with(kGoods * kPerGoods) +
        QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Model3, Qty, Size1, Size2, CostPrice, PackQty) "
                       "SELECT 'G' || ((g - 1) / %1 + 1), l.LocateID, '黑', '2332', g % 13, g % 13, 0, 8, 0 "
                       "FROM %2 JOIN bench_locate l ON l.n = ((g - 1) / %1 * 7919 + (g - 1) % %1 * 1123) % %3")
            .arg(kPerGoods)
            .arg(n.from(kGoods * kPerGoods))
            .arg(locates));
    run(QStringLiteral("DROP TABLE bench_locate"));
    // As autovacuum leaves the tables a while after a bulk load.
    run(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

void firstScreen(benchmark::State& state, DbSession* s, int size)
{
    DbScope scope(s);
    auto w = openStockList();
    w->edtLocate->setText(headId(size));
    QTableView plain;
    std::unique_ptr<PgCursor> cursor;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w->RefreshList();
            w->DBGrdData->view()->viewport()->repaint();
        });
        const double floor = rawCursorFirstScreen(w->FullSql, w->DBGrdData->view(), plain, cursor, w->Sql.FirstPagePlan);
        report(state, list, floor, sumCase, sumFloor);
    }
    cursor.reset();
    state.counters["rows_loaded"] = w->qrydata->rowCount();
}

void footerTotals(benchmark::State& state, DbSession* s, int size)
{
    DbScope scope(s);
    auto w = openStockList();
    w->edtLocate->setText(headId(size));
    w->RefreshList();
    footerTotalsBesideRaw(
        state, *w,
        QStringLiteral("SELECT COUNT(*), SUM(Stock.Qty), SUM(MMF.RetailPrice * Stock.Qty), SUM(MMF.QuotePrice * Stock.Qty) "
                       "FROM Stock JOIN MMF ON MMF.MatID = Stock.MatID WHERE Stock.LocateID IN "
                       "(SELECT LocateID FROM Locate WHERE TreeID >= ? AND TreeID < ?) AND Stock.Qty <> 0"),
        PrefixRangeParams(headTree(size)).mid(0, 2));
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        // Filled when a case of the engine first runs, so a filter of other cases costs no fill.
        auto filled = std::make_shared<bool>(false);
        auto ready = [s, filled] {
            if (!std::exchange(*filled, true))
                fill(*s);
        };
        for (int size : kSizes) {
            const std::string n = std::to_string(size);
            benchmark::RegisterBenchmark((name + "/StockList/Subtree/FirstScreen/" + n).c_str(),
                                         [s, size, ready](benchmark::State& st) {
                                             ready();
                                             firstScreen(st, s, size);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
            benchmark::RegisterBenchmark((name + "/StockList/Subtree/FooterTotals/" + n).c_str(),
                                         [s, size, ready](benchmark::State& st) {
                                             ready();
                                             footerTotals(st, s, size);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    });
}
