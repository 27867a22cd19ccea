/*
 * Keeps each report's page settings as sixteen strings in the user's registry settings and turns
 * them into the millimetre layout a list report uses. Blank values are filled from a defaults list
 * both when reading and when writing; LoadReportPageSetup then parses the strings and converts the
 * page size from printer pixels. The strings are addressed by position, so the name list, the
 * defaults and PageSettingIndex must keep one order. The printer questions are answered from two
 * catalogue functions and a current printer name, held in function-local statics for the whole
 * process.
 */
#include "PageSettings.h"

#include "Globals.h"
#include "MsgBox.h"
#include "Registry.h"

#include <QPageSize>
#include <cmath>

namespace {

// The system's printers, as the print support tells them; none until it does.
PrinterCatalogue& systemCatalogue()
{
    // Starts as a function returning an empty list, because InstalledPrinters calls it unchecked
    // and calling an empty std::function throws.
    static PrinterCatalogue c = [] { return QList<PrinterDesc>{}; };
    return c;
}

// A catalogue set in place of the system's (tests, benchmarks); empty when none.
PrinterCatalogue& catalogue()
{
    static PrinterCatalogue c;
    return c;
}

QString& currentPrinterName()
{
    static QString name;
    return name;
}

} // namespace

QSize PrinterDesc::pagePixels() const
{
    // Both sides are cut to whole pixels: 210 x 297 mm at 600 dpi gives 4960 x 7015.
    return {int(paperMm.width() * dpi / 25.4), int(paperMm.height() * dpi / 25.4)};
}

PrinterCatalogue SetPrinterCatalogue(PrinterCatalogue c)
{
    // Copied before the overwrite so a caller can hand it back later and restore the earlier
    // state.
    PrinterCatalogue previous = catalogue();
    catalogue() = std::move(c);
    return previous;
}

void SetSystemPrinterCatalogue(PrinterCatalogue c)
{
    // An empty function is ignored, which keeps the system catalogue callable at all times.
    if (c)
        systemCatalogue() = std::move(c);
}

// The catalogue is asked on each call and nothing is cached. A replacement wins as soon as it is
// set, even if it lists no printers.
QList<PrinterDesc> InstalledPrinters() { return catalogue() ? catalogue()() : systemCatalogue()(); }

// With no printers this is a default PrinterDesc: no name, 600 dpi, 210 x 297 mm paper.
PrinterDesc DefaultPrinter() { return InstalledPrinters().value(0); }

PrinterDesc CurrentPrinter()
{
    const QList<PrinterDesc> all = InstalledPrinters();
    for (const PrinterDesc& p : all)
        if (p.name == currentPrinterName())
            return p;
    // Reached when no name was chosen or the chosen printer is no longer listed.
    return all.value(0);
}

void SetCurrentPrinter(const QString& name) { currentPrinterName() = name; }

bool CheckPrinterInstalled()
{
    if (!InstalledPrinters().isEmpty())
        return true;
    ShowMsgBox(QStringLiteral("本系统未安装打印机，请先行安装!"), MB_OK | MB_ICONINFORMATION);
    return false;
}

const QStringList& PageSettingNames()
{
    // These are the stored value names, so renaming one orphans what users have saved. A new name
    // needs its place in PageSettingIndex and in the defaults as well.
    static const QStringList names = {
        QStringLiteral("PageWidth"),       QStringLiteral("PageHeight"),         QStringLiteral("Printorientation"),
        QStringLiteral("LeftMargin"),      QStringLiteral("TopMargin"),          QStringLiteral("TitleText"),
        QStringLiteral("TitleFontName"),   QStringLiteral("TitleFontSize"),      QStringLiteral("TitleFontBold"),
        QStringLiteral("TitleFontUnderLine"), QStringLiteral("ContentFontName"), QStringLiteral("ContentFontSize"),
        QStringLiteral("RowHeight"),       QStringLiteral("TitleFontItalic"),    QStringLiteral("RowTitleHeight"),
        QStringLiteral("MultRowTitle"),
    };
    return names;
}

QString PageSettingsKey(const QString& reportName) { return gSettings.PrintFormatRegPath + reportName; }

QStringList PageSetupDialogDefaults(const QString& reportName, const PrinterDesc& printer)
{
    const QSize px = printer.pagePixels();
    // In PageSettingIndex order: the 60 and 2 after the orientation are the left and top margins,
    // and the title defaults to the report name.
    return {QString::number(px.width()), QString::number(px.height()), QStringLiteral("poPortrait"),
            QStringLiteral("60"), QStringLiteral("2"), reportName, QStringLiteral("楷体_GB2312"),
            QStringLiteral("14"), QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("宋体"),
            QStringLiteral("9"), QStringLiteral("21"), QStringLiteral("No"), QStringLiteral("10"),
            QStringLiteral("Yes")};
}

QStringList PageSetupReportDefaults(const QString& reportName)
{
    // Differs from the dialog's defaults in the margins, 10 and 5 instead of 60 and 2, and in
    // always measuring the default printer.
    QStringList d = PageSetupDialogDefaults(reportName, DefaultPrinter());
    d[psLeftMargin] = QStringLiteral("10");
    d[psTopMargin] = QStringLiteral("5");
    return d;
}

QStringList ReadPageSettings(const QString& reportName, const QStringList& defaults)
{
    QStringList values;
    ReadWriteRegStrings(RegRoot::CurrentUser, PageSettingsKey(reportName), PageSettingNames(), values, false);
    // Blank means unset, so a title stored as spaces comes back as the default title.
    for (int i = 0; i < psCount; ++i)
        if (values.value(i).trimmed().isEmpty())
            values[i] = defaults.value(i);
    return values;
}

void WritePageSettings(const QString& reportName, QStringList values)
{
    const QStringList defaults = PageSetupDialogDefaults(reportName, CurrentPrinter());
    // Padded first, since the loop below indexes all sixteen places of a list that may be shorter.
    while (values.size() < psCount)
        values << QString();
    for (int i = 0; i < psCount; ++i)
        if (values[i].trimmed().isEmpty())
            values[i] = defaults[i];
    ReadWriteRegStrings(RegRoot::CurrentUser, PageSettingsKey(reportName), PageSettingNames(), values, true);
}

double PagePixelFactor(int dpi)
{
    // Listed resolutions take their fixed factor; another one, such as 203, gives 25.4 / 203,
    // about 0.125. Zero or less gives 0, which LoadReportPageSetup's size check then turns into
    // A4.
    switch (dpi) {
    case 120: return 0.1701;
    case 180: return 0.1458;
    case 300: return 0.0898;
    case 360: return 0.0729;
    case 600: return 0.0449;
    case 720: return 0.0365;
    case 1200: return 0.0224;
    default:
        // Other resolutions convert exactly instead of giving a page of size 0.
        return dpi > 0 ? 25.4 / dpi : 0;
    }
}

ReportPageSetup LoadReportPageSetup(const QString& reportName)
{
    const QStringList defaults = PageSetupReportDefaults(reportName);
    const QStringList v = ReadPageSettings(reportName, defaults);
    // A value that is not a number falls back to the report default.
    auto number = [&](int i) {
        bool ok = false;
        const double d = v[i].trimmed().toDouble(&ok);
        return ok ? d : defaults[i].toDouble();
    };
    ReportPageSetup s;
    const double factor = PagePixelFactor(DefaultPrinter().dpi);
    double w = std::trunc(number(psPageWidth) * factor);
    double h = std::trunc(number(psPageHeight) * factor);
    // One side under 50 mm replaces both, so a good width is never paired with a substitute
    // height.
    if (w < 50 || h < 50) {  // unusable size: A4
        w = 210;
        h = 297;
    }
    // The stored size is portrait, so any value other than exactly "poPortrait" swaps the sides:
    // 210 x 297 becomes 297 x 210.
    s.landscape = v[psPrintorientation] != QLatin1String("poPortrait");
    s.pageWidth = s.landscape ? h : w;
    s.pageHeight = s.landscape ? w : h;
    s.leftMargin = number(psLeftMargin);
    s.topMargin = number(psTopMargin);
    s.title = v[psTitleText];
    s.titleFont.family = v[psTitleFontName];
    s.titleFont.pointSize = number(psTitleFontSize);
    // Only the exact text "Yes" switches a style on; "yes" or "1" leaves it off.
    s.titleFont.bold = v[psTitleFontBold] == QLatin1String("Yes");
    s.titleFont.underline = v[psTitleFontUnderLine] == QLatin1String("Yes");
    s.titleFont.italic = v[psTitleFontItalic] == QLatin1String("Yes");
    s.bodyFont.family = v[psContentFontName];
    s.bodyFont.pointSize = number(psContentFontSize);
    s.rowHeight = number(psRowHeight);
    return s;
}
