#pragma once
// The payables a shop reaches, for the benchmarks of the payment bill and its
// unpaid stock-in bills: 20,000 posted stock-in bills of 20 providers (two
// lines each) and 50,000 write-off lines spread over them.

#include "BenchDb.h"
#include "DbTrans.h"

namespace PayablesBench {

inline constexpr int kBills = 20000;
inline constexpr int kProviders = 20;
inline constexpr int kPayLines = 50000;

inline void Fill(DbSession& s)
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

} // namespace PayablesBench
