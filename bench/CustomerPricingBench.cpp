// The default price and discount of a stock-out line at a shop's size, on
// both engines: 1,000,000 stock-out lines stored, 10,000 of them for the
// customer priced, who asks first for the last price (discount) of the style.
// Floor: the same look-ups run raw, statement by statement.

#include "BenchDb.h"
#include "CustomerPricing.h"
#include "DbTrans.h"
#include "Globals.h"
#include "OutBillData.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace BenchDb;

namespace {

// Loads one large set of sales bills per engine, then times price and discount look-ups for a
// single customer against it. main registers two cases per session over the same rows; both run
// pricing, where a flag chooses price or discount. Each iteration prices fifty goods through the
// application's functions, then runs the matching SQL through rawLastSale and runRaw, and hands
// both times to report. The rows and the SalePriceOrder setting written by fill must be in place
// before either case runs.
constexpr int kGoods = 1000;
constexpr int kStyles = 100;
constexpr int kCustomers = 100;
constexpr int kLines = 1000000;
// Every hundredth run of 1000 bills is the priced customer's: 10,000 lines.
const QString kCustomer = QStringLiteral("C0000");
// The goods priced in one iteration.
constexpr int kAsked = 50;

// Gives the same six-digit key that fill builds in SQL, so the two must change together: 17
// becomes 1000017 and then 000017. SQL substr counts from 1 and mid from 0, hence the 2 there and
// the 1 here. The width holds up to 999999.
QString matIdOf(int n)
{
    return QString::number(1000000 + n).mid(1);
}

void fill(DbSession& s)
{
    DbScope scope(&s);
    DbTransaction tx;
    // Goods 1 to 1000 fall into 100 styles by n % 100, so K17 holds goods 17, 117 and so on up to
    // 917, ten in all.
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO MMF (MatID, Code, KeyMatID, KCode, Name, Model, QuotePrice, RetailPrice) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT substr(CAST(1000000 + n AS TEXT), 2), 'G' || n, substr(CAST(1000000 + n AS TEXT), 2), "
                   "'K' || (n % %1), '货品' || n, '红', 200, 180 FROM g")
                   .arg(kStyles),
               {kGoods});
    // Counting starts at 0 so that the first customer is C0000, the one priced; the last is C0099.
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO Customer (CustomerID, Name, DisCount) "
                   "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT 'C' || substr(CAST(10000 + n AS TEXT), 2), '客户' || n, 90 FROM g"),
               {kCustomers - 1});
    // One line per bill, of goods n % 1000; each run of 1000 bills is one
    // customer's, every seventh bill void.
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State, FillDate, EditDate, OutKind) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT 'X' || substr(CAST(10000000 + n AS TEXT), 2), '101', "
                   "'C' || substr(CAST(10000 + (n / 1000) % %1 AS TEXT), 2), "
                   "CASE WHEN n % 7 = 0 THEN '已作废' ELSE '已审核' END, '2026-01-01', "
                   "'2026-01-01 10:00:' || substr(CAST(100 + n % 60 AS TEXT), 2), '出货' FROM g")
                   .arg(kCustomers),
               {kLines});
    // Line n repeats the number of bill n, so each line finds its header. Bill 200016, for
    // example, belongs to C0000 because 200016 / 1000 % 100 is 0, and sells goods 17 at 100 + 16 =
    // 116 with a discount of 80 + 16 = 96.
    ExecuteSQL(QStringLiteral(
                   "INSERT INTO MatOutList (MatIOID, MatID, Model, LocateID, Qty, Size1, Price, Discount, Total) "
                   "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                   "SELECT 'X' || substr(CAST(10000000 + n AS TEXT), 2), substr(CAST(1000001 + n % %1 AS TEXT), 2), "
                   "'红', '101', 1, 1, 100 + n % 50, 80 + n % 20, 100 + n % 50 FROM g")
                   .arg(kGoods),
               {kLines});
    // The raw floor copies the path taken with this option at 1; with another value the two sides
    // would no longer do the same work.
    ExecuteSQL(QStringLiteral("UPDATE SoftUserMsg SET SalePriceOrder = 1 WHERE SoftUserID = '000'"));
    tx.commit();
    // Run after the load, so that the planner's statistics describe the million lines and not
    // empty tables.
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

void runRaw(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = OpenPassedOn(sql, params);
    // The width is taken from the result, so one reader serves statements with different columns.
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c).toString());
}

// The statements a preferred last sale runs: the option, then the newest
// line of the style.
void rawLastSale(const QString& column, const QString& matId)
{
    runRaw(QStringLiteral("SELECT SalePriceOrder FROM SoftUserMsg WHERE SoftUserID = ?"), {QStringLiteral("000")});
    // The style is matched, not the goods, so the line found for goods 17 may have sold goods 117.
    // COALESCE keeps bills whose State is null, which a bare <> would drop, and l.ID settles ties
    // in EditDate, which has only sixty distinct values here. The column is spliced in because a
    // name cannot be bound as a parameter.
    runRaw(QStringLiteral("SELECT l.%1 FROM MatOut h JOIN MatOutList l ON l.MatIOID = h.MatIOID "
                          "JOIN MMF m ON m.MatID = l.MatID WHERE h.CustomerID = ? "
                          "AND m.KCode = (SELECT g.KCode FROM MMF g WHERE g.MatID = ?) "
                          "AND COALESCE(h.State, '') <> ? ORDER BY h.EditDate DESC, l.ID DESC%2")
               .arg(column, RequireSession().dialect().limit(1)),
           {kCustomer, matId, QStringLiteral("已作废")});
}

void pricing(benchmark::State& state, DbSession* s, bool discount)
{
    DbScope scope(s);
    gSettings.OptSalePriceType = QStringLiteral("PRICE2");
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        Money sum;
        // Asks for goods 17, 34 and so on up to 850. As 17 and 100 share no factor, the fifty
        // goods belong to fifty different styles.
        const double work = timed([&] {
            for (int i = 1; i <= kAsked; ++i)
                sum += discount ? OutBillData::CustomerSaleDiscount(kCustomer, matIdOf(i * 17))
                                : CustomerSalePrice(kCustomer, matIdOf(i * 17));
        });
        // Stored prices run from 100 to 149 and discounts from 80 to 99, so a zero sum means no
        // last sale was used. SkipWithError does not leave the loop, hence the break.
        if (sum.isZero()) {
            state.SkipWithError("no last sale was found");
            break;
        }
        const double floor = timed([&] {
            for (int i = 1; i <= kAsked; ++i)
                rawLastSale(discount ? QStringLiteral("Discount") : QStringLiteral("Price"), matIdOf(i * 17));
        });
        report(state, work, floor, sumCase, sumFloor);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        // The inner lambda copies the session pointer, because the benchmark runs after this
        // callback has returned and its parameter is gone.
        benchmark::RegisterBenchmark((name + "/CustomerSalePrice").c_str(),
                                     [s](benchmark::State& st) { pricing(st, s, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((name + "/CustomerSaleDiscount").c_str(),
                                     [s](benchmark::State& st) { pricing(st, s, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    });
}
