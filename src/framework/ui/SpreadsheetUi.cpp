/*
 * Puts dialogs and messages around the spreadsheet reading and writing functions. An export asks
 * for the path, then passes ExportSheetXlsx a callback that moves the progress dialog and reports
 * a cancel. The two import helpers turn a result into true or false and show the error text on
 * failure.
 */
#include "SpreadsheetUi.h"

#include "MsgBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QUrl>

SheetResult ExportSheetWithProgress(QWidget* parent, const SheetExport& sheet)
{
    const QString title = sheet.title;
    QString path = SheetUi::PathAsker
                       ? SheetUi::PathAsker(parent, title)
                       : QFileDialog::getSaveFileName(parent, QStringLiteral("导出"),
                                                      QDir::home().filePath(title + QStringLiteral(".xlsx")),
                                                      QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return SheetResult::Cancelled;
    // "stock" becomes "stock.xlsx", and "stock.xls" becomes "stock.xls.xlsx".
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // The maximum is at least 1 because a range of 0 to 0 would show a busy bar without progress.
    QProgressDialog progress(QStringLiteral("导出"), QStringLiteral("取消"), 0, qMax(1, sheet.rowCount), parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Events are processed at each step so that a click on cancel can arrive while the export
    // holds this thread; false then tells the writer to stop.
    auto step = [&](int done, int total) {
        progress.setMaximum(qMax(1, total));
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SheetResult r = ExportSheetXlsx(path, sheet, step);
    // Override cursors stack, so each set needs its restore. It comes before the message box,
    // which would otherwise show under the wait cursor.
    QApplication::restoreOverrideCursor();
    // A cancelled export matches neither branch and ends without a message.
    if (r == SheetResult::Failed)
        ShowMsgBox(QStringLiteral("数据导出失败！"), MB_OK | MB_ICONERROR);
    else if (r == SheetResult::Ok && SheetUi::OpenAfterExport)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return r;
}

bool ReadChosenSheet(const QString& path, SheetTable& sheet)
{
    QString error;
    if (ReadSheetFile(path, sheet, &error))
        return true;
    ShowMsgBox(QStringLiteral("请选择正确的Excel文件") + QStringLiteral("\r\r") + error, MB_OK | MB_ICONWARNING);
    return false;
}

bool WriteImportResult(const QString& path, const SheetTable& sheet)
{
    QString error;
    if (WriteSheetXlsx(path, sheet, &error) == SheetResult::Ok)
        return true;
    ShowMsgBox(QStringLiteral("导入结果写入失败: ") + QDir::toNativeSeparators(path) + QStringLiteral("\r\r") + error,
               MB_OK | MB_ICONWARNING);
    return false;
}
