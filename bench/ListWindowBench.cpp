// A list window over 100,000 and 1,000,000 rows on both engines, each case
// beside its raw floor in the same run ("floor_ms", "ratio" = case / floor):
// - open: reload and paint the first screen; floor: the raw LIMIT query of one
//   page plus one paint of the same screen. rows_loaded and rss_growth_kb show
//   that memory does not follow the row count.
// - scroll to the end, with and without footer totals, paging as the view
//   asks; floor: a raw read of every row of the same statement.

#include "GeneralRoutines.h"
#include "BenchDb.h"
#include "Schema.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "SqlServices.h"
#include "fBaseListEx.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

using namespace BenchDb;

namespace {

// Measures a paged list window on generated tables, one per row count, each named after its size.
// BigList is a small list window over such a table; openFirstScreen reloads it and paints one
// screen, while scrollToEnd keeps moving to the bottom until each page is loaded. Both follow the
// window's time with a raw read of the same columns in the same order. main fills a table before
// registering the cases on it, and scrollToEnd relies on the 100,000-row table from that step.
QString tableFor(int rows)
{
    return QStringLiteral("BenchList%1").arg(rows);
}

// The smallest list window that can be measured: it supplies the SQL and leaves paging and display
// to the base class. RefreshList ignores its arguments, since the statement depends only on the
// row count.
class BigList : public TfrmBaseListEx {
public:
    // The benchmarks create the window on the stack, so closing it must not make Qt delete it.
    explicit BigList(int rows) : m_rows(rows) { setAttribute(Qt::WA_DeleteOnClose, false); }
    void RefreshList(const QString&, const QString&) override
    {
        Sql.SelectSql = QStringLiteral("SELECT Code, Name, Qty, Price FROM %1").arg(tableFor(m_rows));
        // Code is the primary key, so the order has no ties and the first page can be read from
        // the index without sorting the table.
        Sql.TailSql = QStringLiteral("ORDER BY Code");
        OpenListQuery();
    }
    void reload()
    {
        // Set before each refresh, because the statement text is the same every time and the case
        // has to measure a real reload.
        Reload.ForceReload = true;
        RefreshList({}, {});
    }

private:
    int m_rows;
};

void fill(DbSession& s, int rows)
{
    DbScope scope(&s);
    const QString text = s.dialect().textType();
    ExecuteSQL(QStringLiteral("CREATE TABLE %1 (Code %2 PRIMARY KEY, Name %2, Qty NUMERIC(19,4), Price NUMERIC(19,4))")
                   .arg(tableFor(rows), text));
    // Six zeros and at least one digit always give seven characters to cut from: 42 becomes
    // 00000042 and then 0000042. Seven digits are needed for the row 1000000, and fixed width
    // makes the text order follow the numbers.
    const QString values = QStringLiteral("SELECT substr('000000' || g, -7, 7), 'Goods ' || g, g % 17, (g % 300) + 0.5");
    QSqlQuery q(s.db());
    if (s.isPostgres()) {
        q.exec(QStringLiteral("INSERT INTO %1 SELECT lpad(g::text, 7, '0'), 'Goods ' || g, g % 17, (g % 300) + 0.5 "
                              "FROM generate_series(1, %2) g").arg(tableFor(rows)).arg(rows));
        q.exec(QStringLiteral("ANALYZE %1").arg(tableFor(rows)));
    } else {
        // The column list goes in last, as %3, after the table name and the bound.
        q.exec(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %2) "
                              "INSERT INTO %1 %3 FROM s").arg(tableFor(rows)).arg(rows).arg(values));
    }
}

int readAll(QSqlQuery& q)
{
    int n = 0;
    while (q.next()) {
        // The 4 matches the columns Code, Name, Qty and Price in the statements of both callers.
        for (int c = 0; c < 4; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

void openFirstScreen(benchmark::State& state, DbSession* s, int rows)
{
    DbScope scope(s);
    BigList w(rows);
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    QTableView* v = w.DBGrdData->view();
    // Taken once the empty window stands, so the growth reported at the end comes from the
    // iterations and not from creating the window.
    const long rssBefore = residentKiB();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w.reload();
            v->viewport()->repaint();
        });
        const double floor = timed([&] {
            QSqlQuery q(s->db());
            // Keeps Qt from caching rows for scrolling back; it has to be set before exec to take
            // effect.
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT Code, Name, Qty, Price FROM %1 ORDER BY Code LIMIT %2")
                       .arg(tableFor(rows))
                       .arg(SqlListModel::FirstPage));
            readAll(q);
            // Repaints the window's own view, so the case and the floor draw the same screen and
            // differ only in how the rows arrive.
            v->viewport()->repaint();
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w.qrydata->rowCount();
    state.counters["rss_growth_kb"] = double(residentKiB() - rssBefore);
}

void scrollToEnd(benchmark::State& state, DbSession* s, bool totals)
{
    DbScope scope(s);
    constexpr int rows = 100000;
    BigList w(rows);
    w.resize(1000, 700);
    w.show();
    w.reload();
    if (totals) {
        w.DBGrdData->setColumns({{"Code", "编码"},
                                 {"Name", "名称"},
                                 {"Qty", "数量", true, 64, true, true},
                                 {"Price", "单价", true, 64, true, true}});
        w.ShowRowCountFooter();
    }
    QApplication::processEvents();
    QTableView* v = w.DBGrdData->view();
    double sumCase = 0, sumFloor = 0;
    QString footer;
    // One full pass, reload included. It captures by reference, so the footer text it stores is
    // still there for the label after the loop.
    auto scroll = [&] {
        w.reload();
        QApplication::processEvents();
        // Moving to the bottom makes the view ask for the next page, which happens while events
        // are processed. Each page raises the maximum, so it is read afresh on every round, and
        // the loop ends when the model has nothing left to fetch.
        while (w.qrydata->canFetchMore()) {
            v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        // Read inside the pass, so producing the total counts towards the time. The Price values
        // of the 100,000 rows add up to 14,990,100, which the label can be checked against.
        if (totals)
            footer = w.DBGrdData->footerText(w.DBGrdData->columnOfField("Price"));
    };
    // The first pass pays for glyph caches and allocator growth once; a
    // user scrolls in a program that has long been running.
    scroll();
    for (auto _ : state) {
        const double list = timed(scroll);
        const double floor = timed([&] {
            QSqlQuery q(s->db());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT Code, Name, Qty, Price FROM %1 ORDER BY Code").arg(tableFor(rows)));
            benchmark::DoNotOptimize(readAll(q));
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w.qrydata->rowCount();
    if (totals)
        state.SetLabel(("Price total " + footer).toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        // Each table is created before its benchmark is registered. The lambda copies rows,
        // because the loop variable is gone when the benchmark runs.
        for (int rows : {100000, 1000000}) {
            fill(*s, rows);
            benchmark::RegisterBenchmark((name + "/OpenFirstScreen/" + std::to_string(rows)).c_str(),
                                         [s, rows](benchmark::State& st) { openFirstScreen(st, s, rows); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        // Both cases read the table of 100,000 rows filled above; they differ only in the footer
        // totals.
        for (bool totals : {false, true})
            benchmark::RegisterBenchmark((name + (totals ? "/ScrollToEndWithTotals/100000" : "/ScrollToEnd/100000")).c_str(),
                                         [s, totals](benchmark::State& st) { scrollToEnd(st, s, totals); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    });
}
