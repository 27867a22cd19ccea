// Printing a long list to PDF, as a list window's print does.

#include "Globals.h"
#include "ListReports.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Only the report's construction, its preparation and the PDF export are timed; the model and the
// grid source are built once before the loop.
static void BM_ListOf1000LinesToPdf(benchmark::State& state)
{
    SetPrinterCatalogue([] { return QList<PrinterDesc>{PrinterDesc{"Bench", 600, {210, 297}}}; });
    const int rows = int(state.range(0));
    QStandardItemModel model(rows, 6);
    model.setHorizontalHeaderLabels({"编码", "名称", "颜色", "尺码", "数量", "金额"});
    for (int r = 0; r < rows; ++r) {
        // Row 20 gives the code G000020, the quantity 20 % 17 = 3 and the amount 60.50.
        const QStringList cells = {QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("货品名称%1").arg(r),
                                   QStringLiteral("红色"), QStringLiteral("XL"), QString::number(r % 17),
                                   QStringLiteral("%1.50").arg(r * 3)};
        // The model takes ownership of each item, so nothing here deletes them.
        for (int c = 0; c < 6; ++c)
            model.setItem(r, c, new QStandardItem(cells[c]));
    }
    RptGridSource src;
    src.model = &model;
    src.columnWidths = {80, 160, 60, 40, 60, 80};
    QTemporaryDir dir;
    for (auto _ : state) {
        TfrmListRpt rpt;
        rpt.ReportName = QStringLiteral("货品清单");
        // The numeric columns count from 0: 4 is the quantity and 5 the amount.
        rpt.SetNumericCols({4, 5});
        if (!rpt.PrepareFromGrid(src, rmAllRows) || !rpt.report().exportPdf(dir.filePath("list.pdf")))
            state.SkipWithError("print failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ListOf1000LinesToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
    // before that; a value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetDefaultGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
