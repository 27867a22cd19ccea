// The goods list window over 50,000 goods with three stock rows each, on both
// engines, "显示前100条记录" unticked: a reload to the first painted screen, and
// a scroll to the last row. Floor: reading the same statement's rows alone.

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
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

using namespace BenchDb;

namespace {

constexpr int kGoods = 50000;

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    ExecuteSQL("INSERT INTO Series (SeriesID, TreeID, Name) VALUES ('101', '101', '男装'), ('102', '102', '女装')");
    if (s.isPostgres()) {
        q.exec(QStringLiteral("INSERT INTO MMF (MatID, Code, Name, PYDM, BarCode, SeriesID, Model, RetailPrice, CostPrice) "
                              "SELECT lpad(g::text, 6, '0'), 'K' || lpad(g::text, 6, '0'), '货品' || g, 'HP' || g, "
                              "'69' || lpad(g::text, 8, '0'), CASE WHEN g % 2 = 0 THEN '101' ELSE '102' END, '红', "
                              "g % 100 + 0.5, g % 50 FROM generate_series(1, %1) g").arg(kGoods));
        q.exec(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty) SELECT lpad(g::text, 6, '0'), l, g % 13 "
                              "FROM generate_series(1, %1) g, (VALUES ('101'), ('101001'), ('102')) AS v(l)").arg(kGoods));
    } else {
        const QString seq = QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(kGoods);
        q.exec(seq + QStringLiteral("INSERT INTO MMF (MatID, Code, Name, PYDM, BarCode, SeriesID, Model, RetailPrice, CostPrice) "
                                    "SELECT substr('000000' || g, -6, 6), 'K' || substr('000000' || g, -6, 6), '货品' || g, "
                                    "'HP' || g, '69' || substr('00000000' || g, -8, 8), "
                                    "CASE WHEN g % 2 = 0 THEN '101' ELSE '102' END, '红', g % 100 + 0.5, g % 50 FROM s"));
        for (const char* l : {"101", "101001", "102"})
            q.exec(seq + QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty) SELECT substr('000000' || g, -6, 6), '%1', g % 13 FROM s")
                             .arg(QLatin1String(l)));
    }
    q.exec(QStringLiteral("ANALYZE"));
}

void openAll(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    TfrmMatList w;
    w.Create();
    w.chk100->setChecked(false);
    w.show();
    QApplication::processEvents();
    QTableView* v = w.DBGrdData->view();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w.btnRefresh->click();
            v->viewport()->repaint();
        });
        const double floor = timed([&] {
            QSqlQuery q = OpenPassedOn(w.FullSql.sql, w.FullSql.params);
            int n = 0;
            while (q.next())
                benchmark::DoNotOptimize(++n);
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w.listModel()->rowCount();
    state.counters["rss_kib"] = double(residentKiB());
}

void scroll(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    TfrmMatList w;
    w.Create();
    w.chk100->setChecked(false);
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
        fill(*s);
        benchmark::RegisterBenchmark((name + "/GoodsListOpenAll").c_str(),
                                     [s](benchmark::State& st) { openAll(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/GoodsListScroll").c_str(),
                                     [s](benchmark::State& st) { scroll(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
