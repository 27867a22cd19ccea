#pragma once
// What the goods windows' data grids share: the row count in the footer of the
// first shown column, a sheet of the shown columns for the export, a price box
// masked by the price rights, and the order a click on a column title asks for.

#include "Spreadsheet.h"

#include <QHash>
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

// A click on the title of a list's column: flips the field's marker (markers
// map the lower-case field to 0 none, 1 the descending arrow, 2 the ascending
// arrow; a first click gives 1) and asks orderOf for the order, ascending
// arrow or not. A field that gives no order ends there, its marker flipped.
// Otherwise oneMarker clears every other marker, listBy lists by the order and
// the title shows the arrow.
void ClickOrderTitle(DataGrid* grid, int modelColumn, QHash<QString, int>& markers, bool oneMarker,
                     const std::function<QString(const QString& field, bool ascendingArrow)>& orderOf,
                     const std::function<void(const QString& order)>& listBy);
