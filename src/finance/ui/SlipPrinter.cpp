/*
 * Prints and designs a slip that the window describes through PrintSlip. PrintReport and
 * DesignReport both ask for the print right, then build on the same slot and built-in layout, so
 * the designer starts from what the print would use.
 */
#include "SlipPrinter.h"

#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "fBase.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QApplication>

bool SlipPrinter::PrepareReport(RptReport& report)
{
    const Slip slip = PrintSlip();
    RptDatasetPtr rows;
    try {
        rows = slip.rows();
    } catch (const SqlError&) {
        return false; // told
    }
    if (!rows)
        return false;
    // Order matters: the slot's template, if there is one, replaces the built-in layout, and the
    // title below depends on the file name that leaves.
    report.setTemplate(slip.builtIn);
    LoadSlotTemplate(report, slip.caption, slip.suffix);
    report.setDataset(slip.dataset, rows);
    report.setWithheldFields(m_window->WithheldPriceFields());
    report.setMemo(QStringLiteral("MEMOBigTotal"), AmountToChinese(slip.amount.trimmed()));
    report.title = QStringLiteral("报表 - ") + (report.fileName().isEmpty() ? slip.caption : report.fileName());
    return true;
}

void SlipPrinter::ShowReport(const RptReport& report)
{
    RptShowPreview(report, m_window);
}

void SlipPrinter::PrintReport()
{
    if (!m_window->CheckButtonRight(QStringLiteral("打印")))
        return;
    // The number is tested before the rows are read: an unsaved slip costs no query.
    if (const Slip slip = PrintSlip(); slip.number.trimmed().isEmpty()) {
        ShowMsgBox(slip.unsaved);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RptReport report;
    const bool ready = PrepareReport(report);
    QApplication::restoreOverrideCursor();
    if (ready)
        ShowReport(report);
}

void SlipPrinter::DesignReport()
{
    if (!m_window->CheckButtonRight(QStringLiteral("打印")))
        return;
    const Slip slip = PrintSlip();
    RptReport report(slip.builtIn);
    LoadSlotTemplate(report, slip.caption, slip.suffix);
    const QString file = RptDesign(report, m_window);
    // An empty file name leaves the slot as it was.
    if (!file.isEmpty())
        WriteTemplatePath(slip.caption, file, slip.suffix);
}
