#pragma once
// Reads printed barcodes back as a shop's scanner would: a PDF rasterised by
// poppler (pdftoppm) at a printer's resolution and decoded by zbar (zbarimg).

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

// Null when zbarimg and pdftoppm are there; else why a test cannot decode.
inline QString BarcodeScanMissing()
{
    for (const char* tool : {"zbarimg", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(QString::fromLatin1(tool));
    return {};
}

// Skips the test where the tools are missing, except in CI, where it fails.
#define SKIP_WITHOUT_BARCODE_SCAN()                                                                         \
    do {                                                                                                    \
        const QString missing = BarcodeScanMissing();                                                       \
        if (!missing.isEmpty()) {                                                                           \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                         \
                FAIL() << missing.toStdString();                                                            \
            GTEST_SKIP() << missing.toStdString();                                                          \
        }                                                                                                   \
    } while (0)

// What zbarimg reads in each image file ("EAN-13:6901234567892", one entry per
// symbol; an empty list for an image without one).
inline QList<QStringList> ScanImages(const QStringList& files)
{
    if (files.isEmpty())
        return {};
    // One run for every page; its XML names the page of each symbol.
    QProcess scan;
    scan.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--xml"), QStringLiteral("-q"),
                                                      // UPC-A as itself, not as an EAN-13 with a leading zero.
                                                      QStringLiteral("-Supca.enable"), QStringLiteral("-Sqrcode.disable")} +
                                              files);
    scan.waitForFinished(60000);
    const QString xml = QString::fromUtf8(scan.readAllStandardOutput());
    QList<QStringList> pages;
    static const QRegularExpression source(QStringLiteral("<source href='([^']*)'>(.*?)</source>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression symbol(
        QStringLiteral("<symbol type='([^']*)'[^>]*><data><!\\[CDATA\\[(.*?)\\]\\]></data>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto m = source.globalMatch(xml); m.hasNext();) {
        const auto page = m.next();
        QStringList found;
        for (auto n = symbol.globalMatch(page.captured(2)); n.hasNext();) {
            const auto sym = n.next();
            found << sym.captured(1) + QLatin1Char(':') + sym.captured(2);
        }
        pages << found;
    }
    if (pages.size() != files.size())
        pages << QStringList{QStringLiteral("zbarimg: ") + QString::fromUtf8(scan.readAllStandardError())};
    return pages;
}

// What zbarimg reads on each page of pdf at dpi. mono renders one bit per
// pixel, as a thermal label printer prints; else grey.
inline QList<QStringList> ScanPdfPages(const QString& pdf, int dpi, bool mono)
{
    QTemporaryDir dir;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {mono ? QStringLiteral("-mono") : QStringLiteral("-gray"),
                                              QStringLiteral("-r"), QString::number(dpi), pdf, dir.filePath("p")});
    render.waitForFinished(60000);
    QStringList files;
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
        files << dir.filePath(f);
    return ScanImages(files);
}
