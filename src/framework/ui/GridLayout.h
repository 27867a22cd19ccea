#pragma once
// Building data-grid columns from a FormStyle layout, and the grid helpers
// that go with it.

#include <QList>
#include <QString>

struct DataGridColumn;

class DataGrid;

// Rebuilds the grid's columns from the layout: titles, order, visibility and
// footer totals; the first column's footer reads "合计(记录数)" and the
// second's counts the rows; a column takes the layout's width (Size) when it
// has one, else its current width cut to 100. A failure leaves the columns
// built so far.
void SetupGridFromFormStyle(const QString& frmId, DataGrid* grid);
// The columns SetupGridFromFormStyle gives the grid, for a caller that adds
// to them before the grid takes them.
QList<DataGridColumn> GridColumnsFromFormStyle(const QString& frmId, const DataGrid* grid);

// Gives the grid a layout's columns (its frozen columns stay), then the
// widths stored under keyPath (LoadDBGridWidths): one pass over the columns.
// Nothing changes the columns when the layout is empty.
void ApplyGridLayout(DataGrid* grid, const QList<DataGridColumn>& columns, const QString& keyPath, int emptyWidth);

// Seeds a missing layout from the grid's current columns (field name and title).
bool InitFormStyleFromGrid(const QString& frmId, const DataGrid* grid);

// Column widths under KeyPath + grid name: an empty value gives emptyWidth, a
// value above 150 gives 150.
void SaveDBGridWidths(const QString& keyPath, const DataGrid* grid);
void LoadDBGridWidths(const QString& keyPath, DataGrid* grid, int emptyWidth = 50);

// The model column bound to a field (case-insensitive); -1 when none.
int GridColumnIndex(const QString& fieldName, const DataGrid* grid);
