// The goods list window on both engines at 10,000, 100,000 and 1,000,000
// goods (three stock rows each for the first 50,000): opening the window
// (built, shown, first screen painted; build_ms is the building part) with
// "显示前100条记录" ticked and unticked, and a
// scroll to the last row at 100,000. Floor: the first screen read raw (the
// window's statement limited to one screen of rows) and painted in a plain
// table view of the grid's size. rss_kib: resident memory the unticked open
// added, which stays flat in the goods count; totals_ms: from the click until
// the footer's count and sums, read off the UI thread, arrived.

#include "BenchDb.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"
#include "fMatList.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <map>
#include <optional>

using namespace BenchDb;

namespace {

constexpr int kStocked = 50000;
std::map<DbSession*, int> gGoods; // goods in each engine so far

// Adds goods up to count (codes in order of the MatID), stock for the first kStocked.
void growTo(DbSession& s, int count)
{
    DbScope scope(&s);
    int& have = gGoods[&s];
    if (have >= count)
        return;
    QSqlQuery q(s.db());
    if (have == 0)
        ExecuteSQL("INSERT INTO Series (SeriesID, TreeID, Name) VALUES ('101', '101', '男装'), ('102', '102', '女装')");
    const QString numbers = s.isPostgres()
                                ? QStringLiteral("SELECT g FROM generate_series(%1, %2) g").arg(have + 1).arg(count)
                                : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT %1 UNION ALL SELECT g + 1 FROM s WHERE g < %2) "
                                                 "SELECT g FROM s").arg(have + 1).arg(count);
    const QString id = s.isPostgres() ? QStringLiteral("lpad(g::text, 7, '0')")
                                      : QStringLiteral("substr('0000000' || g, -7, 7)");
    q.exec(QStringLiteral("INSERT INTO MMF (MatID, Code, Name, PYDM, BarCode, SeriesID, Model, RetailPrice, CostPrice) "
                          "SELECT %1, 'K' || %1, '货品' || g, 'HP' || g, '69' || %1, "
                          "CASE WHEN g % 2 = 0 THEN '101' ELSE '102' END, '红', g % 100 + 0.5, g % 50 FROM (%2) n")
               .arg(id, numbers));
    if (have < kStocked) {
        const QString stocked = s.isPostgres()
                                    ? QStringLiteral("SELECT g FROM generate_series(%1, %2) g").arg(have + 1).arg(std::min(count, kStocked))
                                    : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT %1 UNION ALL SELECT g + 1 FROM s WHERE g < %2) "
                                                     "SELECT g FROM s").arg(have + 1).arg(std::min(count, kStocked));
        for (const char* l : {"101", "101001", "102"})
            q.exec(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty) SELECT %1, '%2', g % 13 FROM (%3) n")
                       .arg(id, QLatin1String(l), stocked));
    }
    // As autovacuum leaves a table a while after a bulk load: the row count
    // of a list can then read an index alone on PostgreSQL too.
    q.exec(s.isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    have = count;
}

void openWindow(benchmark::State& state, DbSession* s, int goods, bool ticked)
{
    growTo(*s, goods);
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    QTableView plain;
    double sumCase = 0, sumFloor = 0;
    long added = 0;
    int loaded = 0;
    double sumBuild = 0, sumTotals = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        double open = 0, floor = 0;
        {
            std::optional<TfrmMatList> w;
            QElapsedTimer clock;
            clock.start();
            // From the menu's click: building the window, its first open and paint.
            const double build = timed([&] { w.emplace(); });
            bool arrived = false;
            QObject::connect(w->listModel(), &CachedTableModel::totalsArrived, [&arrived] { arrived = true; });
            open = build + timed([&] {
                w->chk100->setChecked(ticked);
                w->Create();
                w->show();
                QApplication::processEvents();
                w->DBGrdData->view()->viewport()->repaint();
            });
            sumBuild += build;
            // The footer's totals, read off the UI thread, fill it a moment later.
            while (!arrived && !w->listModel()->fetchedAll() && clock.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            sumTotals += clock.nsecsElapsed() / 1e9;
            added = std::max(added, residentKiB() - before);
            loaded = w->listModel()->rowCount();
            floor = rawFirstScreen(w->FullSql, w->DBGrdData->view(), plain);
            w->close();
        }
        // What the close left queued (its settings written out, the window's
        // deferred delete) runs before the next open is timed.
        QApplication::processEvents();
        report(state, open, floor, sumCase, sumFloor);
        state.counters["build_ms"] = benchmark::Counter(sumBuild * 1000, benchmark::Counter::kAvgIterations);
        state.counters["totals_ms"] = benchmark::Counter(sumTotals * 1000, benchmark::Counter::kAvgIterations);
    }
    state.counters["rows_loaded"] = loaded;
    state.counters["rss_kib"] = double(added);
}

void scroll(benchmark::State& state, DbSession* s, int goods)
{
    growTo(*s, goods);
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    TfrmMatList w;
    w.chk100->setChecked(false);
    w.Create();
    w.show();
    QApplication::processEvents();
    QTableView* v = w.DBGrdData->view();
    double sumCase = 0, sumFloor = 0;
    bool down = true;
    for (auto _ : state) {
        const double t = timed([&] {
            v->verticalScrollBar()->setValue(down ? v->verticalScrollBar()->maximum() : 0);
            v->viewport()->repaint();
        });
        down = !down;
        report(state, t, 0, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w.listModel()->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        for (int goods : {10000, 100000, 1000000}) {
            for (bool ticked : {true, false})
                benchmark::RegisterBenchmark((name + "/GoodsListOpen/" + (ticked ? "Top100/" : "All/") + std::to_string(goods)).c_str(),
                                             [s, goods, ticked](benchmark::State& st) { openWindow(st, s, goods, ticked); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            if (goods == 100000)
                benchmark::RegisterBenchmark((name + "/GoodsListScroll/" + std::to_string(goods)).c_str(),
                                             [s, goods](benchmark::State& st) { scroll(st, s, goods); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        }
    });
}
