#pragma once
// ZGrid, the own string grid: a table view over ZGridModel. The fixed title row
// and number column show as the headers. Adds skip, required, numeric and "√"
// check-box columns, title-click sorting, fills from a query, red drawing, a
// handler that can keep the cursor in its cell, Enter moving on and appending
// rows, and column widths kept in the registry.

#include "ZGridModel.h"

#include <QTableView>
#include <functional>

class ZGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool ZARNAllowSort MEMBER ZARNAllowSort)
    Q_PROPERTY(bool ZARNRedBill READ ZARNRedBill WRITE SetZARNRedBill)
    Q_PROPERTY(QString ZARNChkBoxColEx READ ZARNChkBoxColEx WRITE SetZARNChkBoxColEx)
    Q_PROPERTY(bool ZARNChkBoxEnabled MEMBER ZARNChkBoxEnabled)
    Q_PROPERTY(bool ZARNFinBill READ ZARNFinBill WRITE SetZARNFinBill)
public:
    explicit ZGrid(QWidget* parent = nullptr);

    ZGridModel* Data() const { return m_data; }

    bool ZARNAllowSort = false;
    bool ZARNChkBoxEnabled = true;
    bool ZARNRedBill() const { return m_data->ZARNRedBill; }
    void SetZARNRedBill(bool on);
    QString ZARNChkBoxColEx() const { return m_data->ZARNChkBoxColEx; }
    void SetZARNChkBoxColEx(const QString& cols);
    bool ZARNFinBill() const { return m_data->ZARNFinBill; }
    void SetZARNFinBill(bool on);
    // Asked before the cursor moves to another cell; canLoseFocus false keeps it.
    std::function<void(ZGrid* sender, bool& canLoseFocus)> OnZarnItemChanged;

    // The owner's dirty flag: set by typing, cleared by the owner.
    bool Modified = false;

    // Cells and geometry as the grid counts them (fixed row and column included).
    QString Cells(int col, int row) const { return m_data->Cell(col, row); }
    void SetCells(int col, int row, const QString& text) { m_data->SetCell(col, row, text); }
    int RowCount() const { return m_data->RowCount(); }
    void SetRowCount(int rows) { m_data->SetRowCount(rows); }
    int ColCount() const { return m_data->ColCount(); }
    void SetColCount(int cols) { m_data->SetColCount(cols); }
    int FixedRows() const { return m_data->FixedRows(); }
    void SetFixedRows(int rows);
    int FixedCols() const { return m_data->FixedCols(); }
    void SetFixedCols(int cols);

    // The current cell; SetCurrentCell goes through the same veto as keys and clicks.
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    bool SetCurrentCell(int col, int row);
    int PreviousCol() const { return m_prevCol; }
    int PreviousRow() const { return m_prevRow; }
    int HighestRow() const { return m_highestRow; }
    bool LastSelectionAllowed() const { return m_lastSelectOk; }

    // After the window has loaded: takes the initial row count and editing options.
    void SetupGrid();
    void SetTitles(const QStringList& titles) { m_data->SetTitles(titles); }
    void SetSkipCols(const QList<int>& cols) { m_data->SetSkipCols(cols); }
    void SetRequiredCols(const QList<int>& cols) { m_data->SetRequiredCols(cols); }
    void SetNumericCols(const QList<int>& cols) { m_data->SetNumericCols(cols); }
    bool IsSelectableCol(int col) const { return m_data->IsSelectableCol(col); }
    bool IsNumericCol(int col) const { return m_data->IsNumericCol(col); }
    bool IsCheckBoxCol(int col) const { return m_data->IsCheckBoxCol(col); }
    bool HasCheckBoxCols() const { return m_data->HasCheckBoxCols(); }
    Money SumColumn(int col) const { return m_data->SumColumn(col); }
    bool CheckRequired() const { return m_data->CheckRequired(); }
    void ClearRows();
    void RemoveRows(int index, int count) { m_data->RemoveRows(index, count); }
    void RenumberRows() { m_data->RenumberRows(); }
    void CopyRow(int from, int to) { m_data->CopyRow(from, to); }
    void SwapRows(int a, int b) { m_data->SwapRows(a, b); }
    bool SortByCol(int col) { return m_data->SortByCol(col); }
    void ReverseRows() { m_data->ReverseRows(); }
    // A click on a title: sorts when ZARNAllowSort is set.
    void TitleClickSort(int col);
    void MoveToNextCell();
    // Places the cursor's editing state for a check-box column (no typing there).
    void PlaceCheckBox();
    // Flips the current check-box cell between "√" and empty.
    void ToggleCheckBoxCell();

    void LoadFromDataSet(QSqlQuery& query, const QList<int>& fieldIndexes, const QString& dateFormat,
                         const BoolTexts& boolTexts = {});
    bool LoadFromQuery(QSqlQuery& query, const QStringList& fieldNames, const QString& dateFormat,
                       const BoolTexts& boolTexts = {});
    bool LoadFromQuery(const QString& sql, const SqlParams& params, const QStringList& fieldNames,
                       const QString& dateFormat, const BoolTexts& boolTexts = {});

    // Widths in the current user's registry under key: "Col0", "Col1", ...
    // A stored width equal to unchangedWidth (a grid's former default, saved
    // without the user touching it) is not loaded.
    void SaveColWidths(const QString& key) const;
    void LoadColWidths(const QString& key, int unchangedWidth = -1);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);

signals:
    // The standard select-cell event, fired after every selection attempt.
    void SelectCell(int col, int row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class ZGridSelectionModel;
    friend class ZGridDelegate;
    // The veto and bookkeeping of a move of the cursor to (col, row).
    bool selectCellRequest(int col, int row);
    void restoreCursor(int col, int row);

    ZGridModel* m_data;
    EditTriggers m_rememberedTriggers;
    int m_col = -1, m_row = -1;
    int m_prevCol = -1, m_prevRow = -1;
    int m_highestRow = -1;
    bool m_lastSelectOk = true;
};
