/*
 * Shows a prepared report page by page in a dialog and sends it to a printer or a PDF file. Paging
 * and zooming change m_page or m_zoom and then call render, which paints that one page into the
 * view. RptShowPreview and RptPrintDirect both prepare the report with RptPrepareForUser; the
 * first opens the dialog, the second prints at once.
 */
#include "fRptPreview.h"

#include "PageSettings.h"
#include "ReportPrinting.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Keeps its own copy of the document in m_doc. The first render comes last because it needs the
// page label and the view.
TfrmRptPreview::TfrmRptPreview(const RptDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("预览") : doc.title);
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("首页"), [this] { goToPage(0); });
    // May ask for page -1 or one past the end; goToPage limits the index, so the buttons need no
    // disabling.
    button(QStringLiteral("上页"), [this] { goToPage(m_page - 1); });
    button(QStringLiteral("下页"), [this] { goToPage(m_page + 1); });
    button(QStringLiteral("尾页"), [this] { goToPage(pageCount() - 1); });
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    m_zoomBox = new QComboBox(this);
    for (int z : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QString::number(z) + QLatin1Char('%'), z);
    // Entry 2 is 100%, matching the initial value of m_zoom.
    m_zoomBox->setCurrentIndex(2);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoomPercent(m_zoomBox->itemData(i).toInt()); });
    bar->addWidget(m_zoomBox);
    button(QStringLiteral("打印"), [this] { printWithDialog(); });
    button(QStringLiteral("导出PDF"), [this] { exportPdf(); });
    button(QStringLiteral("关闭"), [this] { accept(); });
    bar->addStretch();

    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    // The label keeps the size of the page image, and scroll bars appear when it is larger than
    // the window.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll);
    resize(900, 700);
    render();
}

void TfrmRptPreview::goToPage(int index)
{
    if (m_doc.pages.isEmpty())
        return;
    m_page = std::clamp(index, 0, pageCount() - 1);
    render();
}

// Accepts zooms that are not in the box: 125 is rendered, while the box keeps its last entry.
void TfrmRptPreview::setZoomPercent(int percent)
{
    m_zoom = std::clamp(percent, 10, 400);
    const int i = m_zoomBox->findData(m_zoom);
    if (i >= 0)
        m_zoomBox->setCurrentIndex(i);
    render();
}

// Pages count from 0 inside and from 1 on the label; an empty document shows 0 / 0 and a blank
// view.
void TfrmRptPreview::render()
{
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(pageCount() ? m_page + 1 : 0).arg(pageCount()));
    if (m_doc.pages.isEmpty()) {
        m_view->clear();
        return;
    }
    const RptPreparedPage& page = m_doc.pages[m_page];
    // Screen pixels per millimetre at the zoom.
    const double pxPerMm = logicalDpiX() / 25.4 * m_zoom / 100.0;
    QImage img(QSize(int(page.size.width() * pxPerMm), int(page.size.height() * pxPerMm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    RptPaintPage(p, page, pxPerMm);
    p.end();
    m_view->setPixmap(QPixmap::fromImage(img));
    // The scroll area does not resize its widget, so the label must be given the new size here.
    m_view->resize(img.size());
}

// False also when the user cancels the file dialog.
bool TfrmRptPreview::exportPdf(const QString& fileName)
{
    QString file = fileName;
    if (file.isEmpty())
        file = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), m_doc.title + QStringLiteral(".pdf"),
                                            QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return false;
    return RptExportPdf(m_doc, file);
}

void TfrmRptPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    if (const QString name = CurrentPrinter().name; !name.isEmpty())
        printer.setPrinterName(name);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The choice becomes the current printer, which the next print dialog starts with. Cancelling
    // returns before this.
    SetCurrentPrinter(printer.printerName());
    RptPrintDocument(m_doc, printer);
}

void RptShowPreview(const RptReport& report, QWidget* parent)
{
    TfrmRptPreview preview(RptPrepareForUser(report), parent);
    preview.exec();
}

bool RptPrintDirect(const RptReport& report, const QString& printerName)
{
    const RptDocument doc = RptPrepareForUser(report);
    if (doc.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    const QString name = printerName.isEmpty() ? CurrentPrinter().name : printerName;
    // QPrinter treats an empty name as a request for PDF output, so it must not reach
    // setPrinterName.
    if (name.isEmpty())
        return false; // no printer installed
    printer.setPrinterName(name);
    return RptPrintDocument(doc, printer);
}
