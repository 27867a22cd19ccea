// The POS sales bill list over 50,000 bills of two lines each in its date range,
// on both engines, each case beside its raw floor in the same run
// ("floor_ms", "ratio" = case / floor; the goal is a ratio of at most 3):
// - FirstScreen: a reload (the statement opened) and the
//   first screen painted; floor: the same statement with LIMIT of one screen,
//   read and painted in a plain view.
// - FooterTotals: the footer's row count and sums of quantity and amount over
//   the whole list; floor: the raw aggregate over the same statement.

#include "BenchDb.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "fOutListPos.h"

#include <QApplication>
#include <QTableView>

using namespace BenchDb;

namespace {

// The case names in main() carry 50000 as plain text and have to follow when this count changes.
constexpr int kBills = 50000;

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (int p = 1; p <= 20; ++p)
        ExecuteSQL(QStringLiteral("INSERT INTO Customer (CustomerID, Name, VipNumber) VALUES (?, ?, ?)"),
                   {QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(p),
                    QStringLiteral("V%1").arg(p)});
    for (int g = 1; g <= 200; ++g)
        ExecuteSQL(QStringLiteral("INSERT INTO MMF (MatID, Code, Name) VALUES (?, ?, ?)"),
                   {QStringLiteral("G%1").arg(g), QStringLiteral("C%1").arg(g), QStringLiteral("货品%1").arg(g)});
    // Both forms give the inserts below a column g running from 1 to 50,000: PostgreSQL by a
    // function in FROM, SQLite by the table s, which the WITH text must define in front of each
    // INSERT.
    const QString series = s.isPostgres() ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(kBills)
                                          : QStringLiteral("s");
    const QString with = s.isPostgres()
                             ? QString()
                             : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                   .arg(kBills);
    const QString number = s.isPostgres() ? QStringLiteral("'A101-' || lpad(g::text, 8, '0')")
                                          : QStringLiteral("'A101-' || substr('00000000' || g, -8, 8)");
    // Bills go to customers P01 to P20 in turn, padded like the keys inserted above: g = 20 gives
    // P01 and g = 21 gives P02.
    const QString provider = s.isPostgres() ? QStringLiteral("'P' || lpad(((g % 20) + 1)::text, 2, '0')")
                                            : QStringLiteral("'P' || substr('0' || ((g % 20) + 1), -2, 2)");
    // This arg() fills only the literal after the plus sign; the WITH text already has its number.
    // Each bill is dated today, and every third one, 16,666 in all, is 已入帐.
    q.exec(with + QStringLiteral("INSERT INTO MatOut (MatIOID, CustomerID, LocateID, OutTypeID, FillDate, TabNM, State, IsPos) "
                                 "SELECT %1, %4, '101', '1', '%2', 'bench', "
                                 "CASE WHEN g % 3 = 0 THEN '已入帐' ELSE '未审核' END, '√' FROM %3")
               .arg(number, today, series, provider));
    // Every fifth bill paid partly by a cash voucher.
    q.exec(with + QStringLiteral("INSERT INTO MatOutPayType (MatIOID, PayTypeID, Total) SELECT %1, '现金券', 20 FROM %2"
                                 " WHERE g % 5 = 0")
               .arg(number, series));
    // The arg() calls fill %1 to %4 in rising order, so they cannot be swapped. Bill 1 gets goods
    // G4 and G6, two pieces each, with a Total of 21 and a QuoteTotal of 24. Over all bills the
    // Total of the lines adds up to 4,200,063.
    for (int line = 0; line < 2; ++line)
        q.exec(with + QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Qty, Price, RetailPrice, Total, "
                                     "QuoteTotal) SELECT %1, 'G' || ((g * %2 + %4) % 200 + 1), '101', g % 7 + 1, 10.5, 12, "
                                     "(g % 7 + 1) * 10.5, (g % 7 + 1) * 12 FROM %3")
                   .arg(number)
                   .arg(line + 3)
                   .arg(series)
                   .arg(line));
    // Fresh statistics at once, so that PostgreSQL does not plan the timed statements by figures
    // from before the load.
    if (s.isPostgres())
        for (const char* t : {"MatOut", "MatOutList", "MatOutPayType", "MMF", "Customer"})
            q.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

// The login is set before the window is built. The window is shown and its events run before it is
// handed over, so the callers do not time its first show. The fixed size keeps the number of rows
// on a screen the same from run to run.
std::unique_ptr<TfrmOutListPos> openList()
{
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    gLogin.CurrentUserName = QStringLiteral("bench");
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"));
    auto w = std::make_unique<TfrmOutListPos>();
    w->resize(1000, 700);
    w->Create();
    w->show();
    QApplication::processEvents();
    return w;
}

void firstScreen(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    // Declared after the scope and so destroyed before it, while the session is still in force.
    auto w = openList();
    QTableView plain;
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w->RefreshList();
            // repaint() paints at once, inside the timer; update() would only queue the painting
            // for later.
            w->DBGrdData->view()->viewport()->repaint();
        });
        // Taken after the reload and from the window's own statement, so that both sides read the
        // same list.
        const double floor = rawFirstScreen(w->FullSql, w->DBGrdData->view(), plain);
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w->qrydata->rowCount();
}

void footerTotals(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    auto w = openList();
    w->RefreshList();
    // Total stands last because sums.last() picks it for the label below.
    const QList<int> sums{w->qrydata->fieldColumn(QStringLiteral("Qty")), w->qrydata->fieldColumn(QStringLiteral("Total"))};
    double sumCase = 0, sumFloor = 0;
    QString total;
    for (auto _ : state) {
        // Reopened outside the timer, so that each pass asks a freshly opened list for its totals.
        w->qrydata->reopen();
        const double list = timed([&] {
            const ListTotals& t = w->qrydata->totals(sums);
            total = t.sums.value(sums.last()).toPlainString();
        });
        // The outer SELECT adds no parameters, so those of the list's statement fit unchanged. The
        // row must be fetched with next() before value(2), the sum of Total, can be read.
        const double floor = timed([&] {
            QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT COUNT(*), SUM(t.Qty), SUM(t.Total) FROM (") + w->FullSql.sql +
                                           QStringLiteral(") t"),
                                       w->FullSql.params);
            q.next();
            benchmark::DoNotOptimize(q.value(2));
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    // Shows the sum of the last pass, so that the results of the two engines can be compared.
    state.SetLabel(("Total " + total).toStdString());
}

} // namespace

// Each engine is filled once, on registering, and both cases read that same data. The time
// reported is the one the cases measure themselves, without their floors.
int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/PosList/FirstScreen/50000").c_str(),
                                     [s](benchmark::State& st) { firstScreen(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/PosList/FooterTotals/50000").c_str(),
                                     [s](benchmark::State& st) { footerTotals(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
