// One provider's statement for a year, built in memory and shown in its
// model, over 20,000 posted stock-in bills (two lines each) and 50,000 posted
// payables rows of 20 providers, on both engines. Floor: the same statements
// run on the bare connection with every value read. The statement should take
// at most about 3 times its floor.

#include "BenchDb.h"
#include "DbTrans.h"
#include "InPayExData.h"
#include "InPayExModel.h"

#include <QSqlError>

using namespace BenchDb;

namespace {

// Compares building a provider's yearly statement with running its SQL directly. fill spreads
// bills and payments of twenty providers over 2026 and closes December 2025 for each, which gives
// the opening balance. statement times InPayExData::Build together with filling the model, then
// calls rawStatement for the same provider and dates. rawStatement holds its own copy of the SQL,
// so a change to the queries in the build has to be repeated there to keep the ratio meaningful.
constexpr int kProviders = 20;
constexpr int kBills = 20000;
constexpr int kPayRows = 50000;

// Dates are filled in two steps: day.arg puts in the day number, and the result then goes into the
// statement. Bill n falls on day n / 7 % 365, so bill 7000 lands on day 270, which is 2026-09-28.
// Payments use n / 137, and as 49,999 / 137 is 364 in whole numbers, they pass through the year
// exactly once.
void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    // A day of 2026 from a number, as each engine stores a date.
    const QString day = s.isPostgres()
                            ? QStringLiteral("(DATE '2026-01-01' + (%1) % 365)")
                            : QStringLiteral("date('2026-01-01', '+' || ((%1) % 365) || ' days')");
    ExecuteSQL(QStringLiteral("INSERT INTO Provider (ProviderID, Name) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'P' || substr(CAST(100 + n AS TEXT), 2), '供应商' || CAST(n AS TEXT) FROM g"),
               {kProviders - 1});
    // Takes its rows from Provider and so must follow that insert. Each provider enters 2026 with
    // a balance of 1000 and a prepayment of 100.
    ExecuteSQL(QStringLiteral("INSERT INTO PayMonth (YearMonth, ProviderID, TotalBegin, TotalIn, TotalPay, TotalPayPre, "
                              "TotalEnd, State) SELECT '202512', ProviderID, 0, 0, 0, 100, 1000, '月结成功' FROM Provider"));
    // Bills of every day, every tenth a return, every twentieth a fee bill.
    ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID, ProviderID, LocateID, State, FillDate, RedBill, IsNotSale, Des) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'B' || substr(CAST(1000000 + n AS TEXT), 2), "
                              "'P' || substr(CAST(100 + n % ? AS TEXT), 2), '101', '已入帐', %1, "
                              "CASE WHEN n % 10 = 3 THEN '√' ELSE '' END, CASE WHEN n % 20 = 7 THEN '√' ELSE '' END, "
                              "'进货' FROM g")
                   .arg(day.arg(QStringLiteral("n / 7"))),
               {kBills - 1, kProviders});
    ExecuteSQL(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Qty, Total, InTotal) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'B' || substr(CAST(1000000 + n / 2 AS TEXT), 2), 'G1', 3, "
                              "100.5 + n % 7, 100.5 + n % 7 FROM g"),
               {kBills * 2 - 1});
    // Payments of every day, every fifth a prepayment, some write-offs of prepayments.
    ExecuteSQL(QStringLiteral("INSERT INTO Pay (PayID, ProviderID, PayDate, Total, PrePay, ISPrePay, State, Des, AddDes) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'Pay' || CAST(n AS TEXT), 'P' || substr(CAST(100 + n % ? AS TEXT), 2), %1, "
                              "CASE WHEN n % 5 = 1 THEN 30 ELSE 120.25 END, 0, CASE WHEN n % 5 IN (1, 2) THEN 1 ELSE 0 END, "
                              "'已入帐', CASE WHEN n % 5 = 2 THEN '预付款冲帐' ELSE '付款' END, '转帐' FROM g")
                   .arg(day.arg(QStringLiteral("n / 137"))),
               {kPayRows - 1, kProviders});
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// The statements the build runs, on the bare connection, every value read.
int rawStatement(DbSession* s, const QString& provider, const QDate& begin, const QDate& end)
{
    // A copied QSqlDatabase is another handle on the same connection, not a second connection.
    QSqlDatabase db = s->db();
    int values = 0;
    auto run = [&](const QString& sql, const QVariantList& params) { values += rawReadAll(db, sql, params); };
    // The upper bound is the day after the end and is compared with <, so December 31 counts in
    // full even where a stored date carries a time.
    const QString b = begin.toString(QStringLiteral("yyyy-MM-dd")), after = end.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // The month is written out and not derived from begin, so this floor fits only a period that
    // starts in January 2026.
    run(QStringLiteral("SELECT TotalEnd, TotalPayPre FROM PayMonth WHERE YearMonth = ? AND ProviderID = ?"),
        {QStringLiteral("202512"), provider});
    // Sums what moved between the closed month and the first day asked for. Both bounds are
    // January 1 here, so the range is empty and each sum is null, but the statement still costs
    // its round trip.
    run(QStringLiteral("SELECT (SELECT SUM(Total) FROM Pay WHERE ProviderID = ? AND PayDate >= ? AND PayDate < ? "
                       "AND State = '已入帐' AND ISPrePay = 1), "
                       "(SELECT SUM(MatINList.Total) FROM MatIN JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID "
                       "WHERE MatIN.ProviderID = ? AND MatIN.FillDate >= ? AND MatIN.FillDate < ? AND MatIN.State = '已入帐'), "
                       "(SELECT SUM(Total + PrePay) FROM Pay WHERE ProviderID = ? AND PayDate >= ? AND PayDate < ? "
                       "AND State = '已入帐' AND ISPrePay <> 1)"),
        {provider, b, b, provider, b, b, provider, b, b});
    // Grouping turns the two lines of a bill into one row. The header columns are equal on both
    // lines, so MAX merely picks that value and lets them stand beside the sums.
    run(QStringLiteral("SELECT MatIN.MatIOID, MAX(MatIN.FillDate), MAX(MatIN.RedBill), MAX(MatIN.IsNotSale), "
                       "SUM(MatINList.Qty), SUM(MatINList.Total), MAX(MatIN.Des) FROM MatIN "
                       "JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID WHERE MatIN.ProviderID = ? "
                       "AND MatIN.State = '已入帐' AND MatIN.FillDate >= ? AND MatIN.FillDate < ? "
                       "AND MatIN.MatIOID NOT LIKE '调付%' GROUP BY MatIN.MatIOID ORDER BY MatIN.MatIOID"),
        {provider, b, after});
    // Write-offs are left out by their Des: the rows with n % 5 = 2 from fill do not come back,
    // while the prepayments with n % 5 = 1 do. A null Des would be dropped too, because NOT IN is
    // not true for null.
    run(QStringLiteral("SELECT PayDate, PayID, Total, Des, AddDes, ISPrePay FROM Pay WHERE ProviderID = ? "
                       "AND State = '已入帐' AND PayDate >= ? AND PayDate < ? AND Total <> 0 "
                       "AND Des NOT IN ('预付款冲帐', '预付款自动冲帐') ORDER BY PayID"),
        {provider, b, after});
    return values;
}

void statement(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    // P03 owns the numbers with n % 20 = 3. That makes 1,000 bills, each with √ in RedBill because
    // n % 10 is 3 as well, and 2,500 payments of 120.25 with ISPrePay 0. Another provider brings a
    // different mix of rows.
    const QString provider = QStringLiteral("P03");
    const QDate begin(2026, 1, 1), end(2026, 12, 31);
    InPayExModel model;
    double sumCase = 0, sumFloor = 0;
    int lines = 0;
    for (auto _ : state) {
        // Set inside the timed lambda and tested after it, because a break cannot reach the loop
        // from within the lambda. When Build returns nothing, the model is not touched.
        bool ok = true;
        const double work = timed([&] {
            const auto built = InPayExData::Build(provider, begin, end);
            ok = built.has_value();
            if (ok)
                model.setLines(*built);
        });
        if (!ok) {
            state.SkipWithError("the statement was not built");
            break;
        }
        lines = model.rowCount();
        const double floor = timed([&] { benchmark::DoNotOptimize(rawStatement(s, provider, begin, end)); });
        report(state, work, floor, sumCase, sumFloor);
    }
    state.counters["lines"] = lines;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        // Manual time keeps the raw run, which shares the loop, out of the reported time.
        benchmark::RegisterBenchmark((name + "/ProviderStatementYear").c_str(),
                                     [s](benchmark::State& st) { statement(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    });
}
