#pragma once
// Preview of a prepared report: pages, zoom, print and PDF export.

#include "Report.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;

class TfrmRptPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRptPreview(const RptDocument& doc, QWidget* parent = nullptr);

    int pageIndex() const { return m_page; }
    int pageCount() const { return int(m_doc.pages.size()); }
    int zoomPercent() const { return m_zoom; }
    void goToPage(int index);
    void setZoomPercent(int percent);
    // Without a file name asks for one.
    bool exportPdf(const QString& fileName = {});
    // Asks for the printer, then prints.
    void printWithDialog();
    QLabel* pageView() const { return m_view; }

private:
    void render();
    RptDocument m_doc;
    int m_page = 0;
    int m_zoom = 100;
    QLabel* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
};

// Prepares the report and shows it in the preview.
void RptShowPreview(const RptReport& report, QWidget* parent = nullptr);
// Prints without preview to the named printer (the current printer when empty);
// false when the report has no page or the printer refuses.
bool RptPrintDirect(const RptReport& report, const QString& printerName = {});
