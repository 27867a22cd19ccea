#pragma once
// The content and rules of the string grid ZGrid, without widgets: cells
// addressed as the grid addresses them (column, row; fixed title row and
// number column included), the column lists, sorting, row operations and the
// fills from a query. The widget shows the fixed row and column as headers,
// so as a Qt model it exposes only the non-fixed cells.

#include "Money.h"
#include "SqlServices.h"
#include "ZFieldText.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// How a data cell is drawn: text, colour and alignment.
struct ZCellLook {
    enum Ink { Normal, Red };  // Normal: black, or white when selected
    QString text;
    Ink ink = Normal;
    bool rightAligned = false;
};

class ZGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ZGridModel(QObject* parent = nullptr);

    // Geometry, fixed cells counted as the grid counts them. Fixed rows and
    // columns are 0 or 1.
    int RowCount() const { return int(m_cells.size()); }
    void SetRowCount(int rows);
    int ColCount() const { return m_colCount; }
    void SetColCount(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int cols);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);

    // Properties
    bool ZARNRedBill = false;
    bool ZARNFinBill = false;
    QString ZARNChkBoxColEx = QStringLiteral("-1");
    int DataRowOffset = 0;

    // No operation leaves fewer rows than this (taken at creation and by SetupGrid).
    int InitialRowCount() const { return m_initialRowCount; }
    void TakeInitialRowCount() { m_initialRowCount = RowCount(); }

    void SetTitles(const QStringList& titles);
    void SetSkipCols(const QList<int>& cols) { m_skipCols = cols; }
    void SetRequiredCols(const QList<int>& cols) { m_requiredCols = cols; }
    void SetNumericCols(const QList<int>& cols);
    bool IsSelectableCol(int col) const { return !m_skipCols.contains(col); }
    bool IsNumericCol(int col) const { return m_numericCols.contains(col); }
    bool IsCheckBoxCol(int col) const;
    bool HasCheckBoxCols() const;

    Money SumColumn(int col) const;
    // Tests the required columns; the first empty one is reported and gives false.
    bool CheckRequired() const;

    void ClearRows();
    void RemoveRows(int index, int count);
    void RenumberRows();
    void CopyRow(int from, int to);
    void SwapRows(int a, int b);
    void AppendRow();
    // A click on the title of col: sorts by it, or reverses when col was sorted
    // last. False (rows untouched) when a numeric cell is not a number.
    bool SortByCol(int col);
    void ReverseRows();
    int SortedCol() const { return m_sortedCol; }

    // Record k into row FixedRows + DataRowOffset + k; the i-th field index fills
    // column FixedCols + i. A bad index leaves its cells empty and is reported
    // once. The query must be active; it is finished afterwards.
    void LoadFromDataSet(QSqlQuery& query, const QList<int>& fieldIndexes, const QString& dateFormat,
                         const BoolTexts& boolTexts = {});
    // Fields by name. A name the query lacks stops the fill (reported, false).
    bool LoadFromQuery(QSqlQuery& query, const QStringList& fieldNames, const QString& dateFormat,
                       const BoolTexts& boolTexts = {});
    // Opens sql with its bound values through the SQL services, then fills as above.
    bool LoadFromQuery(const QString& sql, const SqlParams& params, const QStringList& fieldNames,
                       const QString& dateFormat, const BoolTexts& boolTexts = {});

    ZCellLook DrawRule(int col, int row) const;

    // Qt model over the non-fixed cells
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool rowIsEmpty(int row) const;
    // Rows a sort or reversal moves: the first data row up to the last row but
    // one, without the empty rows at the end.
    bool sortRange(int* first, int* last) const;
    void emitAllChanged();

    QList<QStringList> m_cells;  // m_cells[row][col]
    int m_colCount = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_initialRowCount = 0;
    int m_sortedCol = -1;
    QList<int> m_skipCols, m_requiredCols, m_numericCols;
};
