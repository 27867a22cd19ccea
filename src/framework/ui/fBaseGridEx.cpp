/*
 * Stores and restores the column widths of data grids for three window bases. Both directions
 * first turn the grid into an ordered list of model columns, pair it with the names "Col0", "Col1"
 * and so on, and move the values through one registry call whose last argument says write or read.
 * Saving reads the old values before it writes, because some columns must keep what was stored. A
 * grid without a model yields no columns, so loading has an effect only once the model is set.
 * TfrmBaseDbGrid loads when it shows; TfrmBaseGridEx only saves by itself and leaves the call to
 * load to its descendants.
 */
#include "fBaseGridEx.h"

#include "DataGrid.h"
#include "Globals.h"
#include "GridWidthFit.h"
#include "Registry.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The names depend on the count alone: 3 gives Col0, Col1, Col2. Changing them would orphan the
// widths already stored.
QStringList widthNames(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("Col%1").arg(i);
    return names;
}

// The model columns the names "Col0".. stand for, in that order.
QList<int> widthColumns(const DataGrid* grid, GridWidthOrder order)
{
    QList<int> out;
    if (!grid->model())
        return out;
    if (order == GridWidthOrder::ModelColumn) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << c;
        return out;
    }
    // The layout's columns stand first in the header, in their order.
    const QHeaderView* h = grid->view()->horizontalHeader();
    // Without a layout the whole header counts. With one, only its leading columns are named: 5
    // layout columns over a header of 8 give Col0 to Col4, and the three behind them are neither
    // saved nor loaded.
    const int n = grid->columns().isEmpty() ? h->count() : int(grid->columns().size());
    for (int v = 0; v < qMin(n, h->count()); ++v)
        out << h->logicalIndex(v);
    return out;
}

// The layout's width of the model column; 0 when it gives none.
int deliveredWidth(const DataGrid* grid, int modelColumn)
{
    // The layout is matched by field name and not by index, since its order may differ from that
    // of the model.
    const QString field = grid->fieldName(modelColumn);
    for (const DataGridColumn& c : grid->columns())
        if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return c.deliveredWidth;
    return 0;
}

} // namespace

void SaveGridWidths(const QString& key, const DataGrid* grid, GridWidthOrder order)
{
    const QList<int> cols = widthColumns(grid, order);
    const QStringList names = widthNames(int(cols.size()));
    QStringList stored;
    // Read before the loop, as the write below sets the full list of names again; a column skipped
    // in the loop gets its old text back, or an empty one if it had none.
    ReadWriteRegStrings(RegRoot::CurrentUser, key, names, stored, false);
    QStringList values;
    for (int i = 0; i < cols.size(); ++i) {
        // A hidden column shows no width of its own; a first width the grid
        // fitted is no width the user gave: it fits the rows again next time.
        if ((order == GridWidthOrder::Position && grid->view()->isColumnHidden(cols[i])) ||
            !ColumnWidthHeld(grid, cols[i]))
            values << stored.value(i);
        else
            values << QString::number(grid->columnWidth(cols[i]));
    }
    ReadWriteRegStrings(RegRoot::CurrentUser, key, names, values, true);
}

void LoadGridWidths(const QString& key, DataGrid* grid, int emptyWidth, int maxWidth, GridWidthOrder order)
{
    const QList<int> cols = widthColumns(grid, order);
    QStringList values;
    ReadWriteRegStrings(RegRoot::CurrentUser, key, widthNames(int(cols.size())), values, false);
    for (int i = 0; i < cols.size(); ++i) {
        const QString v = values.value(i).trimmed();
        bool ok = false;
        int w = v.toInt(&ok);
        // With emptyWidth 64 and a layout width of 120, a stored 64 gives 120; where the layout
        // gives no width, the stored 64 is taken as the user's.
        const int delivered = deliveredWidth(grid, cols[i]);
        // A stored width equal to the empty default was saved without the
        // user giving one: the layout's width goes first.
        if (v.isEmpty() || !ok || (delivered > 0 && w == emptyWidth)) {
            // No width of the user's: a first width, fitted to the rows.
            if (delivered > 0)
                w = delivered;
            else if (emptyWidth < 0)
                continue;
            else
                w = emptyWidth;
            // Goes in as a default and not through setColumnWidth, so it isn't set as a width of
            // the user's. maxWidth is not applied here: a layout width of 200 passes uncut under a
            // limit of 150.
            SetDefaultColumnWidth(grid, cols[i], w);
            continue;
        }
        // Only stored widths are cut: 400 under the default limit of 150 becomes 150.
        if (maxWidth > 0 && w > maxWidth)
            w = maxWidth;
        grid->setColumnWidth(cols[i], w);
    }
}

TfrmBaseGridEx::TfrmBaseGridEx(QWidget* parent) : TFormBase(parent)
{
    setButtonCaption(btnRefresh, QStringLiteral(" 刷新"));
    setButtonCaption(btnNew, QStringLiteral(" 新增"));
    btnModify = addToolButton(QStringLiteral("btnModify"), QStringLiteral("修改"), QStringLiteral("修改当前行内容 Ctrl+E"));
    btnDelete = addToolButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), QStringLiteral("删除当前行内容 Ctrl+D"));
    btnExport = addToolButton(QStringLiteral("btnExport"), QStringLiteral("导出"), QStringLiteral("导出 F8"));
    btnFormSet = addToolButton(QStringLiteral("btnFormSet"), QStringLiteral(" 格式"), QStringLiteral("显示格式设置 F7"));
    // Starts disabled, and nothing in this base enables it; a descendant that offers the layout
    // settings has to.
    btnFormSet->setEnabled(false);
    btnConfirm = addToolButton(QStringLiteral("btnConfirm"), QStringLiteral(" 入帐"),
                               QStringLiteral("单核确认或撤消入帐，修改库存和其它相关数据 F4"));
    auto* lay = new QVBoxLayout(PanelRight);
    lay->setContentsMargins(0, 0, 0, 0);
    DBGrdData = new DataGrid(PanelRight);
    DBGrdData->setObjectName(QStringLiteral("DBGrdData"));
    lay->addWidget(DBGrdData);
}

QString TfrmBaseGridEx::WidthKey() const
{
    return gSettings.FormFormatRegPath + windowTitle();
}

void TfrmBaseGridEx::SaveColumnWidths(const QString& key)
{
    SaveGridWidths(key, DBGrdData);
}

void TfrmBaseGridEx::LoadColumnWidths(const QString& key)
{
    LoadGridWidths(key, DBGrdData);
}

bool TfrmBaseGridEx::FormCloseQuery()
{
    // Runs at the close query, while the grid and its columns still exist. The answer is true
    // regardless, so saving widths never holds up the close.
    SaveColumnWidths(WidthKey());
    return true;
}

void TfrmBaseGridEx::FormClose()
{
    TFormBase::FormClose();
    // The condition lies in the shared gDialog, so it would otherwise still be there for the next
    // window that reads it.
    gDialog.FindConditionSql.clear();
}

TfrmBaseDbGrid::TfrmBaseDbGrid(QWidget* parent) : TFormBase(parent)
{
    auto* lay = new QVBoxLayout(PanelRight);
    lay->setContentsMargins(2, 2, 2, 2);
    dbgrdData = new DataGrid(PanelRight);
    dbgrdData->setObjectName(QStringLiteral("dbgrdData"));
    lay->addWidget(dbgrdData);
}

void TfrmBaseDbGrid::FormShow()
{
    // A descendant that sets its model after this point has to call LoadColumnWidths again.
    LoadColumnWidths(gSettings.FormFormatRegPath + windowTitle());
}

bool TfrmBaseDbGrid::FormCloseQuery()
{
    SaveColumnWidths(gSettings.FormFormatRegPath + windowTitle());
    return true;
}

TfrmBaseDbList::TfrmBaseDbList(QWidget* parent) : TfrmBaseDbGrid(parent)
{
    btnExport = addToolButton(QStringLiteral("btnExport"), QStringLiteral("导出"), QStringLiteral("导出 F8"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("刷新"), QStringLiteral("刷新 F5"));
    Panel1 = new QWidget(PanelRight);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(73);
    // The cast relies on the TfrmBaseDbGrid constructor having given PanelRight a QVBoxLayout;
    // index 0 puts the panel above the grid.
    static_cast<QVBoxLayout*>(PanelRight->layout())->insertWidget(0, Panel1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { RefreshList(); });
}
