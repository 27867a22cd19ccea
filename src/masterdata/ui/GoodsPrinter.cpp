/*
 * Runs a report from its template slot to the preview, the printer or the designer. Printing and
 * designing both load the slot's template and let the caller fill it; printing then sets the title
 * and the withheld fields before sending it off, while designing stores the path of the saved file
 * back in the same slot.
 */
#include "GoodsPrinter.h"

#include "MsgBox.h"
#include "PageSettings.h"
#include "ReportDataset.h"
#include "fBase.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"

#include <QApplication>
#include <QFileInfo>

GoodsPrinter::GoodsPrinter(TFormBase* window, QWidget* list, QString titlePrefix)
    : m_window(window), m_list(list), m_prefix(std::move(titlePrefix))
{
}

bool GoodsPrinter::MayPrint() const
{
    return m_window->CheckButtonRight(QStringLiteral("打印"));
}

bool GoodsPrinter::MayDesign() const
{
    return m_window->CheckButtonRight(QStringLiteral("设置"));
}

void GoodsPrinter::Print(RptReport& report, const QString& suffix, bool preview,
                         const std::function<void(RptReport&)>& fill) const
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadSlotTemplate(report, m_window->windowTitle(), suffix, valueName(suffix), m_folder);
    if (fill)
        fill(report);
    // A built-in layout has no file: the window's caption names the report.
    report.title = m_prefix + (report.fileName().isEmpty() ? m_window->windowTitle()
                                                           : QFileInfo(report.fileName()).fileName());
    report.setWithheldFields(m_window->WithheldPriceFields());
    // The wait cursor covers only the loading and filling; it is gone before the preview or a
    // message box opens.
    QApplication::restoreOverrideCursor();
    // The list stays as it is while its rows print.
    m_list->setEnabled(false);
    Send(report, m_window, preview, Output);
    m_list->setEnabled(true);
}

void GoodsPrinter::Send(RptReport& report, QWidget* window, bool preview, const Sink& output)
{
    // A given output replaces both other ways. For a direct print the printer check comes first:
    // when it fails, nothing is printed and the refusal message below is not shown.
    if (output)
        output(report, preview);
    else if (preview)
        RptShowPreview(report, window);
    else if (CheckPrinterInstalled() && !RptPrintDirect(report))
        ShowMsgBox(QStringLiteral("打印机拒绝了打印任务!"), MB_OK | MB_ICONERROR, QStringLiteral("打印出错"));
}

void GoodsPrinter::Design(RptReport& report, const QString& suffix, const std::function<void(RptReport&)>& fill) const
{
    const QString caption = m_window->windowTitle();
    LoadSlotTemplate(report, caption, suffix, valueName(suffix), m_folder);
    if (fill)
        fill(report);
    // An empty file name means no design was saved, and the slot keeps its template.
    const QString file = Designer ? Designer(report) : RptDesign(report, m_window);
    if (!file.isEmpty())
        WriteTemplatePath(caption, file, suffix, valueName(suffix), m_folder);
}

QString GoodsPrinter::valueName(const QString& suffix) const
{
    // An empty name leaves the value at its default. Only setSlotFolder turns the suffixed name
    // on; setFolder changes the folder alone.
    return m_suffixedValue ? m_window->windowTitle() + suffix : QString();
}
