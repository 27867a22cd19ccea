/*
 * Turns the stored field layout of a form into grid columns, and seeds that layout from a grid.
 * GridColumnsFromFormStyle only builds the list; SetupGridFromFormStyle or ApplyGridLayout puts it
 * on the grid, the latter then loading the saved widths.
 */
#include "GridLayout.h"

#include "DataGrid.h"
#include "FormStyle.h"
#include "SqlError.h"
#include "fBaseGridEx.h"

#include <QAbstractItemModel>

void SetupGridFromFormStyle(const QString& frmId, DataGrid* grid)
{
    grid->setColumns(GridColumnsFromFormStyle(frmId, grid));
}

QList<DataGridColumn> GridColumnsFromFormStyle(const QString& frmId, const DataGrid* grid)
{
    QList<DataGridColumn> cols;
    try {
        const QList<LayoutField> fields = FormStyle::Load(frmId);
        for (int i = 0; i < fields.size(); ++i) {
            const LayoutField& f = fields[i];
            DataGridColumn c;
            c.fieldName = f.FieldNM;
            c.title = f.FieldNM.contains(QLatin1String("SIZE"), Qt::CaseInsensitive) ? f.FieldDes.trimmed() : f.FieldDes;
            c.visible = f.Visible;
            c.rightAligned = f.taRight;
            c.footerSum = f.RequereCount;
            // The footer goes by place in the layout, hidden fields included: the first column
            // holds the caption, the second the record count.
            if (i == 0)
                c.footerText = QStringLiteral("合计(记录数)");
            else if (i == 1)
                c.footerCount = true;
            // A stored Size above zero wins. Otherwise the grid's present width is used, at most
            // 100: 150 becomes 100, while a width of 0 or a field not in the grid gives 64.
            int mc = grid->columnOfField(f.FieldNM);
            int w = mc >= 0 ? grid->columnWidth(mc) : 64;
            c.deliveredWidth = std::max(f.Size, 0);
            c.width = c.deliveredWidth > 0 ? c.deliveredWidth : std::min(w > 0 ? w : 64, 100);
            cols << c;
        }
    } catch (const SqlError&) {
        // The columns read so far stay.
    }
    return cols;
}

void ApplyGridLayout(DataGrid* grid, const QList<DataGridColumn>& columns, const QString& keyPath, int emptyWidth)
{
    // An empty list, as after a failed load, keeps the grid's present columns.
    if (!columns.isEmpty()) {
        const int frozen = grid->frozenColumns();
        grid->setFrozenColumns(0);
        grid->setColumns(columns);
        grid->setFrozenColumns(frozen);
    }
    LoadDBGridWidths(keyPath, grid, emptyWidth);
}

bool InitFormStyleFromGrid(const QString& frmId, const DataGrid* grid)
{
    QList<QPair<QString, QString>> fields;
    const QAbstractItemModel* m = grid->model();
    if (!m)
        return false;
    for (int c = 0; c < m->columnCount(); ++c)
        fields << qMakePair(grid->fieldName(c),
                            m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return FormStyle::Seed(frmId, fields);
}

void SaveDBGridWidths(const QString& keyPath, const DataGrid* grid)
{
    // The two parts are joined without a separator, so keyPath must bring its own;
    // LoadDBGridWidths has to build the same key.
    SaveGridWidths(keyPath + grid->objectName(), grid);
}

void LoadDBGridWidths(const QString& keyPath, DataGrid* grid, int emptyWidth)
{
    LoadGridWidths(keyPath + grid->objectName(), grid, emptyWidth);
}

int GridColumnIndex(const QString& fieldName, const DataGrid* grid)
{
    return grid->columnOfField(fieldName);
}
