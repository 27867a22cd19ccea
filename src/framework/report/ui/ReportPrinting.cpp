/*
 * Sends prepared report pages to a printer and supplies the page settings with the system's
 * printers. RptPrintReport prepares the report and passes the pages to RptPrintDocument, which
 * sets the paper from the first page and paints the chosen range. The printer list is registered
 * by a static initialiser, so linking this code in is enough.
 */
#include "ReportPrinting.h"

#include "PageSettings.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

// The printers the system has, the default one first.
QList<PrinterDesc> systemPrinters()
{
    QList<PrinterDesc> out;
    const QString def = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        PrinterDesc d;
        d.name = info.printerName();
        const QPageSize ps = info.defaultPageSize();
        // Without a valid default page size, paperMm keeps its initial value; the same goes for
        // dpi when no resolution is reported.
        if (ps.isValid())
            d.paperMm = ps.size(QPageSize::Millimeter);
        const QList<int> res = info.supportedResolutions();
        if (!res.isEmpty())
            d.dpi = res.first();
        if (d.name == def)
            out.prepend(d);
        else
            out.append(d);
    }
    return out;
}

// Wherever printing is linked in, the page settings see the system's printers.
const bool g_systemPrinters = [] {
    // Hands over the function itself, not a list made at start-up.
    SetSystemPrinterCatalogue(systemPrinters);
    return true;
}();

} // namespace

bool RptPrintDocument(const RptDocument& doc, QPrinter& printer)
{
    if (doc.pages.isEmpty())
        return false;
    // Puts the origin at the paper's corner instead of the printable area's. This and the layout
    // are set before begin(), which starts the first page.
    printer.setFullPage(true);
    printer.setPageLayout(RptPageLayout(doc.pages.first()));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Page numbers count from 1 and 0 means not set. The end is cut to the document: 9 asked of 4
    // pages prints up to 4.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? std::min(printer.toPage(), int(doc.pages.size())) : int(doc.pages.size());
    // 25.4 mm to the inch: 300 dpi gives about 11.8 pixels per mm.
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        // begin() has already opened a page, so a new one is needed only from the second printed
        // page on.
        if (i > from)
            printer.newPage();
        RptPaintPage(painter, doc.pages[i - 1], pxPerMm, true);
    }
    return painter.end();
}

bool RptPrintReport(const RptReport& report, QPrinter& printer)
{
    return RptPrintDocument(RptPrepareForUser(report), printer);
}
