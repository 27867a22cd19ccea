// The stock-in bill window at a shop's size, on both engines: with 100,000
// stock-in bills and 1,000,000 lines stored, 200 lines are entered by code
// (each with the last posted price from the provider), the bill is saved and
// the window pages to its neighbour. Floor: the same goods read, price
// look-up and stock sum per line, the header and line inserts and the
// neighbour's number, run raw.

#include "BenchDb.h"
#include "BillNumbering.h"
#include "CachedTableModel.h"
#include "DbTrans.h"
#include "Globals.h"
#include "InBillData.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "ZEdit.h"
#include "fINBill.h"

#include <QApplication>

using namespace BenchDb;

namespace {

// Drives the real stock-in window through entering, saving and paging, and sets that beside the
// bare SQL for the same work. fill stores goods, stock and posted bills once per engine.
// enterSaveAndPage then keeps one window open for all iterations: each starts a new bill untimed,
// times the clerk's steps, times the raw statements and deletes the saved bill. That last step
// matters, since each iteration has to meet the same number of stored bills.
constexpr int kGoods = 5000;
constexpr int kBills = 100000;
constexpr int kLinesPerBill = 10;
constexpr int kEntered = 200;

void fill(DbSession& s)
{
    DbScope scope(&s);
    gSettings.OptSizeWidth = 5;
    gSettings.OptAllowBillAuto = true;
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('P01', '甲供应商'), ('P02', '乙供应商')");
    ExecuteSQL("INSERT INTO InType (InTypeID, TreeID, Name) VALUES ('01', '101', '采购入库')");
    // User 007 is the one enterSaveAndPage logs in as, and 101 is its warehouse there; the two
    // places have to agree.
    ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')");
    SqlStatement goods(QStringLiteral("INSERT INTO MMF (MatID, Code, KeyMatID, Name, Model, CostPrice) "
                                      "VALUES (?, ?, ?, ?, '红', 40)"));
    SqlStatement stock(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Model, Qty, Size1) VALUES (?, '101', '红', ?, ?)"));
    DbTransaction tx;
    for (int g = 1; g <= kGoods; ++g) {
        const QString id = QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0'));
        goods.exec({id, QLatin1Char('G') + id, id, QStringLiteral("货品%1").arg(g)});
        // Qty and Size1 get the same number, so the total of a row agrees with its only filled
        // size; goods 13 has 0 in both.
        stock.exec({id, g % 13, g % 13});
    }
    // Bills "B" + six digits, posted, from two providers; ten lines each.
    const QString bills = QStringLiteral(
        "INSERT INTO MatIN (MatIOID, ProviderID, LocateID, InTypeID, State, FillDate) "
        "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
        "SELECT 'B' || substr(CAST(1000000 + n AS TEXT), 2), CASE WHEN n % 2 = 0 THEN 'P01' ELSE 'P02' END, "
        "'101', '01', '已入帐', '2026-01-01' FROM g");
    ExecuteSQL(bills, {kBills});
    // Integer division puts ten lines on a bill: n = 0 to 9 go to B000001 and n = 999999 goes to
    // B100000. Goods are 1 + n % 5000, so each occurs on 200 lines. Quantity is 1, which makes
    // Total equal to Price.
    const QString lines = QStringLiteral(
        "INSERT INTO MatINList (MatIOID, MatID, Model, LocateID, Qty, Size1, Price, Total) "
        "WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
        "SELECT 'B' || substr(CAST(1000001 + n / %1 AS TEXT), 2), "
        "substr(CAST(1000001 + n % %2 AS TEXT), 2), '红', '101', 1, 1, 30 + n % 7, 30 + n % 7 FROM g")
                              .arg(kLinesPerBill)
                              .arg(kGoods);
    // Counting starts at 0, so the last value is one below the million. One more would create a
    // line for B100001, which has no header.
    ExecuteSQL(lines, {kBills * kLinesPerBill - 1});
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// Spreads the entered goods over the table: i = 0 gives G000001, i = 1 gives G000024 and i = 199
// gives G004578. As 199 * 23 is below 5000, nothing wraps and no goods is entered twice. The
// format must match the Code written by fill.
QString code(int i)
{
    return QStringLiteral("G%1").arg(1 + (i * 23) % kGoods, 6, 10, QLatin1Char('0'));
}

void enterSaveAndPage(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    gLogin.CurrentUserId = QStringLiteral("007");
    gLogin.CurrentUserName = QStringLiteral("李四");
    gLogin.HomeLocateId = gLogin.CurrentLocateId = QStringLiteral("101");
    QString told;
    // Message boxes are answered with OK in code, since a box waiting for a click would stop the
    // run. The last text is kept for the error message below.
    SetMsgBoxPresenter([&told](const MsgBoxRequest& r) {
        told = r.text;
        return int(IDOK);
    });
    TfrmInBill w;
    w.RightsText = QStringLiteral("保存,新单,确认入帐");
    w.show();
    QApplication::processEvents();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        // Starting the bill is left out of the timing. The provider goes in before any line,
        // because the price a line receives depends on it.
        w.btnNewClick();
        w.edtProviderID->setText(QStringLiteral("P01"));
        QString saved;
        const double work = timed([&] {
            for (int i = 0; i < kEntered; ++i) {
                w.AppendEmptyRow();
                // The row just appended is the last one, hence rowCount() - 1.
                w.qryList->setValue(w.qryList->rowCount() - 1, QStringLiteral("Code"), code(i));
            }
            w.btnSaveClick();
            // Read between saving and paging. Afterwards the field belongs to the neighbour, and
            // the deletes at the end of the iteration would remove a stored bill instead.
            saved = w.edtMatIoID->text();
            w.btnPreviewClick();
        });
        // Stored bills have 10 lines and the entered one has 200, so a count of 10 shows that the
        // window really moved on.
        if (saved.isEmpty() || w.qryList->rowCount() != kLinesPerBill) {
            const std::string why = "the bill was not saved or its neighbour not shown: " + told.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        const double floor = timed([&] {
            // The reads are done first and their results kept, so the transaction below covers
            // only the numbering and the inserts.
            QList<DataRow> rows;
            for (int i = 0; i < kEntered; ++i) {
                const QString matId = SQLFirstValue(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ?"), {code(i)});
                const QString price = SQLFirstValue(
                    QStringLiteral("SELECT l.Price FROM MatINList l JOIN MatIN h ON h.MatIOID = l.MatIOID "
                                   "WHERE h.State = ? AND h.ProviderID = ? AND l.MatID = ? AND l.Model = ? "
                                   "ORDER BY h.FillDate DESC LIMIT 1"),
                    {QStringLiteral("已入帐"), QStringLiteral("P01"), matId, QStringLiteral("红")});
                benchmark::DoNotOptimize(SumStockColumn(matId, QString(), QString(), QStringLiteral("101"), "Qty"));
                rows << DataRow{{"MatID", matId}, {"Qty", 1}, {"Price", price}};
            }
            DbTransaction tx;
            const QString no = GetNewBillNo(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("IN"));
            ExecuteSQL(QStringLiteral("INSERT INTO MatIN (MatIOID, ProviderID, LocateID) VALUES (?, 'P01', '101')"), {no});
            SqlStatement line(QStringLiteral("INSERT INTO MatINList (MatIOID, MatID, Qty, Price) VALUES (?, ?, ?, ?)"));
            for (const DataRow& r : rows)
                line.exec({no, r.value("MatID"), r.value("Qty"), r.value("Price")});
            // Rolled back, so the raw bill leaves no rows behind and only the window's own bill
            // needs deleting. The neighbour query still works, because it compares with the number
            // and needs no stored row for it.
            tx.rollback();
            benchmark::DoNotOptimize(SQLFirstValue(
                QStringLiteral("SELECT MatIOID FROM MatIN WHERE MatIOID < ? ORDER BY MatIOID DESC LIMIT 1"), {no}));
        });
        report(state, work, floor, sumCase, sumFloor);
        // Lines go before the header they belong to.
        ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {saved});
        ExecuteSQL(QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {saved});
    }
    w.Modified = false;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/InBill200Lines").c_str(),
                                     [s](benchmark::State& st) { enterSaveAndPage(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    });
}
