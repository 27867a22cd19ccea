#pragma once
// Reads a PDF back as a reader of paper would: the words poppler (pdftotext
// -bbox) finds on each page, with their boxes in millimetres from the page's
// top left corner.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QXmlStreamReader>

struct PdfWord {
    QString text;
    QRectF rect;  // mm
};

inline QList<QList<PdfWord>> PdfWordsOf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QXmlStreamReader xml(p.readAllStandardOutput());
    QList<QList<PdfWord>> pages;
    constexpr double mmPerPt = 25.4 / 72;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(QList<PdfWord>());
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const auto a = xml.attributes();
            const QRectF r(QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()) * mmPerPt,
                           QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()) * mmPerPt);
            pages.last().append(PdfWord{xml.readElementText(), r});
        }
    }
    return pages;
}
