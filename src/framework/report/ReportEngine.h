#pragma once
// Lays a template out over its datasets into pages of placed items, and paints
// such pages onto any QPainter (screen, printer, PDF). Layout needs no window.
//
// Expressions in text objects, between square brackets:
//   [Field] [Dataset.Field] [Dataset."Field"]  a field of the band's dataset (or the named one)
//   [SUM(Field)]                               sum over the scope: all rows in summaries, the
//                                              group in group footers, the page in page footers
//   [COUNT]                                    rows in that scope (unless the dataset has a field Count)
//   [PAGE#] [TOTALPAGES] [DATE] [TIME] [LINE#]
// A "|n" before the closing bracket prints a number with n decimals ([SUM(Total)|2]).
// A field the datasets do not give, and anything else in brackets, prints empty;
// so does a withheld field and its SUM.

#include "ReportDataset.h"
#include "ReportTemplate.h"

#include <QMap>
#include <QSizeF>

class QFont;
class QPageLayout;
class QPainter;

// One placed element of a prepared page; rect in mm from the paper's top left.
struct RptItem {
    RptObject object;  // kind, style and the evaluated text
    QRectF rect;
};

struct RptPreparedPage {
    QSizeF size;  // mm
    bool landscape = false;
    QList<RptItem> items;
};

struct RptDocument {
    QString title;
    QList<RptPreparedPage> pages;
    // All texts of the document in order (tests and search).
    QStringList texts() const;
    // Barcodes too long for a scannable symbol on their page; printed as their text.
    QStringList unprintableBarcodes;
};

class RptEngine {
public:
    explicit RptEngine(const RptTemplate& t) : m_template(t) {}
    // The dataset a band names; the first one added serves bands that name none.
    void addDataset(const QString& name, RptDatasetPtr dataset);
    RptDocument prepare() const;

private:
    RptTemplate m_template;
    QList<QPair<QString, RptDatasetPtr>> m_datasets;
    friend class RptLayout;
};

// The lines a text breaks into to print within widthMm: at its line breaks,
// between words, and within a word longer than the width. As the PDF lays it out.
QStringList RptTextLines(const RptFont& font, const QString& text, double widthMm);
// The height in mm the lines take in the font, stacked as pages paint them.
double RptTextLinesHeightMm(const RptFont& font, const QStringList& lines);
// The lines text wraps to in font at width, as many whole ones as height
// holds (at least one); where some are left out the last kept ends in "…".
// Units are the font's pixels.
QStringList RptWrappedLines(const QFont& font, const QString& text, double width, double height);
// Paints one page; pxPerMm is the device's scale. A printer's pages are
// painted with printerDots, so barcode modules are whole printer dots.
void RptPaintPage(QPainter& painter, const RptPreparedPage& page, double pxPerMm, bool printerDots = false);
// Writes every page to a PDF file without a screen.
bool RptExportPdf(const RptDocument& doc, const QString& fileName, QString* error = nullptr);
// The paper of a page for a paint device: portrait size plus orientation, no margins.
QPageLayout RptPageLayout(const RptPreparedPage& page);
