// The goods shipped detail over 1,000,000 stock-out lines (100,000 bills of
// ten lines, 50,000 goods, 20 warehouses, 2,000 customers, two years of
// days), on both engines, each case beside its raw floor in the same run
// ("floor_ms", "ratio" = case / floor; the goal is a ratio of at most 3):
// - FirstScreen: a month of one warehouse, the query run and its first
//   screen painted; floor: the same statement with LIMIT of one screen,
//   read and painted in a plain view.
// - FooterTotals: the row count and the sums of quantity, amount and profit
//   of that month; floor: the raw aggregate of the statement.
// - History: one customer's lines of one goods code over a year; floor as
//   FirstScreen.

#include "BenchDb.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "fOutListReport.h"
#include "fOutListReportHistory.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

using namespace BenchDb;

namespace {

constexpr int kBills = 100000;
constexpr int kLinesPerBill = 10;
constexpr int kGoods = 50000;
constexpr int kLocates = 20;
constexpr int kCustomers = 2000;
// Day offsets run from 0 to 729, which is 2025-01-01 to 2026-12-31. The periods asked for below
// must lie in that span to find rows.
constexpr int kDays = 730;

// Rows are computed from a running number g, so both engines hold the same data on each run. The
// helper lambdas hide the differences between the engines: where the numbers come from, how they
// are padded and how a day is written.
void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    // On SQLite this only names the series that with() defines, so both must be given the same
    // count in a statement. On PostgreSQL with() is empty and the count here decides.
    auto series = [pg](int n) {
        return pg ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(n) : QStringLiteral("s");
    };
    auto with = [pg](int n) {
        return pg ? QString()
                  : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ").arg(n);
    };
    // Templates filled in two steps, expression first and width second. Expressions put into them
    // must keep a space after the modulo sign, as in "g % 20"; without it QString would read "%20"
    // as a placeholder.
    const QString pad = pg ? QStringLiteral("lpad((%1)::text, %2, '0')") : QStringLiteral("substr('000000' || (%1), -%2, %2)");
    const QString day = pg ? QStringLiteral("DATE '2025-01-01' + (%1)")
                           : QStringLiteral("date('2025-01-01', '+' || (%1) || ' days') || ' 00:00:00'");
    q.exec(with(kLocates) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT 'L' || %1, '2' || %1, "
                                           "'仓库' || g FROM %2")
                                .arg(pad.arg(QStringLiteral("g")).arg(3), series(kLocates)));
    q.exec(with(kCustomers) + QStringLiteral("INSERT INTO Customer (CustomerID, Name, VipNumber) SELECT 'C' || %1, "
                                             "'客户' || g, 'V' || g FROM %2")
                                  .arg(pad.arg(QStringLiteral("g")).arg(5), series(kCustomers)));
    q.exec(with(kGoods) + QStringLiteral("INSERT INTO MMF (MatID, Code, KeyMatID, Name, BarCode, PYDM, QuotePrice) "
                                         "SELECT 'G' || g, 'C' || %1, 'G' || g, '货品' || g, '69' || %1, 'HP' || g, 20 "
                                         "FROM %2")
                              .arg(pad.arg(QStringLiteral("g")).arg(6), series(kGoods)));
    // Bill 1162 shows the spread: 1162 / 7 is 166, and 166 % 20 + 1 gives warehouse L007; the
    // customer is C01163, and day 1162 % 730 = 432 is 2026-03-09. Dividing by 7 keeps the
    // warehouse from following the day in lockstep.
    q.exec(with(kBills) +
           QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, CustomerID, FillDate, State) SELECT 'OUT' || %1, "
                          "'L' || %2, 'C' || %3, %4, '已审核' FROM %5")
               .arg(pad.arg(QStringLiteral("g")).arg(6), pad.arg(QStringLiteral("(g / 7) % %1 + 1").arg(kLocates)).arg(3),
                    pad.arg(QStringLiteral("g % %1 + 1").arg(kCustomers)).arg(5),
                    day.arg(QStringLiteral("g % %1").arg(kDays)), series(kBills)));
    q.exec(with(kBills * kLinesPerBill) +
           QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Model, Qty, Size1, Price, Discount, Total, "
                          "CostPrice, CostTotal) SELECT 'OUT' || %1, 'G' || ((g * 7) % %2 + 1), 'L' || %3, '黑', "
                          "g % 5 + 1, g % 5 + 1, 100, 90, (g % 5 + 1) * 90, 60, (g % 5 + 1) * 60 FROM %4")
               .arg(pad.arg(QStringLiteral("(g - 1) / %1 + 1").arg(kLinesPerBill)).arg(6))
               .arg(kGoods)
               .arg(pad.arg(QStringLiteral("((g - 1) / %1 + 1) / 7 % %2 + 1").arg(kLinesPerBill).arg(kLocates)).arg(3))
               .arg(series(kBills * kLinesPerBill)));
    // Gathers PostgreSQL's statistics now instead of waiting for autovacuum, which could otherwise
    // change the plans between one case and the next.
    if (pg)
        for (const char* t : {"MatOut", "MatOutList", "MMF", "Locate", "Customer"})
            q.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

// Sets the global login to see all stored warehouses, so the cases measure the reports without a
// narrowed warehouse list.
void logIn()
{
    gSettings.OptSizeWidth = 10;
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    gLogin.CurrentUserName = QStringLiteral("bench");
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"));
}

// Takes the window over and hands it back once it is on screen. The fixed size comes first, so
// that the number of rows on a screen, and with it the work of painting, does not depend on a
// default size.
template <class W>
std::unique_ptr<W> show(std::unique_ptr<W> w)
{
    w->resize(1200, 700);
    w->Create();
    w->show();
    QApplication::processEvents();
    return w;
}

// The detail on March 2026 of warehouse 7.
std::unique_ptr<TfrmOutListReport> openDetail()
{
    // Only the filters are set here; the caller has to run RefreshList to query with them. Around
    // 2,000 of the million lines fall in this month and warehouse.
    logIn();
    auto w = show(std::make_unique<TfrmOutListReport>());
    w->dtBeginDate->setDate(QDate(2026, 3, 1));
    w->dtEndDate->setDate(QDate(2026, 3, 31));
    w->edtLocate->setText(QStringLiteral("仓库7"));
    return w;
}

void firstScreen(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    auto w = openDetail();
    QTableView plain;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        // repaint() paints at once, whereas update() would only queue the painting and leave it
        // outside the measured time.
        const double list = timed([&] {
            w->RefreshList();
            w->DBGrdData->view()->viewport()->repaint();
        });
        // Uses the statement left in FullSql by the refresh, so it has to follow the timed part.
        const double floor = rawFirstScreen(w->FullSql, w->DBGrdData->view(), plain);
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w->qrydata->rowCount();
}

void footerTotals(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    auto w = openDetail();
    w->RefreshList();
    const QList<int> sums{w->qrydata->fieldColumn(QStringLiteral("Qty")), w->qrydata->fieldColumn(QStringLiteral("Total")),
                          w->qrydata->fieldColumn(QStringLiteral("Profit"))};
    double sumCase = 0, sumFloor = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        // Reopened outside the timer, so that a pass asks a newly opened query for its totals.
        w->qrydata->reopen();
        const double list = timed([&] { rows = w->qrydata->totals(sums).rows; });
        // Wraps the report's own statement as a subquery with the same parameters, so floor and
        // footer add up the same rows.
        const double floor = timed([&] {
            QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT COUNT(*), SUM(t.Qty), SUM(t.Total), SUM(t.Profit) FROM (") +
                                           w->FullSql.sql + QStringLiteral(") t"),
                                       w->FullSql.params);
            q.next();
            benchmark::DoNotOptimize(q.value(2));
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows"] = double(rows);
}

void history(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    logIn();
    auto w = show(std::make_unique<TfrmOutListReportHistory>());
    w->dtBeginDate->setDate(QDate(2026, 1, 1));
    w->dtEndDate->setDate(QDate(2026, 12, 31));
    // This customer is C00007, who has the bills 6, 2006, 4006 and so on: 50 bills with 500 lines
    // over the two years.
    w->ShowHistory(QStringLiteral("C0"), QStringLiteral("客户7"));
    QTableView plain;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w->RefreshList();
            w->DBGrdData->view()->viewport()->repaint();
        });
        const double floor = rawFirstScreen(w->FullSql, w->DBGrdData->view(), plain);
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w->qrydata->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        const std::string n = std::to_string(kBills * kLinesPerBill);
        const QList<QPair<std::string, void (*)(benchmark::State&, DbSession*)>> cases{
            {"FirstScreen", firstScreen}, {"FooterTotals", footerTotals}, {"History", history}};
        // The registered lambdas run after this callback has returned and the list of cases is
        // gone, so they hold copies of the session pointer and the function pointer.
        for (const auto& [label, run] : cases)
            benchmark::RegisterBenchmark((name + "/OutListReport/" + label + "/" + n).c_str(),
                                         [s, run](benchmark::State& st) { run(st, s); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    });
}
