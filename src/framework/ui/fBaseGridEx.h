#pragma once
// The data-grid window bases: TfrmBaseGridEx (lists and reports: five more
// tool buttons and the grid DBGrdData), TfrmBaseDbGrid (a grid in a frame) and
// TfrmBaseDbList (the grid over an editable list with a reload hook).

#include "fBase.h"

class DataGrid;
class QToolButton;

// Which column "Col" + i names: the model's column i, or the grid's layout
// column at position i (so a new column order takes the old widths by place).
enum class GridWidthOrder { ModelColumn, Position };
// Column widths of a data grid under key: "Col0".."Coln-1". By position, a
// hidden column keeps the width stored for it.
void SaveGridWidths(const QString& key, const DataGrid* grid, GridWidthOrder order = GridWidthOrder::ModelColumn);
// A missing value gives the layout's width of the column, else emptyWidth (a
// negative one keeps the column's width); so does a value equal to emptyWidth
// where the layout gives a width. Values above maxWidth are cut to it (0: no
// limit).
void LoadGridWidths(const QString& key, DataGrid* grid, int emptyWidth = 64, int maxWidth = 150,
                    GridWidthOrder order = GridWidthOrder::ModelColumn);

class TfrmBaseGridEx : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmBaseGridEx(QWidget* parent = nullptr);

    QToolButton* btnModify;
    QToolButton* btnDelete;
    QToolButton* btnExport;
    QToolButton* btnFormSet;
    QToolButton* btnConfirm;
    DataGrid* DBGrdData;

    void SaveColumnWidths(const QString& key);
    void LoadColumnWidths(const QString& key);
    void SaveGridColumnWidths(const QString& key, const DataGrid* grid) { SaveGridWidths(key, grid); }
    void LoadGridColumnWidths(const QString& key, DataGrid* grid) { LoadGridWidths(key, grid); }
    QString WidthKey() const;

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
};

class TfrmBaseDbGrid : public TFormBase {
    Q_OBJECT
public:
    explicit TfrmBaseDbGrid(QWidget* parent = nullptr);
    DataGrid* dbgrdData;
    void SaveColumnWidths(const QString& key) { SaveGridWidths(key, dbgrdData); }
    void LoadColumnWidths(const QString& key) { LoadGridWidths(key, dbgrdData); }

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
};

class TfrmBaseDbList : public TfrmBaseDbGrid {
    Q_OBJECT
public:
    explicit TfrmBaseDbList(QWidget* parent = nullptr);
    QToolButton* btnExport;
    QToolButton* SpeedButton1;
    QWidget* Panel1;

    // The reload hook.
    virtual void RefreshList() {}
};
