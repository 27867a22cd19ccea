#pragma once
// A printed report as text: exported to PDF and read back by pdftotext.

#include "Report.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

inline QString ReportPdfText(const RptReport& report)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    if (!report.exportPdf(pdf))
        return QString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}
