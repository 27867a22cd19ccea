// Scanning 200 barcodes into the POS sales bill window for a member, on both
// engines: each scan finds the goods, fills the line, prices it by the
// shop's promotions and the member's last price (100,000 POS bills of the
// member and 2,000 approved promotion plans stored), reads the stock of the
// warehouse and its bins, opens the next line and runs the events, as a live
// window does (its repaint). Floor: the goods read, the stock sum and the two
// price look-ups alone and the line painted in one row of a plain table, 200
// times; "line_ms" is a scan's mean time.

#include "BenchDb.h"
#include "BillLookups.h"
#include "CachedTableModel.h"
#include "CustomerPricing.h"
#include "DataGrid.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "ZEdit.h"
#include "fOutBillPos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QSqlQuery>
#include <QTableView>

using namespace BenchDb;

namespace {

constexpr int kGoods = 5000;
constexpr int kBills = 100000;
constexpr int kPlans = 2000;
constexpr int kScans = 200;

// Six digits with leading zeros, so 26 becomes 000026. The bill lines in fill() build the same
// form in SQL with a width of 6; if only one of them changed, the stored prices would match no
// goods.
QString goodsId(int g)
{
    return QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0'));
}

void fill(DbSession& s)
{
    DbScope scope(&s);
    gSettings.OptSizeWidth = 5;
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('101001', '101001', '一部'), ('102', '102', '二店')");
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, ISVip, Discount) VALUES ('V01', '会员', '√', 90)");
    ExecuteSQL("UPDATE SoftUserMsg SET SalePriceOrder = 1 WHERE SoftUserID = '000'");
    SqlStatement goods(QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, KeyMatID, Name, Model, CostPrice, "
                                      "QuotePrice, RetailPrice) VALUES (?, ?, ?, ?, ?, '红', 40, 99, 120)"));
    SqlStatement sizes(QStringLiteral("INSERT INTO mmfsize (MatID, Size1, Size2, Size3) VALUES (?, 1, 1, 1)"));
    SqlStatement stock(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Qty, Size3) VALUES (?, ?, '红', ?, ?)"));
    SqlStatement plan(QStringLiteral("INSERT INTO SalePromotion (POID, State, BeginDate, EndDate) VALUES (?, ?, ?, ?)"));
    SqlStatement planLine(QStringLiteral("INSERT INTO SalePromotionList (POID, MatID, Price) VALUES (?, ?, ?)"));
    SqlStatement planShop(QStringLiteral("INSERT INTO LocateSP (POID, LocateID) VALUES (?, ?)"));
    DbTransaction tx;
    for (int g = 1; g <= kGoods; ++g) {
        const QString id = goodsId(g);
        goods.exec({id, QLatin1Char('K') + id, QLatin1Char('S') + QString::number(g / 4), id, QStringLiteral("货品%1").arg(g)});
        sizes.exec({id});
        for (const char* l : {"101", "101001", "102"})
            stock.exec({id, QString::fromLatin1(l), g % 13, g % 5});
    }
    // Plans of every other goods at the shop; one in four no longer runs or is not approved.
    const QDateTime now = QDateTime::currentDateTime();
    // Three plans in four run, from 30 days ago to 30 days ahead. Plan 4 is approved but ended 31
    // days ago; plan 8 is not approved and has ended too.
    for (int p = 1; p <= kPlans; ++p) {
        const QString poid = QStringLiteral("SP%1").arg(p, 5, 10, QLatin1Char('0'));
        const bool running = p % 4 != 0;
        plan.exec({poid, p % 8 == 0 ? QStringLiteral("未审核") : QStringLiteral("已审核"),
                   running ? now.addDays(-30) : now.addDays(-60), running ? now.addDays(30) : now.addDays(-31)});
        // The goods number is 1 plus an even number, thus odd: plan 1 takes goods 5 and 7 at a
        // price of 51. Plan 1250 wraps round to goods 1, so 1,500 goods end up on two plans.
        for (int k = 0; k < 2; ++k)
            planLine.exec({poid, goodsId(1 + ((p * 2 + k) * 2) % kGoods), 50 + p % 40});
        planShop.exec({poid, QStringLiteral("101")});
    }
    tx.commit();
    // The member's earlier POS bills, a line each.
    QSqlQuery q(s.db());
    if (s.isPostgres()) {
        q.exec(QStringLiteral("INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State, IsPos, EditDate) "
                              "SELECT 'A' || lpad(g::text, 7, '0'), '101', 'V01', '已入帐', '√', "
                              "TIMESTAMP '2025-01-01' + g * INTERVAL '1 minute' FROM generate_series(1, %1) g").arg(kBills));
        // Goods repeat every 5,000 bills, which gives each of them 20 bills. As 5,000 is a
        // multiple of 20, a goods has the same price in all its bills: goods 26 has 80 + 25 % 20 =
        // 85. The blank after the percent sign keeps arg() from taking "% 20" for a place marker.
        q.exec(QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, Model, LocateID, Qty, Size1, Price, Total) "
                              "SELECT 'A' || lpad(g::text, 7, '0'), lpad((1 + g % %1)::text, 6, '0'), '红', '101', "
                              "1, 1, 80 + g % 20, 80 + g % 20 FROM generate_series(1, %2) g").arg(kGoods).arg(kBills));
    } else {
        // SQLite counts with the recursive s. A negative start makes substr take the last seven
        // characters, so 42 gives 0000042, the same number lpad makes in the other branch.
        q.exec(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                              "INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State, IsPos, EditDate) "
                              "SELECT 'A' || substr('0000000' || g, -7, 7), '101', 'V01', '已入帐', '√', "
                              "datetime('2025-01-01', '+' || g || ' minutes') FROM s").arg(kBills));
        // Here %1 is the bill count and %2 the goods count, the reverse of the PostgreSQL branch,
        // because s stands first in the text.
        q.exec(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                              "INSERT INTO MatOutList (MatIOID, MatID, Model, LocateID, Qty, Size1, Price, Total) "
                              "SELECT 'A' || substr('0000000' || g, -7, 7), substr('000000' || (1 + g % %2), -6, 6), "
                              "'红', '101', 1, 1, 80 + g % 20, 80 + g % 20 FROM s").arg(kBills).arg(kGoods));
    }
    // Gives the planner figures on the rows just loaded; without them it could plan the look-ups
    // as if the tables were still small.
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// Steps of 25 take goods 1, 26, 51 and so on up to 4976; 200 scans by 25 make just 5,000, so no
// goods comes twice in a sale. Odd and even numbers alternate, so 100 of the scanned goods have a
// plan line and 100 have none.
int scannedGoods(int i)
{
    return 1 + (i * 25) % kGoods;
}

// Scan 1 gives K00002603: the goods code, then two digits for the size, the length that scan()
// sets in OptBarSize.
QString scanned(int i)
{
    return QLatin1Char('K') + goodsId(scannedGoods(i)) + QStringLiteral("03");
}

// Runs sale after sale in one window. Only the scans add to the case's time; the plain painting
// and the look-ups are timed apart as its floor, and clearing the list is not timed.
void scan(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gSettings.OptSizeWidth = 5;
    gSettings.OptBarSize = 2;
    gSettings.OptAllowcostSale = true;
    gSettings.OptSalePriceType = QStringLiteral("PRICE");
    gLogin.CurrentUserName = QStringLiteral("李四");
    gLogin.HomeLocateId = gLogin.CurrentLocateId = QStringLiteral("101");
    QString told;
    // Answers OK at once so that no message waits for a click, and keeps the last text for the
    // error below.
    SetMsgBoxPresenter([&told](const MsgBoxRequest& r) {
        told = r.text;
        return int(IDOK);
    });
    TfrmOutBillPos w;
    w.show();
    w.edtLocateID->setText(QStringLiteral("101"));
    w.edtCustomerID->setText(QStringLiteral("V01"));
    w.chkBarCode->setChecked(true);
    QApplication::processEvents();
    PlainLine plain(w.dbgrdData->view());
    double sumCase = 0, sumFloor = 0;
    int promoted = 0;
    for (auto _ : state) {
        // Each pass starts from an empty list, and the events of the clearing run here so that the
        // first scan does not pay for them.
        w.qryList->removeAllRows();
        QApplication::processEvents();
        // As a live window: each scan, then the events run (its repaint).
        double lines = 0, painted = 0;
        for (int i = 0; i < kScans; ++i) {
            lines += timed([&] {
                w.AppendEmptyRow();
                const int row = w.qryList->rowCount() - 1;
                w.SetCurrent(row, QStringLiteral("Code"));
                w.qryList->setValue(row, QStringLiteral("Code"), scanned(i));
                QApplication::processEvents();
            });
            painted += plain.paint(w.dbgrdData->model(), w.qryList->rowCount() - 1);
        }
        promoted = 0;
        for (int row = 0; row < w.qryList->rowCount(); ++row)
            promoted += w.qryList->value(row, QStringLiteral("Des")).toString() == QStringLiteral("特价");
        // Scans that were turned down would leave fewer rows and a time that means nothing.
        // SkipWithError does not leave the loop by itself, hence the break.
        if (w.qryList->rowCount() < kScans) {
            const std::string why = "the scans did not fill their lines: " + told.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        const double floor = timed([&] {
            const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            for (int i = 0; i < kScans; ++i) {
                const QString id = goodsId(scannedGoods(i));
                const QString code = QLatin1Char('K') + id;
                benchmark::DoNotOptimize(SQLFirstValue(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ?"), {code}));
                benchmark::DoNotOptimize(SumStockColumn(id, QString(), QString(), QStringLiteral("101"),
                                                        QStringLiteral("Qty")));
                // The member's price is asked for only when no promotion is found, so a promoted
                // goods costs one look-up less.
                Money price;
                if (!GetPromotionPrice(QStringLiteral("101"), code, at, price))
                    price = CustomerSalePrice(QStringLiteral("V01"), id);
                benchmark::DoNotOptimize(price);
            }
        });
        report(state, lines, floor + painted, sumCase, sumFloor);
        // report() has to run first, as it is what fills sumCase. Seconds become milliseconds a
        // scan, and the library divides by the passes: 4 s over two passes give 20, then 10 ms.
        state.counters["line_ms"] = benchmark::Counter(sumCase * 1000 / kScans, benchmark::Counter::kAvgIterations);
    }
    state.counters["lines"] = w.qryList->rowCount();
    state.counters["promoted"] = promoted;
    w.Modified = false;
}

} // namespace

int main(int argc, char** argv)
{
    // The tables are filled on registering, before the case runs. UseManualTime makes the library
    // go by the time handed to it instead of its own clock, which would count the floor as well.
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/PosBillScan200").c_str(), [s](benchmark::State& st) { scan(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
