// One provider's payables ledger for every month of a year over 20,000 posted
// stock-in bills (two lines each) and 50,000 posted payables rows of 20
// providers, and the rebuild and showing of an open month of the payables
// balance table for 2,000 providers, on both engines. Floor: the same
// statements run on the bare connection with every value read (the rebuild's
// rows written by one prepared statement in one transaction). Each case
// should take at most about 3 times its floor.

#include "BenchDb.h"
#include "DbTrans.h"
#include "MonthReportPayData.h"
#include "ProviderLedgerData.h"

#include <QSqlError>

using namespace BenchDb;

namespace {

// The bills and payments fall on the first 20 providers, P0000 to P0019, while Provider and
// PayMonth hold all 2,000: the ledger case reads one busy provider, the rebuild writes a long
// table.
constexpr int kProviders = 20;
constexpr int kTableProviders = 2000;
constexpr int kBills = 20000;
constexpr int kPayRows = 50000;

void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    // A date expression for each engine, with %1 left open for the day number, which wraps at 365
    // so that the dates stay within 2026. With n / 7, bill 23 gets 23 / 7 = 3 and so 2026-01-04.
    const QString day = s.isPostgres()
                            ? QStringLiteral("(DATE '2026-01-01' + (%1) % 365)")
                            : QStringLiteral("date('2026-01-01', '+' || ((%1) % 365) || ' days')");
    // The recursion starts at 0 and includes the bound value, hence count minus one here and
    // below. Adding 10000 and cutting the first digit pads the number: n = 3 gives 10003 and then
    // P0003.
    ExecuteSQL(QStringLiteral("INSERT INTO Provider (ProviderID, Name) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'P' || substr(CAST(10000 + n AS TEXT), 2), '供应商' || CAST(n AS TEXT) FROM g"),
               {kTableProviders - 1});
    // December 2025 is stored as closed, with 1000 at its end. January's ledger asks for this
    // balance, and the rebuild of 202601 starts from it.
    ExecuteSQL(QStringLiteral("INSERT INTO PayMonth (YearMonth, ProviderID, TotalBegin, TotalIn, TotalPay, TotalPayPre, "
                              "TotalEnd, State) SELECT '202512', ProviderID, 0, 0, 0, 100, 1000, '月结成功' FROM Provider"));
    ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID, ProviderID, LocateID, State, FillDate, EditDate) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'B' || substr(CAST(1000000 + n AS TEXT), 2), "
                              "'P' || substr(CAST(10000 + n % ? AS TEXT), 2), '101', '已入帐', %1, %1 FROM g")
                   .arg(day.arg(QStringLiteral("n / 7"))),
               {kBills - 1, kProviders});
    ExecuteSQL(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Qty, Total, InTotal) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'B' || substr(CAST(1000000 + n / 2 AS TEXT), 2), 'G1', 3, "
                              "100.5 + n % 7, 100.5 + n % 7 FROM g"),
               {kBills * 2 - 1});
    // As 20 is a multiple of 5, each provider has payments of one kind. P0003 gets n = 3, 23, 43
    // and so on, where n % 5 is 3: 2,500 ordinary payments of 120.25. The day n / 137 runs from 0
    // to 364, once through the year.
    ExecuteSQL(QStringLiteral("INSERT INTO Pay (PayID, ProviderID, PayDate, EditDate, Total, ISPrePay, State, Des) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'Pay' || CAST(n AS TEXT), 'P' || substr(CAST(10000 + n % ? AS TEXT), 2), %1, %1, "
                              "CASE WHEN n % 5 = 1 THEN 30 ELSE 120.25 END, CASE WHEN n % 5 IN (1, 2) THEN 1 ELSE 0 END, "
                              "'已入帐', CASE WHEN n % 5 = 2 THEN '预付款冲帐' ELSE '付款' END FROM g")
                   .arg(day.arg(QStringLiteral("n / 137"))),
               {kPayRows - 1, kProviders});
    tx.commit();
    // Refreshes the planner's statistics after the bulk fill, so that plans rest on the real table
    // sizes.
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

struct Raw {
    QSqlDatabase db;
    // Sums what rawReadAll returns over all statements; the callers pass the sum to DoNotOptimize,
    // so the reading counts as used.
    int values = 0;
    void run(const QString& sql, const QVariantList& params) { values += rawReadAll(db, sql, params); }
};

// Dates are bound as ISO text, whose alphabetical order is also the order in time.
QString text(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The ledger's statements for each month of the year.
int rawLedger(DbSession* s, const QString& provider)
{
    Raw raw{s->db()};
    raw.run(QStringLiteral("SELECT Name FROM Provider WHERE ProviderID = ?"), {provider});
    // Each month is the half-open range from its first day up to the first of the next, so
    // December ends before 2027-01-01 and no day is counted twice.
    for (int k = 1; k <= 12; ++k) {
        const QDate begin(2026, k, 1), after = begin.addMonths(1);
        // The opening balance is the end of the month before: k = 1 asks for 202512, which fill
        // stored.
        raw.run(QStringLiteral("SELECT TotalEnd FROM PayMonth WHERE YearMonth = ? AND ProviderID = ?"),
                {begin.addMonths(-1).toString(QStringLiteral("yyyyMM")), provider});
        // COALESCE keeps payments without a Des: on NULL the LIKE would give NULL, and NOT of that
        // would drop the row.
        raw.run(QStringLiteral("SELECT PayDate, EditDate, PayID, Total FROM Pay WHERE ProviderID = ? AND Total <> 0 "
                               "AND NOT (COALESCE(Des, '') LIKE '预付款冲%' OR COALESCE(Des, '') = '预付款自动冲帐') "
                               "AND PayDate >= ? AND PayDate < ? AND State = '已入帐'"),
                {provider, text(begin), text(after)});
        // Grouping turns a bill's two lines into one row. The dates come from the header and are
        // equal within a group, so MAX just picks that value.
        raw.run(QStringLiteral("SELECT MAX(MatIN.FillDate), MAX(MatIN.EditDate), MatIN.MatIOID, SUM(MatINList.Total) "
                               "FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID WHERE MatIN.ProviderID = ? "
                               "AND MatIN.FillDate >= ? AND MatIN.FillDate < ? AND MatIN.State = '已入帐' "
                               "AND MatIN.MatIOID NOT LIKE '调付%' GROUP BY MatIN.MatIOID"),
                {provider, text(begin), text(after)});
        // Totals from the start of the year, so the range grows with k: for March it runs from
        // 2026-01-01 up to 2026-04-01.
        raw.run(QStringLiteral("SELECT (SELECT SUM(Total) FROM Pay WHERE ProviderID = ? AND PayDate >= ? AND PayDate < ? "
                               "AND State = '已入帐' AND NOT COALESCE(Des, '') LIKE '预付款冲%'), "
                               "(SELECT SUM(MatINList.Total) FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID "
                               "WHERE MatIN.ProviderID = ? AND MatIN.FillDate >= ? AND MatIN.FillDate < ? "
                               "AND MatIN.State = '已入帐')"),
                {provider, QStringLiteral("2026-01-01"), text(after), provider, QStringLiteral("2026-01-01"),
                 text(after)});
    }
    return raw.values;
}

// The rebuild's reads, its delete and its rows, then the table's statement.
int rawRebuild(DbSession* s, const QString& key)
{
    Raw raw{s->db()};
    const QDate begin(2026, 1, 1), after(2026, 2, 1);
    raw.db.transaction();
    raw.run(QStringLiteral("SELECT MAX(YearMonth) FROM PayMonth WHERE TRIM(State) IN ('月结成功', '初始化')"), {});
    raw.run(QStringLiteral("SELECT ProviderID, TotalEnd FROM PayMonth WHERE YearMonth = '202512'"), {});
    raw.run(QStringLiteral("SELECT MatIN.ProviderID, SUM(COALESCE(MatINList.InTotal, 0)) FROM MatIN JOIN MatINList "
                           "ON MatINList.MatIOID = MatIN.MatIOID WHERE MatIN.FillDate >= ? AND MatIN.FillDate < ? "
                           "AND MatIN.State = '已入帐' AND COALESCE(MatIN.IsSupply, '') = '' GROUP BY MatIN.ProviderID"),
            {text(begin), text(after)});
    raw.run(QStringLiteral("SELECT ProviderID, SUM(COALESCE(Total, 0)) FROM Pay WHERE PayDate >= ? AND PayDate < ? "
                           "AND State = '已入帐' AND COALESCE(Des, '') NOT IN ('预付款冲帐', '预付款自动冲帐') "
                           "GROUP BY ProviderID"),
            {text(begin), text(after)});
    // Unlike the sums above, this one has no date range: it takes in the posted prepayment rows of
    // all months.
    raw.run(QStringLiteral("SELECT ProviderID, SUM(COALESCE(Total, 0)) FROM Pay WHERE ISPrePay = 1 AND State = '已入帐' "
                           "GROUP BY ProviderID"),
            {});
    // The measured rebuild has just written this month, so its rows must go before the same ones
    // are inserted again.
    QSqlQuery del(raw.db);
    del.prepare(QStringLiteral("DELETE FROM PayMonth WHERE YearMonth = ?"));
    del.addBindValue(key);
    del.exec();
    QStringList providers;
    {
        QSqlQuery q(raw.db);
        q.exec(QStringLiteral("SELECT ProviderID FROM Provider ORDER BY ProviderID"));
        while (q.next())
            providers << q.value(0).toString();
    }
    QSqlQuery ins(raw.db);
    // Prepared once and run 2,000 times, so the floor pays for parsing one statement.
    ins.prepare(QStringLiteral("INSERT INTO PayMonth (YearMonth, ProviderID, TotalBegin, TotalIn, TotalPay, TotalPayPre, "
                               "TotalEnd, State) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QString& p : providers) {
        // The amounts are constants in the shape of a real row (1000 + 0 - 0 = 1000), as the floor
        // measures the writing and not the arithmetic. Binding starts again at the first place
        // after each exec.
        for (const QVariant& v : QVariantList{key, p, 1000, 0, 0, 100, 1000, QString()})
            ins.addBindValue(v);
        // Stops the program, since a failed insert would make the floor look faster than it is.
        if (!ins.exec())
            qFatal("raw insert: %s", qPrintable(ins.lastError().text()));
    }
    raw.db.commit();
    raw.run(QStringLiteral("SELECT State FROM PayMonth WHERE YearMonth = ? ORDER BY ProviderID"), {key});
    // Builds the table's statement with the same call as the measured case, so both read the same
    // columns and rows.
    const ListSqlParts parts = MonthReportPayData::ListParts(key, QString(), false);
    const SqlCondition full = parts.Assemble();
    raw.run(full.sql, full.params);
    return raw.values;
}

void ledger(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    // One of the 20 providers with data: 1,000 bills and 2,500 payments over the year.
    const QString provider = QStringLiteral("P0003");
    double sumCase = 0, sumFloor = 0;
    int rows = 0;
    for (auto _ : state) {
        const double work = timed([&] { rows = int(ProviderLedgerData::LedgerRows(2026, 12, true, provider).size()); });
        const double floor = timed([&] { benchmark::DoNotOptimize(rawLedger(s, provider)); });
        report(state, work, floor, sumCase, sumFloor);
    }
    state.counters["rows"] = rows;
}

void rebuild(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    const QString key = QStringLiteral("202601");
    double sumCase = 0, sumFloor = 0;
    int rows = 0;
    for (auto _ : state) {
        bool ok = true;
        // The timed part spans what showing the month takes: rebuild, state label, statement, and
        // each cell turned into text.
        const double work = timed([&] {
            ok = MonthReportPayData::RebuildMonth(key) == MonthReportPayData::Rebuild::Rebuilt;
            benchmark::DoNotOptimize(MonthReportPayData::StateLabel(MonthReportPayData::MonthState(key)));
            const SqlCondition full = MonthReportPayData::ListParts(key, QString(), false).Assemble();
            QSqlQuery q = OpenPassedOn(full.sql, full.params);
            // Reset in each round, so the counter shows the rows of one reading and not the sum of
            // all.
            rows = 0;
            while (q.next()) {
                for (int c = 0; c < MonthReportPayData::ColumnCount; ++c)
                    benchmark::DoNotOptimize(q.value(c).toString());
                ++rows;
            }
        });
        // SkipWithError does not leave the loop by itself, hence the break.
        if (!ok) {
            state.SkipWithError("the month was not rebuilt");
            break;
        }
        const double floor = timed([&] { benchmark::DoNotOptimize(rawRebuild(s, key)); });
        report(state, work, floor, sumCase, sumFloor);
    }
    state.counters["rows"] = rows;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        // The case runs after this callback has returned, so the lambda copies the pointer s; a
        // reference to the parameter would dangle. Time is set by hand because each round also
        // runs the floor.
        benchmark::RegisterBenchmark((name + "/ProviderLedgerYear").c_str(), [s](benchmark::State& st) { ledger(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((name + "/PayMonthRebuildAndShow").c_str(),
                                     [s](benchmark::State& st) { rebuild(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    });
}
