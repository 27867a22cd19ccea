// One provider's unpaid stock-in bills, as the payment bill loads them, with
// 20,000 posted stock-in bills of 20 providers (two lines each) and 50,000
// write-off lines stored, on both engines. Floor: the same statement run on
// the bare connection, every value of every row read. The list should take
// well under a second and at most about 3 times its floor.

#include "BenchDb.h"
#include "DbTrans.h"
#include "UnpaidInBills.h"

using namespace BenchDb;

namespace {

constexpr int kBills = 20000;
constexpr int kProviders = 20;
constexpr int kPayLines = 50000;

void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    ExecuteSQL(QStringLiteral("INSERT INTO Provider (ProviderID, Name) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'P' || substr(CAST(100 + n AS TEXT), 2), '供应商' || CAST(n AS TEXT) FROM g"),
               {kProviders - 1});
    // Bills "B" + six digits, posted, provider by number.
    ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID, ProviderID, LocateID, State, FillDate, SourID) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'B' || substr(CAST(1000000 + n AS TEXT), 2), "
                              "'P' || substr(CAST(100 + n % ? AS TEXT), 2), '101', '已入帐', '2026-03-01', 'PO' FROM g"),
               {kBills - 1, kProviders});
    ExecuteSQL(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Qty, Total, InTotal) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'B' || substr(CAST(1000000 + n / 2 AS TEXT), 2), 'G1', 2, "
                              "100 + n % 7, 100 + n % 7 FROM g"),
               {kBills * 2 - 1});
    // Write-offs spread over the bills: most stay partly unpaid, some are paid in full.
    ExecuteSQL(QStringLiteral("INSERT INTO PayList (PayID, MatIOID, Total) "
                              "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                              "SELECT 'Pay' || CAST(n / 10 AS TEXT), "
                              "'B' || substr(CAST(1000000 + n % ? AS TEXT), 2), "
                              "CASE WHEN n % 9 = 0 THEN 80 ELSE 30.25 END FROM g"),
               {kPayLines - 1, kBills});
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

void unpaidList(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    const QString provider = QStringLiteral("P07");
    const SqlCondition statement = UnpaidInBillsStatement(provider, false);
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        qsizetype listed = 0;
        const double work = timed([&] { listed = OpenUnpaidInBills(provider).size(); });
        if (listed == 0) {
            state.SkipWithError("no unpaid bill listed");
            break;
        }
        const double floor = timed([&] {
            QSqlQuery q(s->db());
            q.prepare(statement.sql);
            for (int i = 0; i < statement.params.size(); ++i)
                q.bindValue(i, statement.params.at(i));
            q.exec();
            const int columns = q.record().count();
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
        });
        state.counters["listed"] = double(listed);
        report(state, work, floor, sumCase, sumFloor);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/UnpaidInBillsOfOneProvider").c_str(),
                                     [s](benchmark::State& st) { unpaidList(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    });
}
