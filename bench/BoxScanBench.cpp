// Scanning 200 barcode aliases into a box of a stock-out bill, on both
// engines: each scan follows its alias, splits the barcode, finds the goods,
// reads what the bill asks (P) and what its saved boxes hold (B), and counts
// into a line or fills a new one. 200,000 goods with an alias each; the bill
// asks 100 of them, ten saved boxes hold some. Floor: the same indexed
// look-ups run raw, in as many statements as the window's (the alias with
// the alias of the alias, the goods search, P with B; for a new line the
// goods row, warehouse name, stock and oldest batch) and the line painted
// in one row of a plain table, 200 times. Each scan runs the events after it,
// as a live window does (its repaint); "line_ms" is a scan's mean time. The
// typed case types each barcode into the code cell and ends it with Enter;
// its floor also reads the bill's state once per barcode (the window refuses
// keys into a posted bill) and does what typing into a new line's code cell
// costs in a plain table: a row added and made current, the cell's editor
// opened, the same keys typed and committed with Enter.

#include "BenchDb.h"
#include "BoxScanRules.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "DbSession.h"
#include "SqlPrefix.h"
#include "SqlServices.h"
#include "fBoxBill.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTableView>

using namespace BenchDb;

namespace {

constexpr int kGoods = 200000;
constexpr int kScans = 200;
constexpr int kOnBill = 100;

QString id(int g)
{
    return QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0'));
}

void fill(DbSession& s)
{
    DbScope scope(&s);
    const Series n{s.isPostgres()};
    ExecuteSQL(n.with(kGoods) + QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, Name, Model, CostPrice, QuotePrice) "
                                               "SELECT 'G' || %1, 'K' || %1, 'S' || %1, '货品' || g, '红', 40, 99 FROM %2")
                                    .arg(n.pad(QStringLiteral("g"), 6), n.from(kGoods)));
    ExecuteSQL(n.with(kGoods) + QStringLiteral("INSERT INTO mmfbarcode (BarCode, NewBarCode) "
                                               "SELECT 'Z' || %1, 'K' || %1 || '03' FROM %2")
                                    .arg(n.pad(QStringLiteral("g"), 6), n.from(kGoods)));
    ExecuteSQL("INSERT INTO MatOut (MatIOID, LocateID, CustomerID, State) VALUES ('OUT1', '101', '000', '未审核')");
    for (int i = 0; i < kOnBill; ++i) {
        const QString matId = QLatin1Char('G') + id(1 + i * 1000);
        ExecuteSQL("INSERT INTO MatOutList (MatIOID, MatID, LocateID, Qty, Size3) VALUES ('OUT1', ?, '101', 5, 5)", {matId});
        if (i % 10 == 0)
            continue;
        const QString box = QStringLiteral("OUT1%1").arg(1 + i % 10, 3, 10, QLatin1Char('0'));
        ExecuteSQL("INSERT INTO BoxList (BoxID, MatID, Qty, Size3) VALUES (?, ?, 1, 1)", {box, matId});
    }
    for (int b = 1; b <= 10; ++b)
        ExecuteSQL("INSERT INTO Box (BoxID, SupplyID, LocateIDOut) VALUES (?, 'OUT1', '101')",
                   {QStringLiteral("OUT1%1").arg(b, 3, 10, QLatin1Char('0'))});
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

// Each goods of the bill twice: a new line, then a count into it.
int goodsOf(int i)
{
    return 1 + (i % kOnBill) * 1000;
}

// The editor open on the grid's current cell.
QWidget* openEditor(QTableView* view)
{
    view->edit(view->currentIndex());
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// typed: each barcode typed into the code cell's editor and ended with Enter,
// as a scanner does (the window adds the next line and then takes the scan);
// otherwise set into the line's code as the window's own steps.
void scan(benchmark::State& state, DbSession* s, bool typed)
{
    DbScope scope(s);
    gSettings.OptBarColor = 7; // "K000001" + size "03"
    TfrmBoxBill w;
    w.Create();
    w.OpenForBill(QStringLiteral("OUT1"));
    w.show();
    w.chkBarCode->setChecked(true);
    QApplication::processEvents();
    PlainLine plain(w.dbgrdData->view());
    // A plain table of codes, typed into as the window's code cell is.
    QStandardItemModel plainCodes(0, 1);
    QTableView plainTable;
    plainTable.setModel(&plainCodes);
    plainTable.resize(w.dbgrdData->view()->size());
    plainTable.show();
    double sumCase = 0, sumFloor = 0;
    for (auto _ : state) {
        w.LoadBill(EmptyBillKey);
        w.OpenForBill(QStringLiteral("OUT1"));
        QApplication::processEvents();
        // As a live window: each scan, then the events run (its repaint).
        double lines = 0, painted = 0;
        for (int i = 0; i < kScans; ++i) {
            lines += timed([&] {
                w.AppendEmptyRow();
                if (typed) {
                    w.SetCurrent(w.qryList->rowCount() - 1, QStringLiteral("Code"));
                    QWidget* editor = openEditor(w.dbgrdData->view());
                    if (!editor) {
                        state.SkipWithError("no editor on the code cell");
                        return;
                    }
                    QTest::keyClicks(editor, QLatin1Char('Z') + id(goodsOf(i)));
                    QTest::keyClick(editor, Qt::Key_Return);
                } else {
                    w.qryList->setValue(w.qryList->rowCount() - 1, QStringLiteral("Code"),
                                        QLatin1Char('Z') + id(goodsOf(i)));
                }
                QApplication::processEvents();
            });
            // The floor's repaint: the line the scan counted into or filled.
            const QModelIndex at = w.dbgrdData->view()->currentIndex();
            painted += plain.paint(w.dbgrdData->model(), at.isValid() ? at.row() : w.qryList->rowCount() - 1);
            if (typed)
                painted += timed([&] {
                    // The window reads the bill's state at a barcode's first key.
                    benchmark::DoNotOptimize(SQLFirstValue(QStringLiteral("SELECT State FROM MatOut WHERE MatIOID = ?"),
                                                           {QStringLiteral("OUT1")}));
                });
        }
        // The same barcodes typed into new lines of the plain table, all after
        // the scans: what it leaves queued runs after, outside both timings.
        if (typed) {
            plainCodes.setRowCount(0);
            painted += timed([&] {
                for (int i = 0; i < kScans; ++i) {
                    const int row = plainCodes.rowCount();
                    plainCodes.insertRow(row);
                    plainTable.setCurrentIndex(plainCodes.index(row, 0));
                    if (QWidget* editor = openEditor(&plainTable)) {
                        QTest::keyClicks(editor, QLatin1Char('Z') + id(goodsOf(i)));
                        QTest::keyClick(editor, Qt::Key_Return);
                    }
                }
            });
            QApplication::processEvents();
        }
        // The goods search's prefix look-ups: each column by its own index, two rows each.
        QStringList parts;
        for (const char* column : {"Code", "BarCode", "Name", "PYDM"})
            parts << QStringLiteral("SELECT MatID, Code FROM (SELECT MatID, Code FROM MMF WHERE %1 ORDER BY Code%2) AS by%3")
                         .arg(PrefixRangeCondition(QString::fromLatin1(column)), RequireSession().dialect().limit(2),
                              QString::fromLatin1(column));
        const QString prefix = parts.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY Code") +
                               RequireSession().dialect().limit(2);
        const QString aliases = QStringLiteral("SELECT a.NewBarCode, (SELECT b.NewBarCode FROM mmfbarcode b WHERE "
                                               "b.BarCode = a.NewBarCode%1) FROM mmfbarcode a WHERE a.BarCode = ?%1")
                                    .arg(RequireSession().dialect().limit(1));
        const auto readAll = [](QSqlQuery& q) {
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
        };
        const double floor = timed([&] {
            for (int i = 0; i < kScans; ++i) {
                const QString g = id(goodsOf(i));
                const QString code = QLatin1Char('K') + g;
                // The alias and the alias of the alias.
                ReadPrepared(aliases, {QLatin1Char('Z') + g}, readAll);
                benchmark::DoNotOptimize(SQLFirstValue(QStringLiteral("SELECT Code FROM MMF WHERE Code = ?"), {code}));
                const SqlParams range = PrefixRangeParams(code);
                ReadPrepared(prefix, range + range + range + range, readAll);
                // P and B sum every matching row, as the window does, in one statement. No box is
                // being edited, so every saved box is read (a NULL box number would match none).
                ReadPrepared(QStringLiteral("SELECT 0, l.Size3 FROM MatOutList l JOIN MMF m ON m.MatID = l.MatID "
                                            "WHERE m.Code = ? AND l.MatIOID = ? UNION ALL SELECT 1, bl.Size3 FROM Box b "
                                            "JOIN BoxList bl ON bl.BoxID = b.BoxID JOIN MMF m ON m.MatID = bl.MatID "
                                            "WHERE b.SupplyID = ? AND m.Code = ?"),
                             {code, QStringLiteral("OUT1"), QStringLiteral("OUT1"), code}, readAll);
                if (i >= kOnBill)
                    continue;
                // The new line: the goods row with its warehouse's name, stock and oldest batch.
                benchmark::DoNotOptimize(SQLFirstValue(
                    QStringLiteral("SELECT m.Name, m.Model, m.Unit, m.CostPrice, m.QuotePrice, m.MatID, l.Name FROM MMF m "
                                   "LEFT JOIN Locate l ON l.LocateID = ? WHERE m.Code = ?"),
                    {QStringLiteral("101"), code}));
                benchmark::DoNotOptimize(SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND LocateID = ?"),
                                                       {QLatin1Char('G') + g, QStringLiteral("101")}));
                benchmark::DoNotOptimize(SQLFirstValue(
                    QStringLiteral("SELECT CostPrice FROM Stock WHERE MatID = ? AND LocateID = ? AND Qty <> 0 ORDER BY InDate, ID") +
                        RequireSession().dialect().limit(1),
                    {QLatin1Char('G') + g, QStringLiteral("101")}));
            }
        });
        report(state, lines, floor + painted, sumCase, sumFloor);
        state.counters["line_ms"] = benchmark::Counter(sumCase * 1000 / kScans, benchmark::Counter::kAvgIterations);
    }
    state.counters["lines"] = w.qryList->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/BoxScan200").c_str(), [s](benchmark::State& st) { scan(st, s, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/BoxScanTyped200").c_str(),
                                     [s](benchmark::State& st) { scan(st, s, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
