// A customer's balance, the receivables of the credit dialog and the receipts
// of a bill date, on both engines: 1,000,000 stock-out bills (one line each)
// and 200,000 receipts stored, the customer asked about holding 20,000 bills
// and 2,000 receipts (one in about seven of them on the asked day). Floor: each routine's aggregate statement run raw on the
// bare connection. Each should take at most about 3 times its floor.

#include "BenchDb.h"
#include "CustomerBalance.h"
#include "DbTrans.h"
#include "Globals.h"

using namespace BenchDb;

namespace {

constexpr int kBills = 1000000;
constexpr int kReceipts = 200000;
// Bills 1..20,000 and every hundredth receipt are the asked customer's; the
// rest spread over 99 others.
constexpr int kOwnBills = 20000;
const QString kCustomer = QStringLiteral("C000");
const QDate kDay(2026, 3, 1);

void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("INSERT INTO Customer (CustomerID, Name, MaxSale) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < 99) "
                              "SELECT 'C' || substr(CAST(1000 + n AS TEXT), 2), '客户' || CAST(n AS TEXT), 50000 "
                              "FROM g"));
    // Every tenth bill unposted, every fiftieth void.
    ExecuteSQL(QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State, FillDate) "
                              "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'X' || substr(CAST(10000000 + n AS TEXT), 2), '101', "
                              "CASE WHEN n <= ? THEN 'C000' ELSE 'C' || substr(CAST(1001 + n % 99 AS TEXT), 2) END, "
                              "CASE WHEN n % 50 = 0 THEN '已作废' WHEN n % 10 = 0 THEN '未审核' ELSE '已入帐' END, "
                              "'2026-01-01' FROM g"),
               {kBills, kOwnBills});
    ExecuteSQL(QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Qty, Total) "
                              "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'X' || substr(CAST(10000000 + n AS TEXT), 2), 'M1', '101', 1, "
                              "100 + (n % 37) * 0.25 FROM g"),
               {kBills});
    // Receipts: every fifth a prepayment, every eighth unposted; one in
    // seven paid on the asked day, the others the day after.
    ExecuteSQL(QStringLiteral("INSERT INTO Receive (ReceiveID, CustomerID, State, Total, PreReceive, IsPreReceive, "
                              "PayDate) "
                              "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'R' || substr(CAST(10000000 + n AS TEXT), 2), "
                              "CASE WHEN n % 100 = 0 THEN 'C000' ELSE 'C' || substr(CAST(1001 + n % 99 AS TEXT), 2) END, "
                              "CASE WHEN n % 8 = 0 THEN '未审核' ELSE '已入帐' END, 50 + n % 13, n % 3, "
                              "CASE WHEN n % 5 = 0 THEN 1 ELSE 0 END, '2026-03-02' FROM g"),
               {kReceipts});
    ExecuteSQL(QStringLiteral("UPDATE Receive SET PayDate = '2026-03-01' WHERE Total = 50 OR Total = 57"));
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

void runRaw(DbSession* s, const SqlCondition& statement)
{
    QSqlQuery q(s->db());
    q.prepare(statement.sql);
    for (int i = 0; i < statement.params.size(); ++i)
        q.bindValue(i, BindableValue(statement.params.at(i)));
    q.exec();
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
}

// Times the routine beside its statement, run raw.
void measure(benchmark::State& state, DbSession* s, const std::function<Money()>& routine,
             const std::function<SqlCondition()>& statement)
{
    DbScope scope(s);
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        Money got;
        const double work = timed([&] { got = routine(); });
        if (got.isZero()) {
            state.SkipWithError("the routine found nothing");
            break;
        }
        const SqlCondition raw = statement();
        const double floor = timed([&] { runRaw(s, raw); });
        report(state, work, floor, sumCase, sumFloor);
    }
}

void add(const std::string& name, DbSession* s, const std::function<Money()>& routine,
         const std::function<SqlCondition()>& statement)
{
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& st) { measure(st, s, routine, statement); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        add(name + "/CustomerBalance", s, [] { return CustomerBalance(kCustomer); },
            [] { return CustomerBalanceStatement(kCustomer, !gSettings.OptRecContainAll); });
        add(name + "/CustomerBalanceWithUnposted", s,
            [] {
                gSettings.OptRecContainAll = true;
                const Money m = CustomerBalance(kCustomer);
                gSettings.OptRecContainAll = false;
                return m;
            },
            [] { return CustomerBalanceStatement(kCustomer, false); });
        add(name + "/ReceivableBalance", s, [] { return ReceivableBalance(kCustomer); },
            [] { return ReceivableStatement(kCustomer); });
        add(name + "/ReceivedOnPayDate", s, [] { return ReceivedOnPayDate(kCustomer, kDay); },
            [] { return ReceivedOnPayDateStatement(kCustomer, kDay); });
    });
}
