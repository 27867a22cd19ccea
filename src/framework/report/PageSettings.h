#pragma once
// Page settings of the run-time list reports, one set per report name in the
// user's settings under PrintFormatRegPath + report name, and the printers the
// program knows.

#include "ReportTemplate.h"

#include <QSize>
#include <QStringList>
#include <functional>

struct PrinterDesc {
    QString name;
    int dpi = 600;               // horizontal resolution
    QSizeF paperMm{210, 297};    // portrait paper size
    // The printable page in printer pixels, as the page settings store it.
    QSize pagePixels() const;
};

// The installed printers (first = the default one). Tests install a catalogue
// of their own (an empty one goes back to the system's); the system's is set
// by the print support of the report windows, and lists none without it.
using PrinterCatalogue = std::function<QList<PrinterDesc>()>;
PrinterCatalogue SetPrinterCatalogue(PrinterCatalogue catalogue);
void SetSystemPrinterCatalogue(PrinterCatalogue catalogue);
QList<PrinterDesc> InstalledPrinters();
// The program's current printer: chosen in the print dialog, else the default.
PrinterDesc CurrentPrinter();
void SetCurrentPrinter(const QString& name);
PrinterDesc DefaultPrinter();

// "本系统未安装打印机，请先行安装!" when none is installed; false then.
bool CheckPrinterInstalled();

// The sixteen values in their stored order.
enum PageSettingIndex {
    psPageWidth, psPageHeight, psPrintorientation, psLeftMargin, psTopMargin, psTitleText, psTitleFontName,
    psTitleFontSize, psTitleFontBold, psTitleFontUnderLine, psContentFontName, psContentFontSize, psRowHeight,
    psTitleFontItalic, psRowTitleHeight, psMultRowTitle, psCount
};
const QStringList& PageSettingNames();
QString PageSettingsKey(const QString& reportName);

// Defaults of the set-up dialog (page size of printer) and of the reports (page size of the default printer).
QStringList PageSetupDialogDefaults(const QString& reportName, const PrinterDesc& printer);
QStringList PageSetupReportDefaults(const QString& reportName);
// The stored values; a value empty after trimming takes the given default.
QStringList ReadPageSettings(const QString& reportName, const QStringList& defaults);
// Writes all sixteen; empty values take the dialog defaults of the current printer.
void WritePageSettings(const QString& reportName, QStringList values);

// What a report makes of its settings.
struct ReportPageSetup {
    double pageWidth = 210, pageHeight = 297;  // mm, as the paper lies
    bool landscape = false;
    double leftMargin = 10, topMargin = 5;     // mm
    QString title;
    RptFont titleFont, bodyFont;
    double rowHeight = 21;                     // report pixels
};
// Pixels of the stored page size to millimetres for a printer resolution.
double PagePixelFactor(int dpi);
ReportPageSetup LoadReportPageSetup(const QString& reportName);
