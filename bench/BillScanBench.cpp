// Scanning 200 barcodes into a bill window, on both engines: each scan finds
// the goods, fills the line (one goods read, one stock sum per stock column),
// recalculates it and opens the next line. 5,000 goods with stock in three
// warehouses. Floor: the goods read and stock sum alone, 200 times.

#include "BenchDb.h"
#include "BillLineModel.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"
#include "StockLookups.h"
#include "ZEdit.h"
#include "fNewBaseBill.h"

#include "../tests/bills/BillLineFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>

using namespace BenchDb;

namespace {

constexpr int kGoods = 5000;
constexpr int kScans = 200;

class TfrmScanBill : public TfrmNewBaseBill {
public:
    using TfrmNewBaseBill::TfrmNewBaseBill;

protected:
    void FormCreate() override
    {
        KeyFieldName = QStringLiteral("MatIOID");
        TfrmNewBaseBill::FormCreate();
        qryList->openStatement(BillLineFixture::LineStatement());
        QList<DataGridColumn> cols;
        for (const char* f : {"Code", "Name", "Model", "Size1", "Size2", "Size3", "Size4", "Size5", "Qty", "Price",
                              "Total"})
            cols << DataGridColumn{QString::fromLatin1(f), QString::fromLatin1(f)};
        dbgrdData->setColumns(cols);
        chkBarCode->setChecked(true);
    }
};

void fill(DbSession& s)
{
    DbScope scope(&s);
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('101001', '101001', '一部'), ('102', '102', '二店')");
    SqlStatement goods(QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, Name, Model, CostPrice, QuotePrice) "
                                      "VALUES (?, ?, ?, ?, '红', 40, 99)"));
    SqlStatement stock(QStringLiteral("INSERT INTO Stock (MatID, LocateID, Qty, Size3) VALUES (?, ?, ?, ?)"));
    DbTransaction tx;
    for (int g = 1; g <= kGoods; ++g) {
        const QString id = QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0'));
        goods.exec({id, QLatin1Char('K') + id, QLatin1Char('K') + id, QStringLiteral("货品%1").arg(g)});
        for (const char* l : {"101", "101001", "102"})
            stock.exec({id, QString::fromLatin1(l), g % 13, g % 5});
    }
    tx.commit();
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

QString scanned(int i)
{
    // Every 25th goods, size 3.
    return QStringLiteral("K%1").arg(1 + (i * 25) % kGoods, 6, 10, QLatin1Char('0')) + QStringLiteral("03");
}

void scan(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    TfrmScanBill w;
    w.show();
    w.edtLocateID->setText(QStringLiteral("101"));
    QApplication::processEvents();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        w.qryList->removeAllRows();
        const double lines = timed([&] {
            for (int i = 0; i < kScans; ++i) {
                w.AppendEmptyRow();
                w.qryList->setValue(w.qryList->rowCount() - 1, QStringLiteral("Code"), scanned(i));
            }
            w.dbgrdData->view()->viewport()->repaint();
        });
        const double floor = timed([&] {
            for (int i = 0; i < kScans; ++i) {
                QString code = scanned(i).chopped(2);
                benchmark::DoNotOptimize(SQLFirstValue(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ?"), {code}));
                benchmark::DoNotOptimize(SumStockColumn(code.mid(1), QString(), QString(), QStringLiteral("101"),
                                                        QStringLiteral("Qty")));
            }
        });
        report(state, lines, floor, sumCase, sumFloor);
    }
    state.counters["lines"] = w.qryList->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/BillScan200").c_str(), [s](benchmark::State& st) { scan(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
