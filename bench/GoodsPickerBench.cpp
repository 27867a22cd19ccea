// The multi-select goods picker over 200,000 goods with three stock rows each,
// on both engines: a search (all goods, a text, a category) with the stock
// column of a warehouse subtree, to the first painted screen. Floor: as for
// every list window, the same statement's first screen read raw and painted in
// a plain table view of the grid's size; read_ms is the raw read of the
// picker's first page alone.

#include "BenchDb.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "TickListModel.h"
#include "ZEdit.h"
#include "fBaseDataMMFEx.h"

#include <QApplication>
#include <QTableView>

using namespace BenchDb;

namespace {

// Measures the time from starting a goods search to a painted first screen. fill writes the same
// goods and stock on either engine, in that engine's own SQL, and main registers one benchmark per
// entry of searches. search opens a real window once; each iteration then times its search, the
// first screen of an equal statement in a plain view, and a bare read of one page. The window's
// fields and the GoodsPickSearch struct must carry the same filter, or the times cannot be
// compared.
constexpr int kGoods = 200000;

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    ExecuteSQL("INSERT INTO Series (SeriesID, TreeID, Name) VALUES ('101', '101', '男装'), ('102', '102', '女装')");
    // The tree path 10101 starts with 101 and so puts 101001 in the subtree whose stock the
    // searches ask for, while 102 stays outside it.
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name, CodePre, IsOutByStock, state) VALUES ('101001', '10101', '一部', '101001', 0, '正常'), ('102', '102', '二店', '102', 0, '正常')");
    if (s.isPostgres()) {
        q.exec(QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, Name, PYDM, BarCode, SeriesID, Model) "
                              "SELECT lpad(g::text, 6, '0'), 'K' || lpad(g::text, 6, '0'), 'K' || lpad(g::text, 6, '0'), "
                              "'货品' || g, 'HP' || g, '69' || lpad(g::text, 8, '0'), CASE WHEN g % 2 = 0 THEN '101' ELSE '102' END, '红' "
                              "FROM generate_series(1, %1) g").arg(kGoods));
        // The cross join with three warehouses gives 600,000 rows. Quantity is g % 13, so goods
        // 13, 26 and so on have rows with a stock of 0.
        q.exec(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty) SELECT lpad(g::text, 6, '0'), l, g % 13 "
                              "FROM generate_series(1, %1) g, (VALUES ('101'), ('101001'), ('102')) AS v(l)").arg(kGoods));
        q.exec(QStringLiteral("ANALYZE"));
    } else {
        // Plays the part of generate_series. Its bound is filled in here, so the arg calls below
        // touch only the text that follows it.
        const QString seq = QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(kGoods);
        // Taking the last six characters pads as lpad does: 42 becomes 00000042 and then 000042,
        // so both engines hold the same keys.
        q.exec(seq + QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, Name, PYDM, BarCode, SeriesID, Model) "
                                    "SELECT substr('000000' || g, -6, 6), 'K' || substr('000000' || g, -6, 6), "
                                    "'K' || substr('000000' || g, -6, 6), '货品' || g, 'HP' || g, "
                                    "'69' || substr('00000000' || g, -8, 8), CASE WHEN g % 2 = 0 THEN '101' ELSE '102' END, '红' FROM s"));
        for (const char* l : {"101", "101001", "102"})
            q.exec(seq + QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty) SELECT substr('000000' || g, -6, 6), '%1', g % 13 FROM s")
                             .arg(QLatin1String(l)));
        q.exec(QStringLiteral("ANALYZE"));
    }
}

// One filter to measure. The pointers refer to string literals, which live as long as the program,
// so the copies held by registered benchmarks stay valid.
struct Search {
    const char* name;
    const char* text;
    const char* series;
};

void search(benchmark::State& state, DbSession* s, Search how)
{
    DbScope scope(s);
    TfrmBaseDataMMFEx w;
    w.SetUp("货品清单", "Code", "Code", 0, "MMF");
    w.StockLocateId = QStringLiteral("101");
    w.SearchText = QString::fromUtf8(how.text);
    w.edtSeries->setText(QString::fromUtf8(how.series));
    w.show();
    QApplication::processEvents();
    QTableView* v = w.DbgrdData->view();
    QTableView plain;
    GoodsPickSearch g;
    g.text = QString::fromUtf8(how.text);
    g.stockLocateId = QStringLiteral("101");
    // The window takes the category by name but the struct takes its id, hence the look-up, which
    // needs the Series rows from fill.
    g.seriesId = BaseDataMMFExData::SeriesIdOfName(QString::fromUtf8(how.series));
    SqlCondition ordered = BaseDataMMFExData::SearchSql(g);
    ordered.sql += BaseDataMMFExData::OrderBy("Code");
    double sumCase = 0, sumFloor = 0, sumRead = 0;
    int iterations = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            // repaint draws at once, where update would only queue the work, so the painting falls
            // inside the timed span.
            w.RunSearch();
            v->viewport()->repaint();
        });
        const double floor = rawFirstScreen(ordered, v, plain);
        // Timed apart from the floor and not passed to report. The rows are only stepped through,
        // without fetching a value.
        sumRead += timed([&] {
            QSqlQuery q = OpenPassedOn(ordered.sql + QStringLiteral(" LIMIT %1").arg(SqlListModel::FirstPage), ordered.params);
            int n = 0;
            while (q.next())
                benchmark::DoNotOptimize(++n);
        });
        ++iterations;
        report(state, list, floor, sumCase, sumFloor);
    }
    // timed gives seconds, so a sum of 0.012 over 4 iterations shows as 3 ms. The test avoids a
    // division by zero when no iteration ran.
    state.counters["read_ms"] = iterations ? sumRead * 1000 / iterations : 0;
    state.counters["rows_loaded"] = w.listModel()->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    const Search searches[] = {{"All", "", ""}, {"Text", "12", ""}, {"Category", "", "男装"}};
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        for (const Search& how : searches)
            benchmark::RegisterBenchmark((name + "/GoodsPickerSearch/" + how.name).c_str(),
                                         [s, how](benchmark::State& st) { search(st, s, how); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    });
}
