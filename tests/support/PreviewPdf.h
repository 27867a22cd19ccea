#pragma once
// The preview a window opens, as text: exported to PDF, read back by
// pdftotext and closed again.

#include "PdfWords.h"
#include "fRptPreview.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

// Runs open (which shows the preview modally) and hands read the PDF of what
// the preview showed, then closes it; read is not called when no preview came up.
inline void ReadPreviewPdf(const std::function<void()>& open, const std::function<void(const QString& pdf)>& read)
{
    QTimer::singleShot(0, [&read] {
        auto* preview = qobject_cast<TfrmRptPreview*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        QTemporaryDir dir;
        preview->exportPdf(dir.filePath("preview.pdf"));
        read(dir.filePath("preview.pdf"));
        preview->reject();
    });
    open();
}

// What the preview showed, laid out as text; empty when no preview came up.
inline QString PreviewPdfText(const std::function<void()>& open)
{
    QString text;
    ReadPreviewPdf(open, [&text](const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished();
        text = QString::fromUtf8(p.readAllStandardOutput());
    });
    return text;
}

// The words of the preview's pages, each whole as poppler reads it off the page.
inline QStringList PreviewPdfWords(const std::function<void()>& open)
{
    QStringList words;
    ReadPreviewPdf(open, [&words](const QString& pdf) {
        for (const QList<PdfWord>& page : PdfWordsOf(pdf))
            for (const PdfWord& w : page)
                words << w.text;
    });
    return words;
}
