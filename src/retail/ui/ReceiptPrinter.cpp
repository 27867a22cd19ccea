#include "ReceiptPrinter.h"

#include "MsgBox.h"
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
    report.title = report.fileName().isEmpty() ? caption : QFileInfo(report.fileName()).fileName();
    // A receipt is the customer's: it prints every price the till shows.
    report.setWithheldFields({});
    if (Output)
        Output(report, !direct);
    else if (!direct)
        RptShowPreview(report, window);
    else if (CheckPrinterInstalled() && !RptPrintDirect(report))
        ShowMsgBox(QStringLiteral("打印机拒绝了打印任务!"), MB_OK | MB_ICONERROR, QStringLiteral("打印出错"));
    QApplication::restoreOverrideCursor();
}

void ReceiptPrinter::Design(RptReport& report, QWidget* window, const QString& caption, const Fill& fill)
{
    LoadSlotTemplate(report, caption);
    if (fill)
        fill(report);
    const QString file = Designer ? Designer(report) : RptDesign(report, window);
    if (!file.isEmpty())
        WriteTemplatePath(caption, file);
}
