// Closing the payables month and undoing the close, for 2,000 providers over
// 20,000 posted stock-in bills and 50,000 posted payables rows, on both
// engines. Floor: the same close as plain statements on the bare connection
// (one insert of every provider's sums by sub-queries, the completing updates
// and the delete of the undo) in one transaction. The close and its undo
// should take at most about 3 times their floor.

#include "BenchDb.h"
#include "DbTrans.h"
#include "PayMonthData.h"

#include <QSqlError>

using namespace BenchDb;

namespace {

// Spread evenly, this gives each provider 10 bills and 25 payments.
constexpr int kProviders = 2000;
constexpr int kBills = 20000;
constexpr int kPayRows = 50000;

void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("INSERT INTO Provider (ProviderID, Name) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'P' || substr(CAST(10000 + n AS TEXT), 2), '供应商' || CAST(n AS TEXT) FROM g"),
               {kProviders - 1});
    // The opening month: every provider's balance.
    ExecuteSQL(QStringLiteral("INSERT INTO PayMonth (YearMonth, ProviderID, TotalBegin, TotalIn, TotalPay, TotalEnd, "
                              "State) SELECT '202605', ProviderID, 0, 0, 0, 1000, '初始化' FROM Provider"));
    // Posted stock-in bills of the month, every tenth a supply bill, one line each.
    ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID, ProviderID, LocateID, State, FillDate, IsSupply) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'B' || substr(CAST(1000000 + n AS TEXT), 2), "
                              "'P' || substr(CAST(10000 + n % ? AS TEXT), 2), '101', '已入帐', '2026-06-15', "
                              "CASE WHEN n % 10 = 0 THEN '√' ELSE NULL END FROM g"),
               {kBills - 1, kProviders});
    // Reads the bills just inserted, so it must come after them; each gets one line of 250.5.
    ExecuteSQL(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Qty, Total, InTotal) "
                              "SELECT MatIOID, 'G1', 2, 250.5, 250.5 FROM MatIN"));
    // Payments of the month, every fifth a prepayment with its companion row.
    ExecuteSQL(QStringLiteral("INSERT INTO Pay (PayID, ProviderID, PayDate, Total, ISPrePay, State, Des) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'Pay' || CAST(n AS TEXT), 'P' || substr(CAST(10000 + n % ? AS TEXT), 2), "
                              "'2026-06-15', CASE WHEN n % 5 = 1 THEN -30 ELSE 120.25 END, CASE WHEN n % 5 = 1 THEN 1 ELSE 0 END, "
                              "'已入帐', CASE WHEN n % 5 = 1 THEN '预付款冲帐' WHEN n % 7 = 0 THEN NULL ELSE '付款' END "
                              "FROM g"),
               {kPayRows - 1, kProviders});
    tx.commit();
    // Gives the planner statistics on the filled tables; the sub-queries for each provider depend
    // heavily on a good plan.
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// The close and the undo as plain statements.
void rawCloseAndUndo(DbSession* s)
{
    QSqlDatabase db = s->db();
    db.transaction();
    // Prepares a new query for each statement and binds the values in order of the question marks.
    // A failure ends the program, so a broken floor is never reported as a fast one.
    auto run = [&db](const QString& sql, const QVariantList& values) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("raw close: %s", qPrintable(q.lastError().text()));
    };
    const QString key = QStringLiteral("202606"), begin = QStringLiteral("2026-06-01"),
                  after = QStringLiteral("2026-07-01");
    // Removes the month and any later one. Keys of the form yyyyMM sort as text in order of time,
    // so >= works on them.
    run(QStringLiteral("DELETE FROM PayMonth WHERE YearMonth >= ?"), {key});
    // One row per provider, even without bills or payments; a sum over no rows is NULL and stays
    // so until the next update. Supply bills and companion rows are left out of the month's sums,
    // while the prepayment sum has no date range.
    run(QStringLiteral(
            "INSERT INTO PayMonth (ProviderID, TotalBegin, YearMonth, TotalIn, TotalPay, TotalPayPre) "
            "SELECT p.ProviderID, COALESCE((SELECT MAX(m.TotalEnd) FROM PayMonth m WHERE m.ProviderID = p.ProviderID "
            "AND m.YearMonth = ?), 0), ?, "
            "(SELECT SUM(l.InTotal) FROM MatIN i JOIN MatINList l ON l.MatIOID = i.MatIOID "
            "WHERE i.ProviderID = p.ProviderID AND i.FillDate >= ? AND i.FillDate < ? AND i.State = '已入帐' "
            "AND COALESCE(i.IsSupply, '') = ''), "
            "(SELECT SUM(Total) FROM Pay WHERE Pay.ProviderID = p.ProviderID AND PayDate >= ? AND PayDate < ? "
            "AND State = '已入帐' AND COALESCE(Des, '') NOT IN ('预付款冲帐', '预付款自动冲帐')), "
            "(SELECT SUM(Total) FROM Pay WHERE Pay.ProviderID = p.ProviderID AND ISPrePay = 1 AND State = '已入帐') "
            "FROM Provider p"),
        {QStringLiteral("202605"), key, begin, after, begin, after});
    // The right-hand sides see the row as it was before the update, so TotalEnd can use TotalIn
    // while that is being set; without COALESCE one NULL would make the balance NULL. P0003 ends
    // at 1000 + 2505 - 3006.25 = 498.75.
    run(QStringLiteral("UPDATE PayMonth SET TotalEnd = COALESCE(TotalBegin, 0) + COALESCE(TotalIn, 0) - "
                       "COALESCE(TotalPay, 0), TotalIn = COALESCE(TotalIn, 0), TotalPay = COALESCE(TotalPay, 0), "
                       "TotalPayPre = COALESCE(TotalPayPre, 0) WHERE YearMonth = ?"),
        {key});
    run(QStringLiteral("UPDATE PayMonth SET State = '月结成功' WHERE YearMonth = ?"), {key});
    db.commit();
    // The undo runs after the commit as a statement of its own and leaves 202605 as the last
    // month, ready for the next round.
    run(QStringLiteral("DELETE FROM PayMonth WHERE YearMonth = ?"), {key});
}

void closeAndUndo(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    // The month right after the opening one that fill stored, and the one in which all bills and
    // payments are dated.
    const QString key = QStringLiteral("202606");
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        bool ok = true;
        // The undo runs only if the close succeeded. Together they take the month away again, so
        // each round and the floor start from the same tables.
        const double work = timed([&] { ok = PayMonthData::CloseMonth(key) && PayMonthData::UndoMonthClose(key); });
        if (!ok) {
            state.SkipWithError("the close or its undo failed");
            break;
        }
        // Runs after the case in each round, on the same data, so both are measured under like
        // conditions.
        const double floor = timed([&] { rawCloseAndUndo(s); });
        report(state, work, floor, sumCase, sumFloor);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        // Filled once per session, before the case is registered; the rounds can share the data
        // because each removes the month it closed.
        fill(*s);
        // The lambda runs later than this callback, so it keeps its own copy of the session
        // pointer. Manual time keeps the floor, run in the same loop, out of the case's time.
        benchmark::RegisterBenchmark((name + "/PayMonthCloseAndUndo").c_str(),
                                     [s](benchmark::State& st) { closeAndUndo(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    });
}
