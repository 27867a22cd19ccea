// The built-in goods labels read by a real scanner: printed to PDF through the
// report layer, rasterised as a 203 dpi thermal printer (one bit) and a 300
// dpi printer (grey) print them, decoded by zbar. The symbols' modules and
// quiet zones are checked on the bars the report layer draws.

#include "BarcodeScan.h"
#include "GoodsReports.h"
#include "MsgRecorder.h"
#include "Report.h"
#include "ReportBarcode.h"

#include <algorithm>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace GR = GoodsReports;

// 31 characters, about twice the fifteen letters a label can hold as Code 128.
const QString kLongCode = QStringLiteral("KVPOS-2026-AUTUMN-SHIRT-BLUE-38");
const QString kTooLong = QStringLiteral("条码") + kLongCode + QStringLiteral("太长,标签上无法打印可扫描的条码!");

struct Code {
    QString barcode;
    QString type;     // the automatic type
    QString scanned;  // zbarimg's symbology
};

// The goods of the run, one label each.
const QList<Code>& codes()
{
    // Built on the first call and shared afterwards. The order matters: the tests match entry k
    // with page k of the printed run.
    static const QList<Code> c{
        {"6901234567892", "EAN13", "EAN-13"},
        {"96385074", "EAN8", "EAN-8"},
        {"036000291452", "UPCA", "UPC-A"},
        {"KV202610001234567890", "CODE128", "CODE-128"},
    };
    return c;
}

// The built-in labels with their dataset's fields; each row is one code.
struct Layout {
    const char* name;
    // A function rather than a finished template, so each report gets its own copy and a test can
    // change it without affecting the next one.
    RptTemplate (*make)();
    bool queue;
};
// Later tests pick entries by index: 0 is Label, fed from the goods list, and 3 is ListLabelRun,
// fed from the queue. Keep the order, or change those indexes with it.
const Layout kLayouts[] = {
    {"Label", GR::Label, false},
    {"LabelBatch", GR::LabelBatch, true},
    {"ListLabel", GR::ListLabel, false},
    {"ListLabelRun", GR::ListLabelRun, true},
};

RptReport labelsOf(const Layout& layout, const QStringList& barcodes)
{
    RptReport report(layout.make());
    // Values are matched to fields by position, so each row appended below must follow the field
    // order here: six fields for the queue, seven for the list.
    auto data = std::make_shared<RptTableDataset>(
        layout.queue ? QStringList{"Name", "BarCode", "Code", "Size", "Model", "Price"}
                     : QStringList{"Name", "BarCode", "KCode", "Code", "Model", "EnglishName", "RetailPrice"});
    for (const QString& b : barcodes)
        data->appendRow(layout.queue ? QVariantList{"衬衫", b, "A100", "38", "红", "59"}
                                     : QVariantList{"衬衫", b, "A100", "A10001", "红", "Shirt", "59"});
    // The name must be the one the template's fields refer to, hence the same flag decides name,
    // fields and row.
    report.setDataset(layout.queue ? GR::kQueue : GR::kList, data);
    return report;
}

QStringList barcodesOf(const QList<Code>& list)
{
    QStringList out;
    for (const Code& c : list)
        out << c.barcode;
    return out;
}

// The barcode items of a prepared document, one per page at most.
QList<RptItem> barcodeItems(const RptDocument& doc)
{
    // A code printed as text is no longer of kind Barcode and is missing here, which is how the
    // tests for overlong codes recognise it.
    QList<RptItem> out;
    for (const RptPreparedPage& p : doc.pages)
        for (const RptItem& i : p.items)
            if (i.object.kind == RptObjectKind::Barcode)
                out << i;
    return out;
}

} // namespace

TEST(GoodsLabelScan, TheAutomaticTypeFollowsTheCheckDigit)
{
    // AUTO takes a retail type only if length and check digit both fit. For 690123456789 the
    // weighted sum is 26 + 3 * 34 = 128, so the check digit is 2: ending in 2 gives EAN13, ending
    // in 1 falls back to CODE128. Full-width digits are digits to Unicode but not to EAN8, so they
    // fall back too. A named type is kept as it is.
    const struct {
        const char* type;
        const char* data;
        const char* drawn;
    } cases[] = {
        {"AUTO", "6901234567892", "EAN13"},   {"AUTO", "6901234567891", "CODE128"}, {"AUTO", "96385074", "EAN8"},
        {"AUTO", "96385075", "CODE128"},      {"AUTO", "036000291452", "UPCA"},     {"AUTO", "036000291453", "CODE128"},
        {"auto", "A10001", "CODE128"},        {"AUTO", "690123456789x", "CODE128"}, {"AUTO", "１２３４５６７８", "CODE128"},
        {"CODE128", "6901234567892", "CODE128"}, {"EAN13", "6901234567892", "EAN13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RptResolveBarcodeType(c.type, QString::fromUtf8(c.data)), c.drawn) << c.type << " " << c.data;
    for (const Layout& l : kLayouts)
        EXPECT_EQ(l.make().findObject("BarCode")->barcodeType, "AUTO") << l.name;
    // A new object starts as CODE128, so automatic choice has to be asked for in the template.
    EXPECT_EQ(RptObject().barcodeType, "CODE128");
}

TEST(GoodsLabelScan, ModulesAndQuietZonesOfTheDrawnSymbols)
{
    // Least blank space left and right of the bars, counted in modules. EAN13 is lopsided, so the
    // two sides cannot share one number.
    const QMap<QString, QPair<int, int>> quiet{
        {"EAN13", {11, 7}}, {"EAN8", {7, 7}}, {"UPCA", {9, 9}}, {"CODE128", {10, 10}}};
    MsgRecorder msgs;
    for (const Layout& layout : kLayouts) {
        const RptDocument doc = labelsOf(layout, barcodesOf(codes())).prepare();
        const QList<RptItem> items = barcodeItems(doc);
        // Must stop the test on a mismatch, since the loop indexes both lists by the same k.
        ASSERT_EQ(items.size(), codes().size()) << layout.name;
        for (int k = 0; k < items.size(); ++k) {
            const RptItem& item = items[k];
            const Code& code = codes()[k];
            EXPECT_EQ(item.object.text, code.barcode);
            EXPECT_EQ(item.object.barcodeType, code.type) << code.barcode.toStdString();
            const RptBarcodeSymbol symbol = RptEncodeBarcode(item.object.barcodeType, item.object.text);
            ASSERT_TRUE(symbol.ok()) << symbol.error.toStdString();
            // In mm (the PDF), and in dots of a 203 and a 300 dpi printer.
            for (const double dpi : {25.4, 203.0, 300.0}) {
                // A dpi of 25.4 gives 1 pixel per mm, so that pass works in millimetres; 203 dpi
                // gives about 7.99 dots per mm and 300 dpi about 11.81.
                const double pxPerMm = dpi / 25.4;
                const QRectF box(item.rect.x() * pxPerMm, item.rect.y() * pxPerMm, item.rect.width() * pxPerMm,
                                 item.rect.height() * pxPerMm);
                // Selects whole-dot modules. The millimetre pass has no dots to round to and is
                // checked against the report layer's own steps instead.
                const bool printer = dpi > 25.4;
                const RptBarcodePlacement p = RptPlaceBarcode(symbol, box, box.height() * 0.6, pxPerMm, printer);
                ASSERT_FALSE(p.bars.isEmpty());
                const std::string what = code.barcode.toStdString() + " at " + std::to_string(int(dpi));
                // With whole dots this leaves at least 2 dots at 203 dpi (2 * 25.4 / 203 = 0.2502
                // mm) and 3 at 300 dpi (0.254 mm), where 2 would be just 0.169 mm.
                EXPECT_GE(p.module / pxPerMm, 0.25) << what;
                if (printer) {
                    EXPECT_EQ(p.module, std::round(p.module)) << what << ": whole dots per module";
                } else {
                    // The quotient is compared with its nearest integer within a tolerance, as
                    // dividing by a fraction of a millimetre seldom gives an exact whole number.
                    EXPECT_NEAR(p.module / RptModuleStepMm, std::round(p.module / RptModuleStepMm), 1e-6)
                        << what << ": whole steps per module";
                    EXPECT_NEAR(p.quietBox.left() / RptMinModuleMm, std::round(p.quietBox.left() / RptMinModuleMm), 1e-6)
                        << what << ": edges on the grid";
                }
                // Start beyond any real position, so the first bar sets both ends.
                double left = 1e9, right = -1e9;
                for (const QRectF& bar : p.bars) {
                    left = std::min(left, bar.left());
                    right = std::max(right, bar.right());
                    const double modules = bar.width() / p.module;
                    EXPECT_NEAR(modules, std::round(modules), 1e-6) << what;
                }
                // Measured from the first bar's left edge to the last bar's right edge, so
                // symbol.modules counts the symbol without its quiet zones.
                EXPECT_NEAR((right - left) / p.module, symbol.modules, 1e-6) << what;
                // The blank space is measured from the box edge, not from neighbouring items. An
                // EAN13 at 2 dots a module needs 22 dots on the left and 14 on the right.
                EXPECT_GE(left - box.left(), quiet[code.type].first * p.module - 1e-6) << what;
                EXPECT_GE(box.right() - right, quiet[code.type].second * p.module - 1e-6) << what;
            }
        }
    }
    EXPECT_EQ(msgs.count(), 0);
}

TEST(GoodsLabelScan, EveryLabelDecodesAt203And300Dpi)
{
    SKIP_WITHOUT_BARCODE_SCAN();
    QTemporaryDir dir;
    MsgRecorder msgs;
    for (const Layout& layout : kLayouts) {
        const QString pdf = dir.filePath(QString::fromLatin1(layout.name) + ".pdf");
        ASSERT_TRUE(labelsOf(layout, barcodesOf(codes())).exportPdf(pdf));
        for (const bool mono : {true, false}) {
            // The flag picks the printer as a whole: 203 dpi with one-bit pixels, or 300 dpi in
            // grey.
            const QList<QStringList> pages = ScanPdfPages(pdf, mono ? 203 : 300, mono);
            ASSERT_EQ(pages.size(), codes().size()) << layout.name;
            for (int k = 0; k < pages.size(); ++k)
                EXPECT_EQ(pages[k], QStringList{codes()[k].scanned + ":" + codes()[k].barcode})
                    << layout.name << (mono ? " 203 dpi one-bit" : " 300 dpi grey");
        }
    }
    EXPECT_EQ(msgs.count(), 0);
}

namespace {

// What a scanner reads off doc printed on a one-bit printer of dpi, in whole
// dots per module, as a thermal label printer prints.
QList<QStringList> scanPrinted(const RptDocument& doc, int dpi)
{
    // The directory and its images go when the function returns, so the scan has to be finished by
    // then.
    QTemporaryDir dir;
    const double pxPerMm = dpi / 25.4;
    QStringList files;
    for (const RptPreparedPage& page : doc.pages) {
        QImage image(int(page.size.width() * pxPerMm), int(page.size.height() * pxPerMm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The last argument asks for whole-dot placement, for which the scale must be that of the
        // printer, not of the PDF.
        RptPaintPage(painter, page, pxPerMm, true);
        // The painter has to let go of the image before it is converted and saved.
        painter.end();
        files << dir.filePath(QStringLiteral("p%1.png").arg(files.size()));
        // A plain threshold turns each pixel black or white by itself; a diffusing dither would
        // scatter dots along the edges of the bars. If saving fails, the reason is returned as if
        // it were a scanned page, so the caller's comparison fails and shows it.
        if (!image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(files.last()))
            return {{QStringLiteral("cannot save ") + files.last()}};
    }
    return ScanImages(files);
}

} // namespace

TEST(GoodsLabelScan, LabelsPaintedInWholePrinterDotsDecode)
{
    SKIP_WITHOUT_BARCODE_SCAN();
    QList<QStringList> expected;
    for (const Code& c : codes())
        expected << QStringList{c.scanned + ":" + c.barcode};
    EXPECT_EQ(scanPrinted(labelsOf(kLayouts[0], barcodesOf(codes())).prepare(), 203), expected);
}

TEST(GoodsLabelScan, ADesignedCode128StaysCode128)
{
    SKIP_WITHOUT_BARCODE_SCAN();
    RptReport report = labelsOf(kLayouts[0], {"6901234567892"});
    // These thirteen digits pass the EAN13 check and would be drawn as such under AUTO. The type
    // is changed in this report's own template, before it is prepared.
    report.templ().findObject("BarCode")->barcodeType = "CODE128";
    QTemporaryDir dir;
    ASSERT_TRUE(report.exportPdf(dir.filePath("l.pdf")));
    EXPECT_EQ(ScanPdfPages(dir.filePath("l.pdf"), 203, true), QList<QStringList>{{"CODE-128:6901234567892"}});
}

TEST(GoodsLabelScan, ACodeTooLongForTheLabelPrintsAsTextOncePerRun)
{
    SKIP_WITHOUT_BARCODE_SCAN();
    QTemporaryDir dir;
    MsgRecorder msgs;
    // The overlong code stands on the first and third label, with a good one between: its message
    // must come once and name the code once, and the good label must still get its bars.
    RptReport report = labelsOf(kLayouts[3], {kLongCode, "6901234567892", kLongCode});
    const RptDocument doc = report.prepare();
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), kTooLong);
    ASSERT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(barcodeItems(doc).size(), 1);
    // Whole, though it may wrap inside its box.
    const auto whole = [](const QStringList& texts, const QString& text) {
        // Takes each text by value because remove changes the string; without its line breaks a
        // wrapped code compares equal to the original.
        return std::count_if(texts.begin(), texts.end(), [&](QString t) { return t.remove('\n') == text; });
    };
    EXPECT_EQ(whole(doc.texts(), kLongCode), 2) << qPrintable(doc.texts().join("|"));
    // The export is a run of its own and reports the long code again, so the count has to start
    // from zero.
    msgs.clear();
    ASSERT_TRUE(report.exportPdf(dir.filePath("long.pdf")));
    EXPECT_EQ(msgs.count(), 1) << "once per run";
    // The two text labels give empty pages: there must be no bars left on them that a scanner
    // could pick up.
    EXPECT_EQ(ScanPdfPages(dir.filePath("long.pdf"), 203, true),
              (QList<QStringList>{{}, {"EAN-13:6901234567892"}, {}}));

    // A code longer than its box but within the printable width grows, centred.
    RptTemplate t = GR::ListLabelRun();
    // Set in this order the box is 30 wide and runs from 10 to 40, because moveLeft keeps the
    // width. Its centre is therefore at 25.
    t.findObject("BarCode")->rect.setWidth(30);
    t.findObject("BarCode")->rect.moveLeft(10);
    report.setTemplate(t);
    // Here labelsOf serves just to build a one-row dataset. It must be given a queue layout, since
    // the row is attached under the queue's name.
    report.setDataset(GR::kQueue, labelsOf(kLayouts[3], {"KV202610001234567890"}).datasets().first().second);
    msgs.clear();
    const RptDocument grown = report.prepare();
    EXPECT_EQ(msgs.count(), 0);
    ASSERT_EQ(barcodeItems(grown).size(), 1);
    const QRectF r = barcodeItems(grown).first().rect;
    EXPECT_GT(r.width(), 30);
    // The box may grow but not shift: 25 is the centre of the narrowed box in the template, and
    // prepared items lie 2 further right than there.
    EXPECT_NEAR(r.center().x(), 2 + 25, 1e-6);
    ASSERT_TRUE(report.exportPdf(dir.filePath("grown.pdf")));
    EXPECT_EQ(ScanPdfPages(dir.filePath("grown.pdf"), 203, true),
              QList<QStringList>{{"CODE-128:KV202610001234567890"}});
}

namespace {

// Code 128 of several lengths up to the longest a label holds at the least
// module: fifteen letters, thirty digits. Fourteen letters stretched over the
// label's width would take 2.14 dots a module at 203 dpi, bars a dot off here
// and there, which scanners do not read.
const QStringList kCode128s{"A1",
                            "A10001",
                            "KV-2026-0012",
                            "69012345678912",
                            "KV202612A00138",
                            "SHIRT-BLUE-038",
                            "shirt-blue-38a",
                            "KV2026AB00138X",
                            "AUTUMN-SHIR038",
                            "AUTUMN-SHIRT-38",
                            "123456789012345678901234567890"};

// Codes are expected one to a page, in order. The all-digit ones belong here as well: fourteen or
// thirty digits fit none of the retail types, so AUTO gives CODE128.
QList<QStringList> scannedAsCode128(const QStringList& barcodes)
{
    QList<QStringList> out;
    for (const QString& b : barcodes)
        out << QStringList{"CODE-128:" + b};
    return out;
}

} // namespace

TEST(GoodsLabelScan, Code128OfEveryLengthThatFitsDecodesAt200_203And300Dpi)
{
    SKIP_WITHOUT_BARCODE_SCAN();
    QTemporaryDir dir;
    MsgRecorder msgs;
    // One layout of each data source: the goods list and the queue.
    for (const Layout& layout : {kLayouts[0], kLayouts[3]}) {
        const QString pdf = dir.filePath(QString::fromLatin1(layout.name) + ".pdf");
        ASSERT_TRUE(labelsOf(layout, kCode128s).exportPdf(pdf));
        // The PDF is drawn once in millimetres and rasterised at each density, so bar edges need
        // not fall on whole dots: a 0.25 mm module is about 1.97 dots at 200 dpi. These codes have
        // to survive that rounding.
        for (const auto& [dpi, mono] : {std::pair{200, true}, {203, true}, {203, false}, {300, false}})
            EXPECT_EQ(ScanPdfPages(pdf, dpi, mono), scannedAsCode128(kCode128s))
                << layout.name << " at " << dpi << (mono ? " dpi one-bit" : " dpi grey");
        // Printed on a printer of known resolution, in whole dots.
        const RptDocument doc = labelsOf(layout, kCode128s).prepare();
        // The same document is placed anew for each resolution, so here the module is a whole
        // number of dots.
        for (const int dpi : {203, 300})
            EXPECT_EQ(scanPrinted(doc, dpi), scannedAsCode128(kCode128s)) << layout.name << " printed at " << dpi << " dpi";
    }
    // Also the starting point for the count of 1 expected after the overlong run below.
    EXPECT_EQ(msgs.count(), 0);

    // One letter or two digits more no longer fit the label: printed as text, and said.
    const RptDocument over = labelsOf(kLayouts[0], {"AUTUMN-SHIRT-038", "12345678901234567890123456789012"}).prepare();
    EXPECT_TRUE(barcodeItems(over).isEmpty());
    // Two different overlong codes in one run share a single message, which lists them in label
    // order.
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("条码AUTUMN-SHIRT-038、12345678901234567890123456789012太长,标签上无法打印可扫描的条码!"));
}
