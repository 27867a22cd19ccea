#pragma once
// What the goods windows' data grids share: the row count in the footer of the
// first shown column, a sheet of the shown columns for the export, and a price
// box masked by the price rights.

#include "Spreadsheet.h"

#include <QList>
#include <QString>
#include <functional>

class DataGrid;
struct DataGridColumn;
class QLineEdit;

// The columns with the first visible one's footer reading "合计:" + the row
// count, the others none.
QList<DataGridColumn> WithRowCountFooter(QList<DataGridColumn> columns);
// The visible columns in their shown order, titles as the header shows them;
// numeric tells the fields kept as numbers.
SheetExport GridSheet(const DataGrid* grid, const QString& title, const QString& sheetName,
                      const std::function<bool(const QString& field)>& numeric);
// A price box the user may not see shows asterisks and takes no input.
void ShowPriceBox(QLineEdit* box, bool shown);
