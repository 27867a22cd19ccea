/*
 * Fills a slip's report and runs the print command around it; Print leaves the preparing and the
 * showing to the caller's functions, and Prepare can serve as the first of them.
 */
#include "SlipPrint.h"

#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "fBase.h"

#include <QApplication>

namespace SlipPrint {

bool Prepare(RptReport& report, const RptDatasetPtr& rows, const RptTemplate& builtIn, const QString& caption,
             const QString& suffix, const QString& dataset, const QStringList& withheld, const QString& amount)
{
    if (!rows)
        return false;
    // The built-in layout goes in first, so it stands when the slot has no template to load over
    // it.
    report.setTemplate(builtIn);
    LoadSlotTemplate(report, caption, suffix);
    report.setDataset(dataset, rows);
    report.setWithheldFields(withheld);
    report.setMemo(QStringLiteral("MEMOBigTotal"), AmountToChinese(amount.trimmed()));
    report.title = QStringLiteral("报表 - ") + (report.fileName().isEmpty() ? caption : report.fileName());
    return true;
}

void Print(TFormBase* window, const QString& number, const QString& unsaved,
           const std::function<bool(RptReport&)>& prepare, const std::function<void(const RptReport&)>& show)
{
    if (!window->CheckButtonRight(QStringLiteral("打印")))
        return;
    if (number.trimmed().isEmpty()) {
        ShowMsgBox(unsaved);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RptReport report;
    const bool ready = prepare(report);
    // The wait cursor ends before show, which may open a window the user has to work in.
    QApplication::restoreOverrideCursor();
    if (ready)
        show(report);
}

} // namespace SlipPrint
