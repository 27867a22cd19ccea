// The stock list's footer totals filtered by one warehouse, on both engines,
// as the goods grow: 20,000, 200,000 and 1,000,000 goods, each in 5
// warehouses. The case: the row count and the sums of quantity, retail and
// tag amounts of the list of one warehouse (SqlListModel::totals; the list
// hides rows holding nothing); floor: the raw COUNT/SUM of the same rows,
// straight off the stock and goods tables.
// The goal is a ratio of at most 3 at every size (the totals grow with the
// rows, not faster). The largest size takes minutes to generate: filter it
// out with --benchmark_filter when short of time.

#include "BenchDb.h"
#include "DataGrid.h"
#include "Globals.h"
#include "SqlListModel.h"
#include "StockListWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <map>

using namespace BenchDb;

namespace {

constexpr int kLocates = 5;
std::map<DbSession*, int> gGoods; // goods in each engine so far

void growTo(DbSession& s, int goods)
{
    DbScope scope(&s);
    int& have = gGoods[&s];
    if (have >= goods)
        return;
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    const Series n{pg};
    if (have == 0)
        q.exec(n.with(kLocates) + QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) SELECT 'L' || %1, "
                                                 "'2' || %1, '仓库' || g FROM %2")
                                      .arg(n.pad(QStringLiteral("g"), 3), n.from(kLocates)));
    // Goods have+1 .. goods, numbered g - have in the series.
    const QString g = QStringLiteral("(g + %1)").arg(have);
    if (!q.exec(n.with(goods - have) +
                QStringLiteral("INSERT INTO MMF (MatID, Code, KeyMatID, Name, BarCode, PYDM, RetailPrice, QuotePrice) "
                               "SELECT 'G' || %1, 'C' || %2, 'G' || %1, '货品' || %1, '69' || %2, 'HP' || %1, "
                               "15 + %1 % 7, 20 + %1 % 11 FROM %3")
                    .arg(g, n.pad(g, 7), n.from(goods - have))))
        qFatal("goods: %s", qPrintable(q.lastError().text()));
    // Each goods in every warehouse; every 13th row holds nothing.
    const int rows = (goods - have) * kLocates;
    const QString r = QStringLiteral("(g + %1)").arg(qint64(have) * kLocates);
    if (!q.exec(n.with(rows) +
                QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Model3, Qty, Size1, Size2, CostPrice, PackQty) "
                               "SELECT 'G' || ((%1 - 1) / %2 + 1), 'L' || %3, '黑', '2332', %1 % 13, %1 % 13, 0, 8, 0 "
                               "FROM %4")
                    .arg(r)
                    .arg(kLocates)
                    .arg(n.pad(QStringLiteral("(%1 - 1) % %2 + 1").arg(r).arg(kLocates), 3), n.from(rows))))
        qFatal("stock: %s", qPrintable(q.lastError().text()));
    // As autovacuum leaves the tables a while after a bulk load.
    q.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    have = goods;
}

void footerTotals(benchmark::State& state, DbSession* s, int goods)
{
    growTo(*s, goods);
    DbScope scope(s);
    auto w = openStockList();
    w->edtLocate->setText(QStringLiteral("L003"));
    w->RefreshList();
    footerTotalsBesideRaw(
        state, *w,
        QStringLiteral("SELECT COUNT(*), SUM(Stock.Qty), SUM(MMF.RetailPrice * Stock.Qty), SUM(MMF.QuotePrice * Stock.Qty) "
                       "FROM Stock JOIN MMF ON MMF.MatID = Stock.MatID WHERE Stock.LocateID = ? AND Stock.Qty <> 0"),
        {QStringLiteral("L003")});
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        for (int goods : {20000, 200000, 1000000})
            benchmark::RegisterBenchmark((name + "/StockList/FooterTotals/ByLocate/" + std::to_string(goods)).c_str(),
                                         [s, goods](benchmark::State& st) { footerTotals(st, s, goods); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    });
}
