#pragma once
// The goods import: one goods per sheet row, its columns in the order of the
// visible fields of the goods list layout "frmMat". Each row gets a result
// mark in the first column after the sheet's last used column (a column the
// user keeps beyond the ones read stays as it was). No window: TfrmImportMMFExcel
// reads the file, calls Import and writes the marked copy.

#include "Spreadsheet.h"

#include <QString>
#include <QStringList>

namespace ImportMMFExcelData {

inline const QString kNoCode = QStringLiteral("名称为空");
inline const QString kDuplicate = QStringLiteral("编号重复");
inline const QString kDone = QStringLiteral("成功");
inline const QString kFailed = QStringLiteral("失败");

struct Input {
    int columnCount = 5; // N: sheet columns read
    int startRow = 2;    // S: first sheet row read (from 1)
    int rowCount = 20;   // E: rows S to S + E are read, up to the sheet's last row
};

enum class Outcome {
    Done,            // every row read has its mark
    UnknownField,    // a layout field is no column of MMF: told, nothing inserted
    CategoryFailed,  // making a new category failed: told, the import stopped there
};

// The first columnCount visible field names of "frmMat" in show order.
QStringList ColumnMap(int columnCount);

// The column (from 0) of the marks: after the columnCount columns read and
// after every cell the sheet holds.
int MarkColumn(const SheetTable& sheet, int columnCount);

// Imports the rows of sheet and writes each row's mark into the mark column
// of that row. Column 1 is the code whatever the layout's first field is; the
// field SeriesName stands for the category, given by its name: a blank cell
// gives the root "1", an unknown name a new category under the root. Values
// are bound, converted to their column's type; a cell that does not convert
// marks its row "失败". Each goods is written in its own transaction with its
// key row marks, so rows written before a failure stay.
// tally, when given, counts the rows marked.
struct Tally {
    int imported = 0;  // marked "成功"
    int failed = 0;    // marked with anything else
};
Outcome Import(SheetTable& sheet, const Input& input, Tally* tally = nullptr);

// The message that closes an import: the usual words when every marked row
// came in; else how many came in and how many did not.
QString SummaryText(const Tally& tally);

// Goods whose warehouse or category is empty or unknown get the root "1".
// False (told) when a repair failed.
bool RepairGoodsCodes();

// The path of the marked copy of a source sheet: beside it, ".xlsx".
QString ResultPath(const QString& sourcePath);

} // namespace ImportMMFExcelData
