// Scanning 200 barcodes into a bill window, on both engines: each scan finds
// the goods, fills the line (one goods read, one stock sum per stock column),
// recalculates it, opens the next line and runs the events, as a live window
// does (its repaint). 5,000 goods with stock in three warehouses among
// 200,000 goods. Floor: the goods read and stock sum alone and the line's
// texts painted in one row of a plain table, 200 times; "line_ms" is a
// line's mean time.
// The code column's look-up alone (what a typed or scanned text costs before
// the line fills): a goods code, an EAN and a name prefix, the median of one
// look-up each. Floor: the median of the same look-ups run raw against their
// index (code, barcode). A typed name is first tried as a code, a barcode and
// a barcode alias, then as the start of a code, barcode, name or mnemonic:
// its floor is those probes (one statement) and the four ranges, two rows
// each in the order of the column's index (one statement), raw. The text is
// typed as into a bill before any pick: several matches open the picker, so
// they are counted and their first is not sought.

#include "BenchDb.h"
#include "BillLineModel.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "DbTrans.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SqlPrefix.h"
#include "StockLookups.h"
#include "ZEdit.h"
#include "fNewBaseBill.h"

#include "../tests/bills/BillLineFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <algorithm>
#include <vector>

using namespace BenchDb;

namespace {

constexpr int kGoods = 5000;
constexpr int kAllGoods = 200000;
constexpr int kScans = 200;
constexpr int kLookups = 101;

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
    // The rest of the shop: styles of eight colours each, an EAN per goods.
    QSqlQuery q(s.db());
    const int more = kAllGoods - kGoods;
    if (s.isPostgres())
        q.exec(QStringLiteral("INSERT INTO MMF (MatID, Code, KCode, Name, PYDM, BarCode, Model) "
                              "SELECT 'X' || lpad(g::text, 7, '0'), 'M' || lpad(g::text, 7, '0'), 'S' || (g / 8), "
                              "'款' || (g / 8) || '衫', 'KS' || (g / 8), '69' || lpad(g::text, 11, '0'), '红' "
                              "FROM generate_series(1, %1) g").arg(more));
    else
        q.exec(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                              "INSERT INTO MMF (MatID, Code, KCode, Name, PYDM, BarCode, Model) "
                              "SELECT 'X' || substr('0000000' || g, -7, 7), 'M' || substr('0000000' || g, -7, 7), "
                              "'S' || (g / 8), '款' || (g / 8) || '衫', 'KS' || (g / 8), "
                              "'69' || substr('00000000000' || g, -11, 11), '红' FROM s").arg(more));
    ExecuteSQL(QStringLiteral("ANALYZE"));
}

void readAll(QSqlQuery& q)
{
    while (q.next())
        benchmark::DoNotOptimize(q.value(0));
}

struct Lookup {
    const char* name;
    QString (*typed)(int i);
    // The raw look-up of typed text.
    void (*raw)(const QString& typed);
};

QString typedCode(int i)
{
    return QStringLiteral("M%1").arg(1 + (i * 1907) % (kAllGoods - kGoods), 7, 10, QLatin1Char('0'));
}

QString typedEan(int i)
{
    return QStringLiteral("69%1").arg(1 + (i * 1907) % (kAllGoods - kGoods), 11, 10, QLatin1Char('0'));
}

QString typedName(int i)
{
    return QStringLiteral("款%1").arg(100 + (i * 97) % 20000);
}

void rawNamePrefix(const QString& t)
{
    ReadPrepared(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ? UNION ALL SELECT MatID FROM MMF WHERE BarCode = ? "
                                "UNION ALL SELECT m.MatID FROM mmfbarcode a JOIN MMF m ON m.BarCode = a.NewBarCode "
                                "WHERE a.BarCode = ?"),
                 {t, t, t}, readAll);
    static const QString ranges = [] {
        const QString limit = RequireSession().dialect().limit(2);
        QStringList parts;
        for (const char* column : {"Code", "BarCode", "Name", "PYDM"})
            parts << QStringLiteral("SELECT MatID, Code FROM (SELECT MatID, Code FROM MMF WHERE %1%2) AS by%3")
                         .arg(PrefixRangeCondition(QString::fromLatin1(column)), limit, QString::fromLatin1(column));
        return parts.join(QStringLiteral(" UNION ALL "));
    }();
    const SqlParams range = PrefixRangeParams(t);
    ReadPrepared(ranges, range + range + range + range, readAll);
}

const Lookup kLookupCases[] = {
    {"Code", typedCode,
     [](const QString& t) { ReadPrepared(QStringLiteral("SELECT Code FROM MMF WHERE Code = ?"), {t}, readAll); }},
    {"Ean", typedEan,
     [](const QString& t) { ReadPrepared(QStringLiteral("SELECT Code FROM MMF WHERE BarCode = ?"), {t}, readAll); }},
    {"NamePrefix", typedName, rawNamePrefix},
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void lookup(benchmark::State& state, DbSession* s, const Lookup& how)
{
    DbScope scope(s);
    double sumCase = 0, sumFloor = 0;
    int found = 0;
    for (auto _ : state) {
        std::vector<double> program, raw;
        for (int i = 0; i < kLookups; ++i) {
            QString code = how.typed(i);
            int count = 0;
            program.push_back(timed([&] { count = BillLineModel::MatchGoods(code, false); }));
            found += count > 0;
            const QString typed = how.typed(i);
            raw.push_back(timed([&] { how.raw(typed); }));
        }
        report(state, median(program), median(raw), sumCase, sumFloor);
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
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
    PlainLine plain(w.dbgrdData->view());
    double sumCase = 0, sumFloor = 0, worst = 0, sumEvents = 0, sumAppend = 0;
    for (auto _ : state) {
        w.qryList->removeAllRows();
        QApplication::processEvents();
        double lines = 0, floor = 0;
        for (int i = 0; i < kScans; ++i) {
            // As a live window: the line filled, then the events run (its repaint).
            double events = 0, append = 0;
            const double line = timed([&] {
                append = timed([&] { w.AppendEmptyRow(); });
                const int row = w.qryList->rowCount() - 1;
                w.SetCurrent(row, QStringLiteral("Code"));
                w.qryList->setValue(row, QStringLiteral("Code"), scanned(i));
                events = timed([] { QApplication::processEvents(); });
            });
            lines += line;
            sumEvents += events;
            sumAppend += append;
            worst = std::max(worst, line);
            floor += timed([&] {
                QString code = scanned(i).chopped(2);
                benchmark::DoNotOptimize(SQLFirstValue(QStringLiteral("SELECT MatID FROM MMF WHERE Code = ?"), {code}));
                benchmark::DoNotOptimize(SumStockColumn(code.mid(1), QString(), QString(), QStringLiteral("101"),
                                                        QStringLiteral("Qty")));
            });
            floor += plain.paint(w.dbgrdData->model(), w.qryList->rowCount() - 1);
        }
        report(state, lines, floor, sumCase, sumFloor);
        state.counters["line_ms"] = benchmark::Counter(sumCase * 1000 / kScans, benchmark::Counter::kAvgIterations);
        // Of a line, what the events take (the repaint).
        state.counters["events_ms"] = benchmark::Counter(sumEvents * 1000 / kScans, benchmark::Counter::kAvgIterations);
        // Of a line, what opening the next line and making it current takes.
        state.counters["append_ms"] = benchmark::Counter(sumAppend * 1000 / kScans, benchmark::Counter::kAvgIterations);
    }
    state.counters["lines"] = w.qryList->rowCount();
    state.counters["worst_line_ms"] = worst * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        fill(*s);
        benchmark::RegisterBenchmark((name + "/BillScan200").c_str(), [s](benchmark::State& st) { scan(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (const Lookup& how : kLookupCases)
            benchmark::RegisterBenchmark((name + "/CodeColumnLookup/" + how.name).c_str(),
                                         [s, &how](benchmark::State& st) { lookup(st, s, how); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    });
}
