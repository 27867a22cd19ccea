#pragma once
// The window side of spreadsheet exports and imports: asking for the file, a
// progress dialog that can cancel, and the messages of a failed export, of a
// sheet that cannot be read and of an import's result that cannot be written.

#include "DialogHook.h"
#include "Spreadsheet.h"

#include <functional>

class QWidget;

namespace SheetUi {
// Replaces the save-file question (tests answer with a path; empty cancels).
inline DialogHook<std::function<QString(QWidget* parent, const QString& title)>> PathAsker;
// Whether a finished export is opened in the desktop's spreadsheet program.
inline bool OpenAfterExport = true;
} // namespace SheetUi

// Asks for an .xlsx path and writes the sheet with a cancellable progress
// dialog. A failure shows "数据导出失败！". Ok only when the file was written.
SheetResult ExportSheetWithProgress(QWidget* parent, const SheetExport& sheet);

// Reads the sheet file chosen for an import; one that cannot be read is told
// ("请选择正确的Excel文件" and the reason). False then.
bool ReadChosenSheet(const QString& path, SheetTable& sheet);
// Writes an import's marked copy of the sheet to path; a failure is told
// (the path and the reason). True when it was written.
bool WriteImportResult(const QString& path, const SheetTable& sheet);
