// Typing a size into a 1,000-line bill, on both engines: each handled change
// recalculates its line and renews the footer (the line count and the sums
// of the quantity, size and amount columns over every line). Floor: adding
// up the same columns' texts once, without the window.

#include "BenchDb.h"
#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "SqlServices.h"
#include "fNewBaseBill.h"

#include "../tests/bills/BillLineFixture.h"

#include <QApplication>

using namespace BenchDb;

namespace {

constexpr int kLines = 1000;
constexpr int kChanges = 20;
// Seed, the UPDATE after it and LoadGridColumns must all use this one name, or the window would
// load another layout.
const QString kLayout = QStringLiteral("BenchBillList");
// The columns flagged in the layout and added up again by the floor, so both sides sum the same
// ones.
const QStringList kTotals{QStringLiteral("Size1"), QStringLiteral("Size2"), QStringLiteral("Size3"),
                          QStringLiteral("Qty"), QStringLiteral("Total"), QStringLiteral("CostTotal")};

class TfrmFooterBill : public TfrmNewBaseBill {
public:
    using TfrmNewBaseBill::TfrmNewBaseBill;

protected:
    // Loads the layout by name, so seed must have stored it on this engine before a window is
    // created.
    void FormCreate() override
    {
        KeyFieldName = QStringLiteral("MatIOID");
        TfrmNewBaseBill::FormCreate();
        qryList->openStatement(BillLineFixture::LineStatement());
        LoadGridColumns(kLayout, qryList, dbgrdData, 0);
    }
};

void seed(DbSession& s)
{
    DbScope scope(&s);
    QList<QPair<QString, QString>> fields;
    for (const char* f : {"Code", "Name", "Model", "Size1", "Size2", "Size3", "Size4", "Size5", "Qty", "Price",
                          "Discount", "Total", "CostPrice", "CostTotal"})
        fields << qMakePair(QString::fromLatin1(f), QString::fromLatin1(f));
    FormStyle::Seed(kLayout, fields);
    for (const QString& f : kTotals)
        ExecuteSQL(QStringLiteral("UPDATE FormStyle SET RequereCount = 1 WHERE FrmID = ? AND FieldNM = ?"), {kLayout, f});
}

void typeSizes(benchmark::State& state, DbSession* s)
{
    DbScope scope(s);
    TfrmFooterBill w;
    w.show();
    QApplication::processEvents();
    {
        // The guard ends with this block, so the timed changes below run without it.
        CachedTableModel::Suspend quiet(*w.qryList);
        for (int i = 0; i < kLines; ++i)
            w.qryList->appendRow({{QStringLiteral("Code"), QStringLiteral("K%1").arg(i)},
                                  {QStringLiteral("Size1"), QString::number(i % 7)},
                                  {QStringLiteral("Size2"), QString::number(i % 3)},
                                  {QStringLiteral("Price"), QStringLiteral("12.5")},
                                  {QStringLiteral("DisCount"), QStringLiteral("100")},
                                  {QStringLiteral("CostPrice"), QStringLiteral("8")}});
    }
    double sumCase = 0, sumFloor = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const double changes = timed([&] {
            for (int i = 0; i < kChanges; ++i)
                w.qryList->setValue((i * 37) % kLines, QStringLiteral("Size3"), QString::number(round + i));
            // Read inside the timed part, so any work the footer leaves until it is asked still
            // counts.
            benchmark::DoNotOptimize(w.GetFooterValue(QStringLiteral("Total")));
        });
        // One full sum of the six columns per change, 120,000 cell reads a pass.
        const double floor = timed([&] {
            for (int i = 0; i < kChanges; ++i)
                for (const QString& f : kTotals) {
                    const int c = w.qryList->fieldColumn(f);
                    Money sum;
                    for (int r = 0; r < kLines; ++r)
                        sum += Money::fromString(w.qryList->data(w.qryList->index(r, c)).toString());
                    benchmark::DoNotOptimize(sum);
                }
        });
        // Both times become those of a single change: a pass of 40 ms is reported as 2 ms.
        report(state, changes / kChanges, floor / kChanges, sumCase, sumFloor);
    }
    state.counters["lines"] = w.qryList->rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [&](const std::string& name, DbSession* s) {
        // Must be set in this callback: runWindowBenchmarks calls it after SetDefaultGlobals, and
        // the windows are made later.
        gSettings.OptSizeWidth = 5;
        seed(*s);
        // The captured session stays open until the benchmarks have run. Manual time makes the
        // value set by report count.
        benchmark::RegisterBenchmark((name + "/BillFooterPerChange1000").c_str(),
                                     [s](benchmark::State& st) { typeSizes(st, s); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    });
}
