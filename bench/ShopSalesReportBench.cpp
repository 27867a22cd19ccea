// The three shop sales reports over 1,000,000 POS lines (100,000 bills of
// ten lines with two payment rows each, 50,000 goods in 20 categories, 20
// shops, 2,000 members and walk-in sales, a year of days), on both engines.
// Each report runs over one month of every shop: the query run, its first
// screen painted and its footer totals; beside it in the same run its floor
// ("floor_ms", "ratio" = case / floor; the goal is a ratio of at most 3): the
// same rows written by hand as one aggregate over the month's lines (the
// takings: the lines and the payments each summed once per bill, then per
// date), with the same joins and filters, read to the end. The report's own
// statement is no floor: what it does beyond one aggregate is what is timed.

#include "BenchDb.h"
#include "BillSql.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "fSaleDayReportProfitShop.h"
#include "fSaleReportShopDateEx.h"
#include "fSaleReportShopVip.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlError>
#include <QTableView>

using namespace BenchDb;

namespace {

// The bills and the lines per bill multiply to the million lines; fill computes keys from these
// constants, so a larger count may also need wider padding there.
constexpr int kBills = 100000;
constexpr int kLinesPerBill = 10;
constexpr int kGoods = 50000;
constexpr int kSeries = 20;
constexpr int kLocates = 20;
constexpr int kCustomers = 2000;
constexpr int kDays = 365;

// Fills the tables with one INSERT ... SELECT each over a counter g, so the rows are computed by
// the database. The keys in different statements are worked out from g by matching formulas;
// changing one without the other breaks the joins.
void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    const Series n{pg};
    // The engines store the date differently: PostgreSQL gets a real date, the other one text
    // ending in 00:00:00. An offset of 59 is 1 March 2026 on both.
    const QString day = pg ? QStringLiteral("DATE '2026-01-01' + (%1)")
                           : QStringLiteral("date('2026-01-01', '+' || (%1) || ' days') || ' 00:00:00'");
    // A failed statement ends the program, since times over partly filled tables would mean
    // nothing.
    auto run = [&q](const QString& sql) {
        if (!q.exec(sql))
            qFatal("fill: %s", qPrintable(q.lastError().text()));
    };
    run(n.with(kLocates) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT 'L' || %1, '2' || %1, "
                                          "'门店' || g FROM %2")
                               .arg(n.pad(QStringLiteral("g"), 3), n.from(kLocates)));
    // The category id is not padded, because the goods below build theirs the same way, as 'S' and
    // g % 20 + 1.
    run(n.with(kSeries) + QStringLiteral("INSERT INTO Series (SeriesID, TreeID, Name) SELECT 'S' || g, '1' || %1, "
                                         "'分类' || g FROM %2")
                              .arg(n.pad(QStringLiteral("g"), 3), n.from(kSeries)));
    run(n.with(kCustomers) + QStringLiteral("INSERT INTO Customer (CustomerID, Name, VipNumber, ISVIP) SELECT 'C' || %1, "
                                            "'会员' || g, 'V' || g, '√' FROM %2")
                                 .arg(n.pad(QStringLiteral("g"), 5), n.from(kCustomers)));
    // The integer division g / 5 lets five goods share a KCode: 5 to 9 all get K1.
    run(n.with(kGoods) + QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, KeyMatID, Name, BarCode, PYDM, SeriesID, "
                                        "QuotePrice, RetailPrice) SELECT 'G' || g, 'C' || %1, 'K' || (g / 5), 'G' || g, "
                                        "'货品' || g, '69' || %1, 'HP' || g, 'S' || (g % %2 + 1), 120, 100 FROM %3")
                             .arg(n.pad(QStringLiteral("g"), 6))
                             .arg(kSeries)
                             .arg(n.from(kGoods)));
    // Every fourth bill to the walk-in customer.
    run(n.with(kBills) +
        QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, CustomerID, FillDate, State, IsPos) SELECT 'POS' || %1, "
                       "'L' || %2, CASE WHEN g % 4 = 0 THEN '000' ELSE 'C' || %3 END, %4, '已入帐', '√' FROM %5")
            .arg(n.pad(QStringLiteral("g"), 6), n.pad(QStringLiteral("g % %1 + 1").arg(kLocates), 3),
                 n.pad(QStringLiteral("g % %1 + 1").arg(kCustomers), 5), day.arg(QStringLiteral("g % %1").arg(kDays)),
                 n.from(kBills)));
    run(n.with(kBills * kLinesPerBill) +
        QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Model, Qty, Size1, Price, Total, CostPrice, "
                       "CostTotal, QuoteTotal) SELECT 'POS' || %1, 'G' || ((g * 7) % %2 + 1), 'L' || %3, '黑', "
                       "g % 3 + 1, g % 3 + 1, 90, (g % 3 + 1) * 90, 60, (g % 3 + 1) * 60, (g % 3 + 1) * 120 FROM %4")
            .arg(n.pad(QStringLiteral("(g - 1) / %1 + 1").arg(kLinesPerBill), 6))
            .arg(kGoods)
            .arg(n.pad(QStringLiteral("((g - 1) / %1 + 1) % %2 + 1").arg(kLinesPerBill).arg(kLocates), 3))
            .arg(n.from(kBills * kLinesPerBill)));
    // Paid in cash, by card or with a voucher, with change.
    run(n.with(kBills) +
        QStringLiteral("INSERT INTO MatOutPayType (MatIOID, PayTypeID, Total) SELECT 'POS' || %1, "
                       "CASE g % 3 WHEN 0 THEN '现金' WHEN 1 THEN '储值卡' ELSE '现金券' END, 2000 FROM %2")
            .arg(n.pad(QStringLiteral("g"), 6), n.from(kBills)));
    // A second payment row per bill, so a join of lines with payments would multiply rows;
    // takingsFloor has to cope with that.
    run(n.with(kBills) + QStringLiteral("INSERT INTO MatOutPayType (MatIOID, PayTypeID, Total) SELECT 'POS' || %1, "
                                        "'找赎', 20 FROM %2")
                             .arg(n.pad(QStringLiteral("g"), 6), n.from(kBills)));
    // Gives PostgreSQL's planner statistics on the freshly loaded tables, so its plans do not rest
    // on guesses about their size.
    if (pg)
        for (const char* t : {"MatOut", "MatOutList", "MatOutPayType", "MMF", "Series", "Locate", "Customer"})
            run(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(t)));
}

void logIn()
{
    gSettings.OptSizeWidth = 10;
    gSettings.OptConsumePoint = true;
    gSettings.OptConsumeUnit = Money::fromInt(10);
    gLogin.IsSuperUser = true;
    gLogin.CurrentUserId = QStringLiteral("bench");
    gLogin.CurrentUserName = QStringLiteral("bench");
    // Lets the user see every shop through the same subquery that monthBills uses, so the report
    // and its floor cover the same shops.
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"));
}

// March is the offsets 59 to 89 from 1 January, 31 of the 365 days, so about 8,500 bills and
// 85,000 lines fall into the range.
const QDate kBegin(2026, 3, 1);
const QDate kEnd(2026, 3, 31);

// The month's POS sales bills of the shops the user may see (o: MatOut).
SqlCondition monthBills()
{
    // The placeholders are positional: the two ticks come first, then the values of the range, in
    // the order of the text below.
    const SqlCondition range = BillSql::DateRange(QStringLiteral("o.FillDate"), kBegin, kEnd);
    const QString tick = QStringLiteral("√");
    return SqlCondition(QStringLiteral(" WHERE o.IsPos = ? AND (o.IsSupply IS NULL OR o.IsSupply <> ?) AND ") +
                            range.sql + QStringLiteral(" AND o.LocateID IN (SELECT LocateID FROM Locate)"),
                        QVariantList{tick, tick} + range.params);
}

const QString kLines = QStringLiteral(
    " FROM MatOut o JOIN MatOutList l ON l.MatIOID = o.MatIOID JOIN MMF m ON m.MatID = l.MatID");
// Ends in a placeholder of its own, so a statement that adds it must also bind a tick right after
// the values of monthBills.
const QString kSale = QStringLiteral(" AND (o.IsNotSale IS NULL OR o.IsNotSale <> ?)");

// Groups by the customer id alone; MAX picks the member's other columns, which are the same on all
// rows of the group. COUNT(*) counts lines, not bills. The last two values bound are the tick of
// kSale and the walk-in customer to leave out.
SqlCondition memberFloor()
{
    const SqlCondition bills = monthBills();
    return SqlCondition(QStringLiteral("SELECT o.CustomerID, MAX(c.Name), MAX(c.VipNumber), MAX(c.State), MAX(c.VIPGrade), "
                                       "MAX(c.IsInvalid), SUM(l.Total), SUM(l.Qty), COUNT(*)") +
                            kLines + QStringLiteral(" LEFT JOIN Customer c ON c.CustomerID = o.CustomerID") + bills.sql +
                            kSale + QStringLiteral(" AND o.CustomerID <> ? GROUP BY o.CustomerID ORDER BY o.CustomerID"),
                        bills.params + QVariantList{QStringLiteral("√"), QStringLiteral("000")});
}

SqlCondition profitFloor()
{
    const SqlCondition bills = monthBills();
    // Size1 to Size10, the same number of columns that logIn sets as the size width.
    QString sizes;
    for (int i = 1; i <= 10; ++i)
        sizes += QStringLiteral(", SUM(l.Size%1)").arg(i);
    return SqlCondition(QStringLiteral("SELECT m.MatID, MAX(l.LocateID), MAX(s.Name), MAX(m.Code), MAX(m.KCode), MAX(m.PYDM), "
                                       "MAX(m.Name), MAX(m.Model), MAX(m.Model1), MAX(m.Unit), MAX(m.QuotePrice), "
                                       "MAX(m.RetailPrice), SUM(l.Qty), SUM(l.Total), SUM(l.QuoteTotal), SUM(l.CostTotal)") +
                            sizes + kLines + QStringLiteral(" JOIN Series s ON s.SeriesID = m.SeriesID") + bills.sql +
                            kSale + QStringLiteral(" GROUP BY m.MatID ORDER BY MAX(m.Code)"),
                        bills.params + QVariantList{QStringLiteral("√")});
}

// Lines and payments are each summed per bill before they are joined. Joined directly, a bill of
// ten lines and two payments would give twenty rows, doubling its sales and counting its payments
// ten times.
SqlCondition takingsFloor(const QList<ShopSalesReportData::PayTypeColumn>& payTypes)
{
    const SqlCondition bills = monthBills();
    const SqlCondition range = BillSql::DateRange(QStringLiteral("o.FillDate"), kBegin, kEnd);
    // The voucher, card and change kinds, then one per pay type; the paid
    // total is the card's and every other pay type's.
    const QString card = QStringLiteral("储值卡");
    // The position in names is the number of the column: K0 voucher, K1 card, K2 change, and the
    // pay types from K3 on.
    QStringList names{QStringLiteral("现金券"), card, QStringLiteral("找赎")};
    QString paid = QStringLiteral("COALESCE(y.K1, 0)");
    // names.size() is the number the next name will get, so the sum must be extended before the
    // name is appended. The card is skipped in the sum because K1 already counts it.
    for (const auto& p : payTypes) {
        if (p.name != card)
            paid += QStringLiteral(" + COALESCE(y.K%1, 0)").arg(names.size());
        names << p.name;
    }
    paid = QStringLiteral("(%1)").arg(paid);
    QVariantList params;
    QString kinds, sums;
    // One value is bound per column, in the order in which the columns are written.
    for (int i = 0; i < names.size(); ++i) {
        kinds += QStringLiteral(", SUM(CASE WHEN p.PayTypeID = ? THEN p.Total ELSE 0 END) AS K%1").arg(i);
        // A bill without payment rows has NULL here from the left join; COALESCE makes it 0.
        sums += QStringLiteral(", SUM(COALESCE(y.K%1, 0))").arg(i);
        params << names[i];
    }
    // True when the voucher is worth more than the bill. The filled data reaches this: ten lines
    // come to 1,710, 1,800 or 1,890, below the voucher of 2,000.
    const QString voucherOver = QStringLiteral("COALESCE(y.K0, 0) <> 0 AND COALESCE(y.K0, 0) > x.T");
    // The values are bound in the order of the text: the bills of the inner query x, then the pay
    // type names and the date range of y.
    return SqlCondition(
        QStringLiteral("SELECT x.D, SUM(x.Q), SUM(x.T), SUM(x.QT - x.T)") + sums +
            QStringLiteral(", SUM(CASE WHEN %1 THEN %2 - y.K0 ELSE COALESCE(y.K2, 0) END)"
                           ", SUM(CASE WHEN %1 THEN y.K0 - x.T ELSE 0 END)"
                           ", SUM(CASE WHEN COALESCE(y.K0, 0) >= %2 THEN y.K0 ELSE %2 - COALESCE(y.K2, 0) END)")
                .arg(voucherOver, paid) +
            QStringLiteral(" FROM (SELECT o.MatIOID AS MatIOID, MAX(o.FillDate) AS D, SUM(l.Qty) AS Q, SUM(l.Total) AS T, "
                           "SUM(l.Qty * m.QuotePrice) AS QT") +
            kLines + bills.sql + QStringLiteral(" GROUP BY o.MatIOID) x LEFT JOIN (SELECT p.MatIOID AS MatIOID") + kinds +
            QStringLiteral(" FROM MatOutPayType p JOIN MatOut o ON o.MatIOID = p.MatIOID WHERE ") + range.sql +
            QStringLiteral(" GROUP BY p.MatIOID) y ON y.MatIOID = x.MatIOID GROUP BY x.D ORDER BY x.D"),
        bills.params + params + range.params);
}

// The statement read to its end; rows receives how many rows came.
double rawRun(const SqlCondition& statement, int& rows)
{
    // Reads every value of every row, so the floor also pays for fetching; DoNotOptimize keeps the
    // compiler from dropping the reads.
    return timed([&] {
        rows = 0;
        QSqlQuery q = OpenPassedOn(statement.sql, statement.params);
        const int columns = q.record().count();
        while (q.next()) {
            ++rows;
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
        }
    });
}

// A report over March 2026 of every shop: the run, its first screen and its footer.
template <class W>
void reportCase(benchmark::State& state, DbSession* s, const std::function<SqlCondition()>& floorStatement)
{
    DbScope scope(s);
    logIn();
    // The window is built and shown once, outside the timing, and the iterations share it.
    W w;
    w.resize(1200, 700);
    w.Create();
    w.show();
    w.dtBeginDate->setDate(kBegin);
    w.dtEndDate->setDate(kEnd);
    // Works off the events that showing the window and setting the dates left behind, so they do
    // not fall into the first timing.
    QApplication::processEvents();
    double sumCase = 0, sumFloor = 0;
    int floorRows = 0;
    for (auto _ : state) {
        // repaint paints at once, where update would merely queue it for after the timing.
        const double list = timed([&] {
            w.RefreshList();
            w.DBGrdData->view()->viewport()->repaint();
            benchmark::DoNotOptimize(w.GetFooterValue(QStringLiteral("Total")));
        });
        // Run right after the case in each iteration, so both meet the same load. The statement is
        // built before rawRun starts its clock.
        const double floor = rawRun(floorStatement(), floorRows);
        report(state, list, floor, sumCase, sumFloor);
    }
    // The list may hold only the rows fetched so far, so the rest are read before counting; this
    // comes after the loop and is not timed.
    w.qrydata->fetchAll();
    state.counters["rows"] = w.qrydata->rowCount();
    // The floor reads the same rows.
    if (floorRows != w.qrydata->rowCount())
        state.SkipWithError("the floor read other rows than the report");
}

} // namespace

int main(int argc, char** argv)
{
    // Called with a session and the name of its engine; the data is filled before the cases on
    // that engine are registered.
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        const std::string lines = std::to_string(kBills * kLinesPerBill);
        using Case = void (*)(benchmark::State&, DbSession*, const std::function<SqlCondition()>&);
        // The function pointer type lets three instances of the template, one per window class,
        // share a list. The takings floor asks for the pay types only when it is called, inside
        // reportCase, where the session is in scope.
        const QList<std::tuple<std::string, Case, std::function<SqlCondition()>>> cases{
            {"MemberSales", reportCase<TfrmSaleReportShopVip>, memberFloor},
            {"GoodsProfit", reportCase<TfrmSaleDayReportProfitShop>, profitFloor},
            {"ShopTakings", reportCase<TfrmSaleReportShopDateEx>,
             [] { return takingsFloor(ShopSalesReportData::PayTypes()); }}};
        // The lambda copies run and floor because the benchmarks run after this list is gone.
        // Manual time is needed since each iteration also runs the floor, which must not count
        // towards the case.
        for (const auto& [label, run, floor] : cases)
            benchmark::RegisterBenchmark((name + "/ShopSalesReport/" + label + "/" + lines).c_str(),
                                         [s, run, floor](benchmark::State& st) { run(st, s, floor); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    });
}
