#pragma once
// The preview a window opens, as text: exported to PDF, read back by
// pdftotext and closed again.

#include "fRptPreview.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

// Runs open (which shows the preview modally) and returns what the preview
// showed; empty when no preview came up.
inline QString PreviewPdfText(const std::function<void()>& open)
{
    QString text;
    QTimer::singleShot(0, [&text] {
        auto* preview = qobject_cast<TfrmRptPreview*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        QTemporaryDir dir;
        preview->exportPdf(dir.filePath("preview.pdf"));
        QProcess p;
        p.start("pdftotext", {"-layout", dir.filePath("preview.pdf"), "-"});
        p.waitForFinished();
        text = QString::fromUtf8(p.readAllStandardOutput());
        preview->reject();
    });
    open();
    return text;
}
