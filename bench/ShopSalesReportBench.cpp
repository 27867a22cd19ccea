// The three shop sales reports over 1,000,000 POS lines (100,000 bills of
// ten lines with two payment rows each, 50,000 goods in 20 categories, 20
// shops, 2,000 members and walk-in sales, a year of days), on both engines.
// Each report runs over one month of every shop: the query run, its first
// screen painted and its footer totals; beside it in the same run its
// statement run raw and read to the end ("floor_ms", "ratio" = case / floor;
// the goal is a ratio of at most 3).

#include "BenchDb.h"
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

constexpr int kBills = 100000;
constexpr int kLinesPerBill = 10;
constexpr int kGoods = 50000;
constexpr int kSeries = 20;
constexpr int kLocates = 20;
constexpr int kCustomers = 2000;
constexpr int kDays = 365;

void fill(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    const Series n{pg};
    const QString day = pg ? QStringLiteral("DATE '2026-01-01' + (%1)")
                           : QStringLiteral("date('2026-01-01', '+' || (%1) || ' days') || ' 00:00:00'");
    auto run = [&q](const QString& sql) {
        if (!q.exec(sql))
            qFatal("fill: %s", qPrintable(q.lastError().text()));
    };
    run(n.with(kLocates) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT 'L' || %1, '2' || %1, "
                                          "'门店' || g FROM %2")
                               .arg(n.pad(QStringLiteral("g"), 3), n.from(kLocates)));
    run(n.with(kSeries) + QStringLiteral("INSERT INTO Series (SeriesID, TreeID, Name) SELECT 'S' || g, '1' || %1, "
                                         "'分类' || g FROM %2")
                              .arg(n.pad(QStringLiteral("g"), 3), n.from(kSeries)));
    run(n.with(kCustomers) + QStringLiteral("INSERT INTO Customer (CustomerID, Name, VipNumber, ISVIP) SELECT 'C' || %1, "
                                            "'会员' || g, 'V' || g, '√' FROM %2")
                                 .arg(n.pad(QStringLiteral("g"), 5), n.from(kCustomers)));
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
    run(n.with(kBills) + QStringLiteral("INSERT INTO MatOutPayType (MatIOID, PayTypeID, Total) SELECT 'POS' || %1, "
                                        "'找赎', 20 FROM %2")
                             .arg(n.pad(QStringLiteral("g"), 6), n.from(kBills)));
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
    gLogin.VisibleLocatesSql = SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"));
}

// The statement read to its end.
double rawRun(const SqlCondition& statement)
{
    return timed([&] {
        QSqlQuery q = OpenPassedOn(statement.sql, statement.params);
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    });
}

// A report over March 2026 of every shop: the run, its first screen and its footer.
template <class W>
void reportCase(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    logIn();
    W w;
    w.resize(1200, 700);
    w.Create();
    w.show();
    w.dtBeginDate->setDate(QDate(2026, 3, 1));
    w.dtEndDate->setDate(QDate(2026, 3, 31));
    QApplication::processEvents();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const double list = timed([&] {
            w.RefreshList();
            w.DBGrdData->view()->viewport()->repaint();
            benchmark::DoNotOptimize(w.GetFooterValue(QStringLiteral("Total")));
        });
        const double floor = rawRun(w.FullSql);
        report(state, list, floor, sumCase, sumFloor);
    }
    w.qrydata->fetchAll();
    state.counters["rows"] = w.qrydata->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        const std::string lines = std::to_string(kBills * kLinesPerBill);
        const QList<QPair<std::string, void (*)(benchmark::State&, DbSession*)>> cases{
            {"MemberSales", reportCase<TfrmSaleReportShopVip>},
            {"GoodsProfit", reportCase<TfrmSaleDayReportProfitShop>},
            {"ShopTakings", reportCase<TfrmSaleReportShopDateEx>}};
        for (const auto& [label, run] : cases)
            benchmark::RegisterBenchmark((name + "/ShopSalesReport/" + label + "/" + lines).c_str(),
                                         [s, run](benchmark::State& st) { run(st, s); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    });
}
