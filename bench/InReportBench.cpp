// The stock-in reports over 200,000 lines (100,000 bills of two lines) in
// their date range, on both engines, each case beside its raw floor in the
// same run ("floor_ms", "ratio" = case / floor; the goal is a ratio of at
// most 3, the summary within a few seconds):
// - Summary: a reload of the summary report with every grouped row read;
//   floor: the same grouped statement run raw and read.
// - DetailFirstScreen: a reload of the detail report and its first screen
//   painted; floor: the same statement with LIMIT of one screen in a plain view.

#include "BenchDb.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "fInListReport.h"
#include "fInSumReport.h"

#include <QApplication>
#include <QTableView>

using namespace BenchDb;

namespace {

// Times two stock-in report windows, one grouped and one listing details, over the same stored
// lines. fillReportLines writes the bills once per engine, and openReport logs in a user who sees
// all warehouses and shows the window. summary and detailFirstScreen then refresh their window in
// each iteration and run the statement found in its FullSql as the floor. The refresh has to come
// first, because the floor reads the SQL from the window.
constexpr int kReportBills = 100000;

void fillReportLines(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    // Nothing here sets a date range on the windows, so the bills are dated today to fall within
    // the range the reports open with.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (int g = 1; g <= 2000; ++g)
        ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, Code, Name, BarCode) VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("G%1").arg(g), QStringLiteral("C%1").arg(g, 5, 10, QLatin1Char('0')),
                    QStringLiteral("货品%1").arg(g), QStringLiteral("69%1").arg(g)});
    const QString series = s.isPostgres() ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(kReportBills)
                                          : QStringLiteral("s");
    // On PostgreSQL generate_series in the FROM part supplies g and no prefix is needed; on SQLite
    // a recursive table s does the same. Both name the number g, so one INSERT text serves the
    // two.
    const QString with =
        s.isPostgres() ? QString()
                       : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                             .arg(kReportBills);
    const QString number = s.isPostgres() ? QStringLiteral("'IN' || lpad(g::text, 8, '0')")
                                          : QStringLiteral("'IN' || substr('00000000' || g, -8, 8)");
    // One arg call puts in all three texts, so a marker inside an inserted text would not be
    // replaced in turn.
    q.exec(with + QStringLiteral("INSERT INTO MatIN (MatIOID, ProviderID, LocateID, InTypeID, FillDate, TabNM, State, RedBill) "
                                 "SELECT %1, 'P01', '101', '1', '%2', 'bench', '未入帐', "
                                 "CASE WHEN g % 10 = 0 THEN '√' ELSE '' END FROM %3")
               .arg(number, today, series));
    // The first pass uses goods g * 3 % 2000 + 1 and the second (g * 4 + 1) % 2000 + 1, so bill 1
    // gets G4 and G6. The added 1 keeps the number within G1 to G2000, the goods stored above.
    // Size1 and Size2 add up to Qty: for g = 10 they are 3 and 1, with Qty 4 and Total 42.
    for (int line = 0; line < 2; ++line)
        q.exec(with + QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, LocateID, Qty, Price, Total, Size1, Size2) "
                                     "SELECT %1, 'G' || ((g * %2 + %4) % 2000 + 1), '101', g % 7 + 1, 10.5, "
                                     "(g % 7 + 1) * 10.5, g % 7, 1 FROM %3")
                   .arg(number)
                   .arg(line + 3)
                   .arg(series)
                   .arg(line));
    if (s.isPostgres())
        for (const char* t : {"MatIN", "MatINList", "MMF"})
            q.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

// Builds and shows a report window of the given type and leaves it to the caller. It needs an open
// DbScope. The login is set before the window exists, the fixed size decides how many rows one
// screen paints, and processEvents finishes the first layout before timing starts.
template <class Report>
std::unique_ptr<Report> openReport()
{
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    gLogin.CurrentUserName = QStringLiteral("bench");
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"));
    auto w = std::make_unique<Report>();
    w->resize(1000, 700);
    w->Create();
    w->show();
    QApplication::processEvents();
    return w;
}

void summary(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    auto w = openReport<TfrmInSumReport>();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double took = timed([&] {
            w->RefreshList();
            // The model loads page by page, so without fetchAll the case would stop at the first
            // page while the floor reads every group.
            w->qrydata->fetchAll();
        });
        const double floor = timed([&] {
            // Steps through all grouped rows but takes only the first column of each.
            QSqlQuery q = OpenPassedOn(w->FullSql.sql, w->FullSql.params);
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
        });
        report(state, took, floor, sumCase, sumFloor);
    }
    state.counters["rows"] = w->qrydata->rowCount();
}

void detailFirstScreen(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    auto w = openReport<TfrmInListReport>();
    QTableView plain;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double took = timed([&] {
            w->RefreshList();
            // Painted at once, so that the drawing is timed along with the refresh.
            w->DBGrdData->view()->viewport()->repaint();
        });
        // Takes the view as well as the statement, because the plain table has to match the grid's
        // size to show an equal screen.
        const double floor = rawFirstScreen(w->FullSql, w->DBGrdData->view(), plain);
        report(state, took, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w->qrydata->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fillReportLines(*s);
        // The 200000 in the name counts lines, two for each of the kReportBills bills.
        benchmark::RegisterBenchmark((name + "/InReport/Summary/200000").c_str(),
                                     [s](benchmark::State& st) { summary(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/InReport/DetailFirstScreen/200000").c_str(),
                                     [s](benchmark::State& st) { detailFirstScreen(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
