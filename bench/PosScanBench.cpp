// A barcode scanned at the cashier, on both engines: 200,000 goods with as
// many barcode aliases and 1,000,000 stock rows (five warehouses each, the
// shop with one sub-warehouse); 200 scans onto one sale. Each scan reads the
// alias, completes the code, splits the barcode, reads the goods and the
// shop's stock of the size, and adds the line and the totals; the median scan
// is reported. Floor: the same indexed look-ups (alias, barcode, goods, stock)
// and one line insert, run raw.
// PosWindowScan: the same aliases typed into the cashier window's code field
// and Enter pressed, the events run (its repaint), 200 lines a sale: the
// median scan, the first line's, the 10th's, the 100th's and the 200th's,
// and the slowest. Floor: the till's own look-up and line
// (PosBillDOSData::Scan) of the same aliases. PosWindowScan/MemberAndPlan:
// the same with a member on the sale (points and the gift they reach) and a
// value-gift promotion taken off the first lines. Each sale begins as the
// till clears for it (BeginSale, the floor's sale too), a moment before its
// first scan. The first line's floor is the till's look-up and line of an
// alias of its own after the same pause, as the first scan of a sale comes
// to a connection and a process that stood idle. The line where the grid
// first scrolls costs scroll_extra_ms more than the sale's median line;
// beside it plain_scroll_extra_ms, the same for a plain table of the grid's
// size filled a line at a time after the till's sales: what the toolkit
// itself spends on that line.
// PromotionPlans: the cashier's plan dialog opened over 10,000 plans in 1,000
// shops (three shops a plan, half of the plans running): both plan lists and
// the pane of the first reached plan. Floor: the two plan statements run raw.
// BM_PosStockLookup: the cashier's stock look-up of a code prefix over the
// same 1,000,000 stock rows (ten goods, fifty rows): the panel text read, the
// stock window's rows opened in the layout's columns and painted. Floor: the
// same statement run raw into a plain view of the grid's size; beside it the
// statement alone, every value read, and the window's whole first show.

#include "BenchDb.h"
#include "DbTrans.h"
#include "Globals.h"
#include "GoodsRules.h"
#include "PosBillDOSData.h"
#include "PosStockData.h"
#include "PrintBillData.h"
#include "Schema.h"
#include "SqlServices.h"
#include "DataGrid.h"
#include "fPosBillDOS.h"
#include "fPosStock.h"
#include "fSalePromotionQuery.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace BenchDb;

namespace {

constexpr int kGoods = 200000;
constexpr int kScans = 200;

void fill(DbSession& s)
{
    DbScope scope(&s);
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('101001', '101001', '一部'), ('102', '102', '二店'), "
               "('103', '103', '三店'), ('104', '104', '四店')");
    QSqlQuery q(s.db());
    // Goods G0000001.., barcode 69 + 11 digits, alias A + 7 digits standing
    // for the goods barcode with size 03.
    const bool pg = s.isPostgres();
    const QString series = pg ? QStringLiteral("generate_series(1, %1) g").arg(kGoods)
                              : QStringLiteral("s");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                  .arg(kGoods);
    auto pad = [pg](const char* expr, int width) {
        return pg ? QStringLiteral("lpad(%1::text, %2, '0')").arg(QString::fromLatin1(expr)).arg(width)
                  : QStringLiteral("substr('%1' || %2, -%3, %3)")
                        .arg(QString(width, QLatin1Char('0')), QString::fromLatin1(expr))
                        .arg(width);
    };
    auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            qFatal("fill: %s", qPrintable(q.lastError().text()));
    };
    run(with + QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, KeyMatID, Name, PYDM, BarCode, Model, Unit, "
                              "QuotePrice, RetailPrice) SELECT %1, 'G' || %1, 'G' || %1, %1, '款' || g, 'KS' || (g / 8), "
                              "'69' || %2, '红', '件', 199, 159 FROM %3")
                   .arg(pad("g", 7), pad("g", 11), series));
    run(with + QStringLiteral("INSERT INTO mmfbarcode (BarCode, NewBarCode) SELECT 'A' || %1, '69' || %2 || '03' "
                              "FROM %3")
                   .arg(pad("g", 7), pad("g", 11), series));
    for (const char* locate : {"101", "101001", "102", "103", "104"})
        run(with + QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty, Size3) SELECT %1, '%2', g % 7, g % 5 FROM %3")
                       .arg(pad("g", 7), QString::fromLatin1(locate), series));
    // A member with points and a discount, and gifts for points.
    ExecuteSQL(QStringLiteral("INSERT INTO Customer (CustomerID, Name, Tel, DisCount, ConsumeTotal) "
                              "VALUES ('V0001', '张三', '139', 95, 350)"));
    ExecuteSQL(QStringLiteral("INSERT INTO POS_Gift (GiftID, Name, ConsumeTotal) VALUES ('001', '雨伞', 100), "
                              "('002', '水杯', 300), ('003', '背包', 5000)"));
    // As autovacuum and the checkpointer leave the tables a while after a
    // bulk load: the first scans would otherwise pay for marking the fresh
    // rows visible and share the machine with the writing of the load.
    ExecuteSQL(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    if (pg)
        ExecuteSQL(QStringLiteral("CHECKPOINT"));
}

QString scanned(int i)
{
    return QStringLiteral("A%1").arg(1 + (i * 997) % kGoods, 7, 10, QLatin1Char('0'));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The barcode layout of the aliases: colour of 13, size of 2.
void scanSettings()
{
    gSettings.OptBarcodeID = false;
    gSettings.OptBarColorFix = false;
    gSettings.OptBarColor = 13;
    gSettings.OptBarSize = 2;
    gSettings.OptSizeRule = GoodsRules::kSizeBySerial;
    gSettings.OptSizeWidth = 15;
}

void scan(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    scanSettings();
    double sumCase = 0, sumFloor = 0;
    int lines = 0;
    for (auto _ : state) {
        PosSale sale;
        std::vector<double> program, raw;
        for (int i = 0; i < kScans; ++i) {
            program.push_back(timed([&] {
                PosBillDOSData::Scan(sale, scanned(i), Money::fromInt(1), QStringLiteral("101"));
                benchmark::DoNotOptimize(sale.Totals());
            }));
        }
        lines = int(sale.Lines.size());
        // The raw floor: the indexed reads of a scan and one line insert.
        ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS bench_line (Code TEXT, Qty NUMERIC, Total NUMERIC)"));
        for (int i = 0; i < kScans; ++i) {
            raw.push_back(timed([&] {
                const QString alias =
                    SQLFirstValue(QStringLiteral("SELECT NewBarCode FROM mmfbarcode WHERE BarCode = ?"), {scanned(i)});
                const QString barcode = alias.left(13);
                QStringList g{QString(), QString(), QString()};
                SQLFirstValues(QStringLiteral("SELECT MatID, Code, RetailPrice FROM MMF WHERE BarCode = ?"), {barcode}, g);
                benchmark::DoNotOptimize(SQLFirstValue(
                    QStringLiteral("SELECT SUM(Size3) FROM Stock WHERE MatID = ? AND LocateID IN ('101', '101001')"),
                    {g[0]}));
                ExecuteSQL(QStringLiteral("INSERT INTO bench_line (Code, Qty, Total) VALUES (?, 1, ?)"), {g[1], g[2]});
            }));
        }
        ExecuteSQL(QStringLiteral("DELETE FROM bench_line"));
        report(state, median(program), median(raw), sumCase, sumFloor);
    }
    state.counters["lines"] = lines;
}

constexpr int kSaleLines = 200;

// A plain table with the till grid's size, font and columns, emptied and
// filled a line at a time as a sale is, after the same pause: its median line
// and the line where it first scrolls.
struct PlainGridSale {
    double line = 0, scrollLine = 0;
};

PlainGridSale plainGridSale(QTableView& view, QStandardItemModel& model)
{
    model.setRowCount(0);
    QTest::qWait(50);
    std::vector<double> lines;
    double scrollLine = 0;
    for (int i = 0; i < kSaleLines; ++i) {
        const bool scrolled = view.verticalScrollBar()->maximum() > 0;
        lines.push_back(timed([&] {
            QList<QStandardItem*> row;
            for (int c = 0; c < model.columnCount(); ++c)
                row << new QStandardItem(QStringLiteral("G%1-%2").arg(i, 7, 10, QLatin1Char('0')).arg(c));
            model.appendRow(row);
            view.setCurrentIndex(model.index(i, 0));
            QApplication::processEvents();
        }));
        if (!scrolled && view.verticalScrollBar()->maximum() > 0)
            scrollLine = lines.back();
    }
    return {median(lines), scrollLine};
}

void windowScan(benchmark::State& state, DbSession* s, bool memberAndPlan)
{
    DbScope scope(s);
    scanSettings();
    gLogin.CurrentLocateId = QStringLiteral("101");
    gLogin.IsSuperUser = true;
    TfrmPosBillDOS window;
    window.show();
    QApplication::processEvents();
    gSettings.OptCustDiscount = memberAndPlan;
    gSettings.OptConsumePoint = true;
    gSettings.OptConsumeUnit = Money::fromInt(10);
    double sumCase = 0, sumFloor = 0;
    std::vector<double> firsts, tenths, hundredths, lasts, slowest, firstFloors, scrollExtras;
    int lines = 0, sale = 0;
    for (auto _ : state) {
        window.NewBill();
        if (memberAndPlan) {
            window.edtCustomerID->setText(QStringLiteral("V0001"));
            window.Sale().PromoKind = PosSale::kValueGift;
            window.Sale().PromoAmount = QStringLiteral("500");
            window.Sale().PromoAddMoney = QStringLiteral("0");
        }
        // The till clears after a payment and waits for the next customer:
        // the emptied grid is laid out before the first scan comes.
        QTest::qWait(50);
        {
            PosSale opening;
            PosBillDOSData::BeginSale(opening, QStringLiteral("101"));
            firstFloors.push_back(timed([&] {
                PosBillDOSData::Scan(opening, scanned(150000 + sale), Money::fromInt(1), QStringLiteral("101"));
                benchmark::DoNotOptimize(opening.Totals());
            }));
        }
        QTest::qWait(50);
        std::vector<double> program, raw;
        PosSale bare;
        PosBillDOSData::BeginSale(bare, QStringLiteral("101"));
        double scrollLine = 0;
        for (int i = 0; i < kSaleLines; ++i) {
            const QString alias = scanned(sale * kSaleLines + i);
            const bool scrolled = window.grdList->view()->verticalScrollBar()->maximum() > 0;
            program.push_back(timed([&] {
                QTest::keyClicks(window.edtMatCode, alias);
                QTest::keyClick(window.edtMatCode, Qt::Key_Return);
                QApplication::processEvents();
            }));
            if (!scrolled && window.grdList->view()->verticalScrollBar()->maximum() > 0)
                scrollLine = program.back();
            raw.push_back(timed([&] {
                PosBillDOSData::Scan(bare, alias, Money::fromInt(1), QStringLiteral("101"));
                benchmark::DoNotOptimize(bare.Totals());
            }));
        }
        ++sale;
        lines = int(window.Sale().Lines.size());
        firsts.push_back(program.front());
        scrollExtras.push_back(scrollLine - median(program));
        tenths.push_back(program[9]);
        hundredths.push_back(program[99]);
        lasts.push_back(program.back());
        slowest.push_back(*std::max_element(program.begin(), program.end()));
        report(state, median(program), median(raw), sumCase, sumFloor);
    }
    state.counters["lines"] = lines;
    state.counters["first_ms"] = median(firsts) * 1000;
    state.counters["line10_ms"] = median(tenths) * 1000;
    state.counters["line100_ms"] = median(hundredths) * 1000;
    state.counters["line200_ms"] = median(lasts) * 1000;
    state.counters["slowest_ms"] = median(slowest) * 1000;
    state.counters["first_floor_ms"] = median(firstFloors) * 1000;
    state.counters["scroll_extra_ms"] = median(scrollExtras) * 1000;
    // After the till's sales, the till hidden: shown beside them, a second
    // window slowed the till's own lines.
    QTableView plain;
    QStandardItemModel plainModel(0, window.grdList->model()->columnCount());
    plain.setModel(&plainModel);
    plain.setFont(window.grdList->view()->font());
    plain.resize(window.grdList->view()->size());
    window.hide();
    plain.show();
    QApplication::processEvents();
    for (int c = 0; c < plainModel.columnCount(); ++c)
        plain.setColumnWidth(c, window.grdList->view()->columnWidth(c));
    std::vector<double> plainExtras;
    for (int i = 0; i < 5; ++i) {
        const PlainGridSale plainSale = plainGridSale(plain, plainModel);
        plainExtras.push_back(plainSale.scrollLine - plainSale.line);
    }
    state.counters["plain_scroll_extra_ms"] = median(plainExtras) * 1000;
    state.SetLabel(("gift " + window.lblGift->text() + ", points " + window.lblConsumeTotal->text()).toStdString());
}

constexpr int kPlans = 10000;

void fillPlans(DbSession& s)
{
    DbScope scope(&s);
    QSqlQuery q(s.db());
    const bool pg = s.isPostgres();
    const QString series = pg ? QStringLiteral("generate_series(1, %1) g").arg(kPlans) : QStringLiteral("s");
    const QString with = pg ? QString()
                            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) ")
                                  .arg(kPlans);
    const QString text = pg ? QStringLiteral("g::text") : QStringLiteral("g");
    auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            qFatal("fillPlans: %s", qPrintable(q.lastError().text()));
    };
    const QDateTime now = QDateTime::currentDateTime();
    // Plan P<g>: even plans run now, odd ones ended yesterday; thresholds 0..499.
    run(with + QStringLiteral("INSERT INTO SalePromotion (POID, SalePromotionType, ValueXType, ValueX, ValueY, ValueZ, "
                              "OffSale, State) SELECT 'P' || %1, "
                              "CASE WHEN g % 2 = 0 THEN '数量促销' ELSE '抵扣现金' END, "
                              "CASE WHEN g % 3 = 0 THEN '件' ELSE '元' END, g % 500, 90, 10, g % 2, '已审核' FROM %2")
                   .arg(text, series));
    ExecuteSQL(QStringLiteral("UPDATE SalePromotion SET BeginDate = ?, EndDate = ?"), {now.addDays(-30), now.addDays(30)});
    ExecuteSQL(QStringLiteral("UPDATE SalePromotion SET EndDate = ? WHERE CAST(SUBSTR(POID, 2) AS INTEGER) % 2 = 1"),
               {now.addDays(-1)});
    // Three shops a plan: S<g mod 1000>, and the two after it.
    for (int k : {0, 1, 2})
        run(with + QStringLiteral("INSERT INTO LocateSP (POID, LocateID) SELECT 'P' || %1, 'S' || ((g + %2) % 1000) FROM %3")
                       .arg(text)
                       .arg(k)
                       .arg(series));
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

void promotionPlans(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.HomeLocateId = QStringLiteral("S500");
    double sumCase = 0, sumFloor = 0, sumLists = 0;
    int valid = 0;
    for (auto _ : state) {
        TfrmSalePromotionQuery dlg;
        dlg.edtQty->setText(QStringLiteral("3"));
        dlg.edtTotal->setText(QStringLiteral("300"));
        dlg.edtQtyAll->setText(QStringLiteral("4"));
        dlg.edtTotalAll->setText(QStringLiteral("400"));
        // The whole opening: the window, both plan lists and the pane of the first reached plan.
        const double opening = timed([&] { dlg.show(); });
        // The lists alone, as the floor's statements are.
        sumLists += timed([&] { dlg.OpenPlanQueries(); });
        valid = dlg.findChild<DataGrid*>(QStringLiteral("grdDataOK"))->model()->rowCount();
        dlg.close();
        const double raw = timed([&] {
            const QDateTime now = QDateTime::currentDateTime();
            const SalePromotionQueryData::BillFigures bill{"3", "300", "4", "400"};
            int rows = 0;
            for (const SalePromotionQueryData::Statement& st :
                 {SalePromotionQueryData::RunningPlans(QStringLiteral("S500"), now),
                  SalePromotionQueryData::ValidPlans(QStringLiteral("S500"), now, bill)})
                ReadPrepared(st.sql, st.params, [&](QSqlQuery& q) {
                    while (q.next())
                        ++rows;
                });
            benchmark::DoNotOptimize(rows);
        });
        report(state, opening, raw, sumCase, sumFloor);
    }
    state.counters["valid_plans"] = valid;
    state.counters["lists_ratio"] = sumFloor > 0 ? sumLists / sumFloor : 0;
}

// A 30-line receipt of a stored sale: its lines and pay rows read, the
// memos set and the pages prepared; the statements are also set beside their
// raw run (the same statements read into nothing).
constexpr int kReceiptLines = 30;

void prepareReceipt(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    {
        DbTransaction t;
        ExecuteSQL(QStringLiteral("DELETE FROM MatOutList WHERE MatIOID = 'BR-1'"));
        ExecuteSQL(QStringLiteral("DELETE FROM MatOutPayType WHERE MatIOID = 'BR-1'"));
        ExecuteSQL(QStringLiteral("DELETE FROM MatOut WHERE MatIOID = 'BR-1'"));
        ExecuteSQL(QStringLiteral("INSERT INTO MatOut (MatIOID, TabNM, FillDate, Operator) VALUES ('BR-1', '100', ?, ?)"),
                   {QDate::currentDate(), QStringLiteral("李四")});
        for (int i = 0; i < kReceiptLines; ++i)
            ExecuteSQL(QStringLiteral("INSERT INTO MatOutList (MatIOID, MatID, Qty, Price, Total, QuoteTotal)"
                                      " VALUES ('BR-1', ?, 1, 159, 159, 199)"),
                       {QStringLiteral("%1").arg(1 + i * 6151, 7, 10, QLatin1Char('0'))});
        ExecuteSQL(QStringLiteral("INSERT INTO MatOutPayType (MatIOID, PayTypeID, Total) VALUES"
                                  " ('BR-1', '现金', 5000), ('BR-1', '找赎', 230)"));
        t.commit();
    }
    double sumCase = 0, sumFloor = 0, sumTotal = 0;
    for (auto _ : state) {
        // The datasets (the ratio's case), then memos and pages (the total).
        QList<PrintBillData::PayRow> rows;
        RptReport receipt;
        Money billTotal;
        const double statements = timed([&] {
            rows = PrintBillData::StoredPayRows(QStringLiteral("BR-1"));
            receipt = PrintBillData::ReceiptReport(QStringLiteral("BR-1"), rows, true);
            billTotal = PrintBillData::BillTotal(QStringLiteral("BR-1"));
        });
        sumTotal += statements + timed([&] {
            PrintBillData::SetMemos(receipt, PrintBillData::Memos(PrintBillData::StoredFigures(rows, billTotal),
                                                                 QDate::currentDate(), QStringLiteral("李四")));
            benchmark::DoNotOptimize(receipt.prepare());
        });
        // The raw floor: the receipt's statements run and read into nothing.
        const double raw = timed([&] {
            const SqlCondition lines = PrintBillData::ReceiptStatement(QStringLiteral("BR-1"), true);
            QSqlQuery q = OpenPassedOn(lines.sql, lines.params);
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
            QSqlQuery p = OpenPassedOn(QStringLiteral("SELECT PayTypeID, Total FROM MatOutPayType WHERE MatIOID = ?"),
                                       {QStringLiteral("BR-1")});
            while (p.next())
                benchmark::DoNotOptimize(p.value(0));
            benchmark::DoNotOptimize(SQLFirstValue(
                QStringLiteral("SELECT SUM(Total) FROM MatOutList WHERE MatIOID = ?"), {QStringLiteral("BR-1")}));
        });
        report(state, statements, raw, sumCase, sumFloor);
        state.counters["total_ms"] = benchmark::Counter(sumTotal * 1000, benchmark::Counter::kAvgIterations);
    }
    state.counters["lines"] = kReceiptLines;
}

void posStockLookup(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gSettings.OptSizeWidth = 15;
    gLogin.IsSuperUser = true;
    const QString typed = QStringLiteral("G000012");
    QTableView plain;
    double sumCase = 0, sumFloor = 0, sumWindow = 0, sumStatement = 0;
    int rows = 0;
    for (auto _ : state) {
        TfrmPosStock window;
        window.resize(900, 480);
        // The look-up: the text read, the rows opened in the layout's
        // columns, and the grid painted with them. The window's own first
        // show (frame, buttons, header) is counted apart.
        double lookup = 0;
        sumWindow += timed([&] {
            lookup = timed([&] {
                const PosStockData::Lookup l = PosStockData::ParseLookup(typed, PosStockData::Switches());
                window.ShowStock(l.code, l.mode);
            });
            window.show();
            QApplication::processEvents();
        });
        lookup += timed([&] { window.grdData->view()->viewport()->repaint(); });
        rows = window.grdData->model()->rowCount();
        const SqlCondition statement = PosStockData::StockStatement(typed, PosStockData::kPrefix);
        const double floor = rawFirstScreen(statement, window.grdData->view(), plain);
        sumStatement += timed([&] { benchmark::DoNotOptimize(rawReadAll(s->db(), statement.sql, statement.params)); });
        window.reject();
        report(state, lookup, floor, sumCase, sumFloor);
    }
    state.counters["rows"] = rows;
    state.counters["window_ms"] = benchmark::Counter(sumWindow * 1000, benchmark::Counter::kAvgIterations);
    state.counters["statement_ms"] = benchmark::Counter(sumStatement * 1000, benchmark::Counter::kAvgIterations);
    state.counters["statement_ratio"] = sumStatement > 0 ? sumCase / sumStatement : 0;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        // Each case fills its tables when it first runs, so a filter runs one case's fill only.
        auto goodsFilled = std::make_shared<bool>(false);
        auto plansFilled = std::make_shared<bool>(false);
        benchmark::RegisterBenchmark((name + "/PosScan").c_str(), [s, goodsFilled](benchmark::State& st) {
            if (!std::exchange(*goodsFilled, true))
                fill(*s);
            scan(st, s);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        for (const bool memberAndPlan : {false, true})
            benchmark::RegisterBenchmark((name + (memberAndPlan ? "/PosWindowScan/MemberAndPlan" : "/PosWindowScan")).c_str(),
                                         [s, goodsFilled, memberAndPlan](benchmark::State& st) {
                                             if (!std::exchange(*goodsFilled, true))
                                                 fill(*s);
                                             windowScan(st, s, memberAndPlan);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        benchmark::RegisterBenchmark((name + "/PromotionPlans").c_str(), [s, plansFilled](benchmark::State& st) {
            if (!std::exchange(*plansFilled, true))
                fillPlans(*s);
            promotionPlans(st, s);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((name + "/BM_PrepareReceipt").c_str(), [s, goodsFilled](benchmark::State& st) {
            if (!std::exchange(*goodsFilled, true))
                fill(*s);
            prepareReceipt(st, s);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((name + "/BM_PosStockLookup").c_str(), [s, goodsFilled](benchmark::State& st) {
            if (!std::exchange(*goodsFilled, true))
                fill(*s);
            posStockLookup(st, s);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    });
}
