/*
 * Prints a receipt or opens its design, both from the template slot chosen by caption. Either way
 * the fill callback runs on the loaded report, and an empty one is skipped.
 */
#include "ReceiptPrinter.h"

#include "GoodsPrinter.h"
#include "PageSettings.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QApplication>
#include <QFileInfo>

void ReceiptPrinter::Print(RptReport& report, QWidget* window, const QString& caption, bool direct, const Fill& fill)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadSlotTemplate(report, caption);
    if (fill)
        fill(report);
    // A loaded template gives its bare file name as title, without the folder; the built-in layout
    // takes the caption.
    report.title = report.fileName().isEmpty() ? caption : QFileInfo(report.fileName()).fileName();
    // A receipt is the customer's: it prints every price the till shows.
    report.setWithheldFields({});
    GoodsPrinter::Send(report, window, !direct, Output);
    QApplication::restoreOverrideCursor();
}

void ReceiptPrinter::Design(RptReport& report, QWidget* window, const QString& caption, const Fill& fill)
{
    LoadSlotTemplate(report, caption);
    if (fill)
        fill(report);
    // An empty path means no file was saved, so the slot keeps its present template.
    const QString file = Designer ? Designer(report) : RptDesign(report, window);
    if (!file.isEmpty())
        WriteTemplatePath(caption, file);
}
