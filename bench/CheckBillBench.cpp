// A stocktaking bill of 20,000 lines in its window, on both engines: the bill
// opens, is filtered to its differences, surpluses and shortages and back,
// the footers totalled each time. Floor: the same line statement run raw,
// every row read; "load_ratio" sets the opening alone beside it. Beside it
// the import of 50,000 stock rows and the save of the 20,000-line bill, and
// 20,000 terminal rows of 2,000 barcodes read into the scan page.

#include "BenchDb.h"
#include "CachedTableModel.h"
#include "CheckBillData.h"
#include "DataGrid.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "fCheckBill.h"

#include <QApplication>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QSet>
#include <QSqlQuery>

using namespace BenchDb;

namespace {

constexpr int kGoods = 2000;
constexpr int kLines = 20000;
constexpr int kStockRows = 50000;
constexpr int kTerminalRows = 20000;

void fill(DbSession& s)
{
    DbScope scope(&s);
    gSettings.OptSizeWidth = 5;
    SqlStatement goods(QStringLiteral("INSERT INTO MMF (MatID, Code, KeyMatID, Name, Model, CostPrice, RetailPrice, "
                                      "QuotePrice) VALUES (?, ?, ?, ?, '红', 40, 99, 60)"));
    DbTransaction tx;
    for (int g = 1; g <= kGoods; ++g) {
        const QString id = QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0'));
        goods.exec({id, QLatin1Char('G') + id, id, QStringLiteral("货品%1").arg(g)});
    }
    ExecuteSQL(QStringLiteral("INSERT INTO CheckBill (CheckID, LocateID, SeriesID, FillDate, MonthID) "
                              "VALUES ('C1', '101', '1', '2026-03-01', '202603')"));
    // Book 5 in size 1 and 3 in size 2; counted one of four lines short, one over.
    const QString lines = QStringLiteral(
        "INSERT INTO CheckBillList (CheckID, MatID, Model, LocateID, CostPrice, OldQty, OldSize1, OldSize2, ChkQty, "
        "ChkSize1, ChkSize2) WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
        "SELECT 'C1', substr(CAST(1000001 + n % %1 AS TEXT), 2), '红', '101', 40, 8, 5, 3, "
        "8 + CASE n % 4 WHEN 0 THEN -1 WHEN 1 THEN 2 ELSE 0 END, "
        "5 + CASE n % 4 WHEN 0 THEN -1 WHEN 1 THEN 2 ELSE 0 END, 3 FROM g")
                              .arg(kGoods);
    ExecuteSQL(lines, {kLines - 1});
    // Warehouse 102 with sub-warehouses holding every goods of the bench (not
    // the delivered deposit goods): the stock import's rows.
    ExecuteSQL(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('102', '102', '分仓')"));
    SqlStatement locate(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name) VALUES (?, ?, ?)"));
    for (int l = 1; l <= kStockRows / kGoods; ++l) {
        const QString id = QStringLiteral("102%1").arg(l, 3, 10, QLatin1Char('0'));
        locate.exec({id, id, QStringLiteral("分区%1").arg(l)});
    }
    ExecuteSQL(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Qty, Size1, Size2, CostPrice, PackQty) "
                              "SELECT m.MatID, l.LocateID, '红', 8, 5, 3, 40, 1 FROM MMF m, Locate l "
                              "WHERE l.TreeID LIKE '102___' AND m.Code LIKE 'G%'"));
    // The terminal's rows: each goods' barcode (code and size 01) ten times.
    SqlStatement terminal(QStringLiteral("INSERT INTO CKMachine (ComputerName, BarCode, Qty) VALUES ('BENCH', ?, ?)"));
    for (int r = 0; r < kTerminalRows; ++r)
        terminal.exec({QStringLiteral("G%1").arg(1 + r % kGoods, 6, 10, QLatin1Char('0')) + QStringLiteral("01"), 1 + r % 3});
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// The floor of a read: the statement run raw, every value of every row read.
void readRaw(const SqlCondition& statement)
{
    QSqlQuery q = OpenPassedOn(statement.sql, statement.params);
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    benchmark::DoNotOptimize(rows);
}

void openFilterAndTotal(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.CurrentUserId = QStringLiteral("007");
    gLogin.CurrentUserName = QStringLiteral("李四");
    gLogin.HomeLocateId = gLogin.CurrentLocateId = QStringLiteral("101");
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDOK); });
    TfrmCheckBill w;
    w.ComputerName = QStringLiteral("BENCH");
    w.show();
    QApplication::processEvents();
    const SqlCondition statement = CheckBillData::LineStatement(QStringLiteral("C1"));
    const auto raw = [&statement] { readRaw(statement); };
    // Both measures read a warm cache; the window has shown a bill once.
    raw();
    w.LoadBill(QStringLiteral("C1"));
    double sumCase = 0, sumFloor = 0, sumLoad = 0;
    for (auto _ : state) {
        w.btnNewClick();
        QString footer;
        double load = 0;
        const double work = timed([&] {
            load = timed([&] { w.LoadBill(QStringLiteral("C1")); });
            for (int filter : {1, 2, 3, 0})
                w.rgpFilterButtons->button(filter)->click();
            footer = w.dbgrdData->footerValue(QStringLiteral("LossQty"));
            QApplication::processEvents();
        });
        if (w.qryList->rowCount() != kLines || footer != QStringLiteral("5000")) {
            state.SkipWithError("the bill was not shown whole or its footer is wrong");
            break;
        }
        const double floor = timed(raw);
        report(state, work, floor, sumCase, sumFloor);
        sumLoad += load;
        state.counters["load_ratio"] = sumFloor > 0 ? sumLoad / sumFloor : 0;
    }
    w.Modified = false;
}

// The loaded bill saved again through 保存: the replacing transaction with
// the lines through one prepared statement. Floor: the same delete and line
// inserts run raw in one transaction, their values ready in memory.
void saveBill(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.CurrentUserId = QStringLiteral("007");
    gLogin.CurrentUserName = QStringLiteral("李四");
    gLogin.HomeLocateId = gLogin.CurrentLocateId = QStringLiteral("101");
    gLogin.IsSuperUser = true;
    int saved = 0;
    SetMsgBoxPresenter([&saved](const MsgBoxRequest& r) {
        if (r.text == QStringLiteral("保存成功!"))
            ++saved;
        return int(IDYES);
    });
    TfrmCheckBill w;
    w.ComputerName = QStringLiteral("BENCH");
    w.show();
    QApplication::processEvents();
    w.LoadBill(QStringLiteral("C1"));
    QList<SqlParams> stored;
    ReadPrepared(QStringLiteral("SELECT %1 FROM CheckBillList WHERE CheckID = 'C1' ORDER BY ID")
                     .arg(CheckBillData::LineColumns().join(QLatin1Char(','))),
                 {}, [&stored](QSqlQuery& q) {
                     const int columns = q.record().count();
                     while (q.next()) {
                         SqlParams row;
                         for (int c = 0; c < columns; ++c)
                             row << q.value(c);
                         stored << row;
                     }
                 });
    const auto raw = [&] {
        DbTransaction tx;
        ExecuteSQL(QStringLiteral("DELETE FROM CheckBillList WHERE CheckID = 'C1'"));
        SqlStatement insert(CheckBillData::LineInsert());
        for (const SqlParams& row : stored)
            insert.exec(row);
        tx.commit();
    };
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        const int before = saved;
        const double work = timed([&] { w.btnSaveClick(); });
        if (saved != before + 1 || SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = 'C1'"))
                                           .toInt() != kLines) {
            state.SkipWithError("the bill was not saved whole");
            break;
        }
        const double floor = timed(raw);
        report(state, work, floor, sumCase, sumFloor);
    }
    gLogin.IsSuperUser = false;
    w.Modified = false;
}

// 导入库存(实盘数不清空) of warehouse 102: the duplicate test, every stock
// row of the subtree read and placed as a line with the drawing off. Floor:
// the import's statement run raw, every value read.
void importStock(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.CurrentUserId = QStringLiteral("007");
    gLogin.CurrentUserName = QStringLiteral("李四");
    gLogin.HomeLocateId = gLogin.CurrentLocateId = QStringLiteral("101");
    gLogin.IsSuperUser = true;
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDOK); });
    TfrmCheckBill w;
    w.ComputerName = QStringLiteral("BENCH");
    w.show();
    QApplication::processEvents();
    CheckBillData::StockImport request;
    request.locateId = QStringLiteral("102");
    request.seriesId = QStringLiteral("1");
    const SqlCondition statement = CheckBillData::StockStatement(request);
    const auto raw = [&statement] { readRaw(statement); };
    raw();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        w.Modified = false;
        w.btnNewClick();
        w.edtLocateID->setText(QStringLiteral("102"));
        w.edtSeriesID->setText(QStringLiteral("1"));
        const double work = timed([&] {
            w.popimportstockexClick();
            QApplication::processEvents();
        });
        int coded = 0;
        for (int row = 0; row < w.qryList->rowCount(); ++row)
            coded += w.qryList->value(row, QStringLiteral("Code")).toString().isEmpty() ? 0 : 1;
        if (coded != kStockRows) {
            state.SkipWithError("the stock was not imported whole");
            break;
        }
        const double floor = timed(raw);
        report(state, work, floor, sumCase, sumFloor);
    }
    gLogin.IsSuperUser = false;
    w.Modified = false;
}

// 导入盘点机: the terminal rows read and each distinct barcode resolved once
// into the scan page. Floor: the rows read raw and the same goods look-ups
// run raw, once per distinct barcode.
void terminalToScanPage(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.IsSuperUser = true;
    gSettings.OptSizeRule = QStringLiteral("按尺码序号");
    gSettings.OptBarSize = 2;
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDOK); });
    BillImportUi::CKMachineDialog = [](QWidget*) { gDialog.DialogConfirmed = 1; };
    TfrmCheckBill w;
    w.ComputerName = QStringLiteral("BENCH");
    w.show();
    QApplication::processEvents();
    // Each barcode once, as the window reads it: its alias, the whole
    // barcode as a goods code or barcode (never cut), then its goods part.
    const auto raw = [] {
        QSet<QString> barcodes;
        ReadPrepared(QStringLiteral("SELECT BarCode, Qty FROM CKMachine WHERE ComputerName = 'BENCH' ORDER BY ID"), {},
                     [&barcodes](QSqlQuery& q) {
                         while (q.next()) {
                             benchmark::DoNotOptimize(q.value(1));
                             barcodes.insert(q.value(0).toString().trimmed());
                         }
                     });
        const QString goods = QStringLiteral("SELECT %1 FROM (SELECT %1 FROM MMF WHERE Code = ? UNION ALL "
                                             "SELECT %1 FROM MMF%2 WHERE BarCode = ?) AS found ORDER BY Code LIMIT 1")
                                  .arg(QStringLiteral("Code, Name, Model, Unit, MatID, KCode, Model1"),
                                       RequireSession().isPostgres() ? QString()
                                                                     : QStringLiteral(" INDEXED BY IX_MMF_BarCode"));
        for (const QString& barcode : barcodes) {
            benchmark::DoNotOptimize(
                SQLFirstValue(QStringLiteral("SELECT NewBarCode FROM mmfbarcode WHERE BarCode = ?"), {barcode}));
            for (const QString& code : {barcode, barcode.chopped(2)})
                ReadPrepared(goods, {code, code}, [](QSqlQuery& q) {
                    while (q.next())
                        benchmark::DoNotOptimize(q.value(4));
                });
        }
    };
    raw();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        w.edtLocateID->setText(QStringLiteral("101"));
        const double work = timed([&] {
            w.popCkMachineClick();
            QApplication::processEvents();
        });
        if (w.qryBarCode->rowCount() != kTerminalRows ||
            w.qryBarCode->value(kTerminalRows - 1, QStringLiteral("MatID")).toString().isEmpty()) {
            state.SkipWithError("the terminal rows did not all reach the scan page");
            break;
        }
        const double floor = timed(raw);
        report(state, work, floor, sumCase, sumFloor);
    }
    BillImportUi::CKMachineDialog = nullptr;
    gLogin.IsSuperUser = false;
    w.Modified = false;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/CheckBill20000Lines").c_str(),
                                     [s](benchmark::State& st) { openFilterAndTotal(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((name + "/CheckBillImport50000StockRows").c_str(),
                                     [s](benchmark::State& st) { importStock(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((name + "/CheckBillTerminal20000Rows").c_str(),
                                     [s](benchmark::State& st) { terminalToScanPage(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((name + "/CheckBillSave20000Lines").c_str(),
                                     [s](benchmark::State& st) { saveBill(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    });
}
