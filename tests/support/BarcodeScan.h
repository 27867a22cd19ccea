#pragma once
// Reads printed barcodes back as a shop's scanner would: a PDF rasterised by
// poppler (pdftoppm) at a printer's resolution and decoded by zbar (zbarimg).

#include <QDir>
#include <QProcess>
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

// What zbarimg reads on each page of pdf at dpi ("EAN-13:6901234567892", one
// entry per symbol; an empty list for a page without one). mono renders one
// bit per pixel, as a thermal label printer prints; else grey.
inline QList<QStringList> ScanPdfPages(const QString& pdf, int dpi, bool mono)
{
    QTemporaryDir dir;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {mono ? QStringLiteral("-mono") : QStringLiteral("-gray"),
                                              QStringLiteral("-r"), QString::number(dpi), pdf, dir.filePath("p")});
    render.waitForFinished(60000);
    QList<QStringList> pages;
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files) {
        QProcess scan;
        // UPC-A is reported as itself, not as an EAN-13 with a leading zero.
        scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Supca.enable"),
                                               QStringLiteral("-Sqrcode.disable"), dir.filePath(f)});
        scan.waitForFinished(60000);
        pages << QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return pages;
}
