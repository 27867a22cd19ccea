#pragma once
// The window side of spreadsheet exports: asking for the file, a progress
// dialog that can cancel, and the messages of a failed export.

#include "Spreadsheet.h"

#include <functional>

class QWidget;

namespace SheetUi {
// Replaces the save-file question (tests answer with a path; empty cancels).
inline std::function<QString(QWidget* parent, const QString& title)> PathAsker;
// Whether a finished export is opened in the desktop's spreadsheet program.
inline bool OpenAfterExport = true;
} // namespace SheetUi

// Asks for an .xlsx path and writes the sheet with a cancellable progress
// dialog. A failure shows "数据导出失败！". Ok only when the file was written.
SheetResult ExportSheetWithProgress(QWidget* parent, const SheetExport& sheet);
