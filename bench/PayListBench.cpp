// The payment list over 100,000 payments of 20 providers with 300,000
// write-off lines, on both engines, beside its raw floor in the same run
// ("floor_ms", "ratio" = case / floor; the goal is a ratio of at most 3):
// - Summary / Detail: a reload of the view over the whole year, painted;
//   floor: the same statement run raw and read through.

#include "BenchDb.h"
#include "Globals.h"
#include "ZStringGrid.h"
#include "fPayList.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

using namespace BenchDb;

namespace {

constexpr int kPayments = 100000;
constexpr int kLinesEach = 3;
constexpr int kProviders = 20; // as the statements below spell it

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    // The source of the numbers 0 to n - 1. PostgreSQL generates them in the FROM clause; for
    // SQLite this is just the name of the recursive table that the next lambda defines.
    auto series = [&](int n) {
        return s.isPostgres() ? QStringLiteral("generate_series(0, %1) AS s(g)").arg(n - 1) : QStringLiteral("s");
    };
    // Goes in front of the INSERT and must get the same n as series. It is empty for PostgreSQL.
    auto with = [&](int n) {
        return s.isPostgres()
                   ? QString()
                   : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 0 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                         .arg(n - 1);
    };
    // Pads to seven digits, with %1 open for the number: 42 gives Pay0000042. Payments and their
    // lines share this template, so their ids match.
    const QString payId = s.isPostgres() ? QStringLiteral("'Pay' || lpad((%1)::text, 7, '0')")
                                         : QStringLiteral("'Pay' || substr('0000000' || (%1), -7, 7)");
    // kProviders providers: "P00" .. "P19".
    const QString provider = s.isPostgres() ? QStringLiteral("'P' || lpad((g % 20)::text, 2, '0')")
                                            : QStringLiteral("'P' || substr('00' || (g % 20), -2, 2)");
    // g % 360 ends at 2026-12-26, so the whole set lies within the year that the window asks for.
    const QString day = s.isPostgres() ? QStringLiteral("DATE '2026-01-01' + (g % 360)")
                                       : QStringLiteral("date('2026-01-01', '+' || (g % 360) || ' days')");
    s.db().transaction();
    q.exec(with(kProviders) + QStringLiteral("INSERT INTO Provider (ProviderID, Name) SELECT %1, '供应商' || g FROM %2")
                                  .arg(provider, series(kProviders)));
    // Payment 30, for example, is a posted prepayment (30 divides by 10 and by 3) of P10 over
    // 30.5, dated 2026-01-31.
    q.exec(with(kPayments) +
           QStringLiteral("INSERT INTO Pay (PayID, ISPrePay, ProviderID, Total, PayDate, PayNM, State, TabNM, Des) "
                          "SELECT %1, CASE WHEN g % 10 = 0 THEN 1 ELSE 0 END, %2, (g % 500) + 0.5, %3, '张三', "
                          "CASE WHEN g % 3 = 0 THEN '已入帐' ELSE '未入帐' END, '李四', '货款' FROM %4")
               .arg(payId.arg(QStringLiteral("g")), provider, day, series(kPayments)));
    q.exec(with(kPayments * kLinesEach) +
           QStringLiteral("INSERT INTO PayList (PayID, MatIOID, Total, InTotal, FillDate, Des) "
                          "SELECT %1, 'B' || g, (g % 100) + 0.25, 200, '2026-01-01', '' FROM %2")
               .arg(payId.arg(QStringLiteral("g / %1").arg(kLinesEach)), series(kPayments * kLinesEach)));
    s.db().commit();
    if (s.isPostgres())
        for (const char* t : {"Provider", "Pay", "PayList"})
            q.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

void firstScreen(benchmark::State& state, DbSession* s, bool detail)
{
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    // Created after the scope and so destroyed before it, while the scope still stands.
    auto w = std::make_unique<TfrmPayList>();
    // The unique_ptr owns the window; if closing deleted it too, it would be freed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(1000, 700);
    w->Create();
    w->edtBeginDate->setText(QStringLiteral("2026-01-01"));
    w->edtEndDate->setText(QStringLiteral("2026-12-31"));
    (detail ? w->rbnList : w->rbnSum)->setChecked(true);
    w->show();
    // Handles the events left by show, so that the first timed round does not pay for them.
    QApplication::processEvents();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            // Set before each refresh, as every round has to measure a full reload.
            w->Reload.ForceReload = true;
            w->RefreshList();
            // repaint draws at once; update would leave the painting until after the clock has
            // stopped.
            w->grdData->viewport()->repaint();
        });
        const double floor = timed([&] {
            // Takes the statement and parameters the window holds after the refresh, so the floor
            // follows the chosen view and dates.
            QSqlQuery rows = OpenPassedOn(w->FullSql.sql, w->FullSql.params);
            // The number of columns to read in each view; it has to follow the window's statements
            // when their columns change.
            const int columns = detail ? 8 : 11;
            while (rows.next())
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(rows.value(c));
        });
        report(state, list, floor, sumCase, sumFloor);
    }
    state.counters["rows_loaded"] = w->grdData->RowCount() - 2;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        // The row counts in the case names are plain text and must be changed by hand along with
        // the constants.
        benchmark::RegisterBenchmark((name + "/PayList/Summary/100000").c_str(),
                                     [s](benchmark::State& st) { firstScreen(st, s, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((name + "/PayList/Detail/300000").c_str(),
                                     [s](benchmark::State& st) { firstScreen(st, s, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    });
}
