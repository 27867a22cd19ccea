/*
 * Keeps a string grid as one list of rows, title row and number column included, and shows the
 * remaining cells to Qt with indexes shifted by the fixed counts. Single cells go through SetCell,
 * which notifies the views itself; sorting, clearing and removing write m_cells directly and call
 * emitAllChanged afterwards. The fills clear the grid, gather the records in a separate list,
 * place them within one model reset and then number the rows. m_initialRowCount is the size that
 * clearing returns to and that removing and filling do not go below, while m_sortedCol turns a
 * second sort by the same column into a reversal.
 */
#include "GeneralRoutines.h"
#include "ZGridModel.h"

#include "MsgBox.h"
#include "ZEditRules.h"

#include <QSqlRecord>
#include <algorithm>
#include <optional>

ZGridModel::ZGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_colCount = 8;
    m_fixedRows = 1;
    m_fixedCols = 1;
    m_cells = QList<QStringList>(9, QStringList(m_colCount));
    SetTitles({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称")});
    // SetTitles has just cut the grid to its three titles, so the width is put back to eight
    // columns. The numbering and the initial row count (nine, title row included) follow once the
    // shape is final.
    SetColCount(8);
    RenumberRows();
    TakeInitialRowCount();
}

// The lower bound is the fixed row alone, not m_initialRowCount; callers that want that minimum
// pass it in.
void ZGridModel::SetRowCount(int rows)
{
    rows = std::max(rows, m_fixedRows);
    const int old = RowCount();
    if (rows == old)
        return;
    if (rows > old) {
        // Qt counts rows without the title row: growing from 9 to 12 grid rows with one fixed row
        // announces model rows 8 to 10.
        beginInsertRows({}, old - m_fixedRows, rows - m_fixedRows - 1);
        m_cells.resize(rows, QStringList(m_colCount));
        endInsertRows();
    } else {
        beginRemoveRows({}, rows - m_fixedRows, old - m_fixedRows - 1);
        m_cells.resize(rows);
        endRemoveRows();
    }
    if (m_fixedCols > 0)
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows - m_fixedRows - 1));
}

void ZGridModel::SetColCount(int cols)
{
    cols = std::max(cols, m_fixedCols);
    if (cols == m_colCount)
        return;
    // A reset, because every row list changes its length; m_cells and m_colCount must agree again
    // before endResetModel, as views may read cells from then on.
    beginResetModel();
    for (QStringList& r : m_cells)
        r.resize(cols);
    m_colCount = cols;
    endResetModel();
}

// The cells stay where they are, only their role changes: with no fixed rows, the former title row
// becomes the first data row of the model.
void ZGridModel::SetFixedRows(int rows)
{
    beginResetModel();
    m_fixedRows = std::clamp(rows, 0, 1);
    if (RowCount() < m_fixedRows)
        m_cells.resize(m_fixedRows, QStringList(m_colCount));
    endResetModel();
}

void ZGridModel::SetFixedCols(int cols)
{
    beginResetModel();
    m_fixedCols = std::clamp(cols, 0, 1);
    if (m_colCount < m_fixedCols) {
        m_colCount = m_fixedCols;
        for (QStringList& r : m_cells)
            r.resize(m_colCount);
    }
    endResetModel();
}

// Positions outside the grid read as empty text, so rules that look at a set column, such as
// column 1 in DrawRule, also work on a grid that is too narrow for it.
QString ZGridModel::Cell(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        return QString();
    return m_cells[row][col];
}

void ZGridModel::SetCell(int col, int row, const QString& text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        return;
    // The text is stored first, then the signal follows the cell's place: title row, number column
    // or data cell. Grid cell (3, 2) with one fixed row and column is model row 1, column 2.
    m_cells[row][col] = text;
    if (row < m_fixedRows && col < m_fixedCols)
        return;  // the corner cell has no header of its own
    if (row < m_fixedRows)
        emit headerDataChanged(Qt::Horizontal, col - m_fixedCols, col - m_fixedCols);
    else if (col < m_fixedCols)
        emit headerDataChanged(Qt::Vertical, row - m_fixedRows, row - m_fixedRows);
    else {
        const QModelIndex i = index(row - m_fixedRows, col - m_fixedCols);
        emit dataChanged(i, i);
    }
}

// The number of titles becomes the column count, so cells to the right of the last title are lost.
// Without a title row nothing happens at all.
void ZGridModel::SetTitles(const QStringList& titles)
{
    if (m_fixedRows == 0)
        return;
    SetColCount(int(titles.size()));
    for (int i = 0; i < titles.size(); ++i)
        SetCell(i, 0, titles[i]);
}

void ZGridModel::SetNumericCols(const QList<int>& cols)
{
    m_numericCols = cols;
    emitAllChanged();
}

bool ZGridModel::IsCheckBoxCol(int col) const
{
    // The Zarn:: prefix is needed, since the member of the same name hides the free function
    // inside the class.
    return Zarn::IsCheckBoxCol(ZARNChkBoxColEx, col);
}

bool ZGridModel::HasCheckBoxCols() const
{
    return Zarn::HasCheckBoxCols(ZARNChkBoxColEx);
}

Money ZGridModel::SumColumn(int col) const
{
    Money sum;
    // Blank cells, a lone "-" and text that is not a number add nothing, so one stray entry does
    // not stop the sum.
    for (int r = m_fixedRows; r < RowCount(); ++r) {
        const QString t = Cell(col, r).trimmed();
        if (t.isEmpty() || t == QLatin1String("-") || !IsNumberText(t, true, true))
            continue;
        sum += Money::fromString(t);
    }
    return sum;
}

// Row 1 is tested in full even when it is blank, so a bill without lines fails as soon as a column
// is required. With rows 1 and 2 filled and column 1 of row 3 empty, the test ends there with true
// and later rows are not looked at.
bool ZGridModel::CheckRequired() const
{
    if (RowCount() < 2)
        return true;
    for (int r = 1; r < RowCount(); ++r) {
        for (int c : m_requiredCols) {
            // From the second data row on, an empty first column ends the lines.
            if (r >= 2 && Cell(1, r).trimmed().isEmpty())
                return true;
            if (Cell(c, r).trimmed().isEmpty()) {
                ShowMsgBox(Cell(c, 0) + QStringLiteral(" 不能为空!"));
                return false;
            }
        }
    }
    return true;
}

void ZGridModel::ClearRows()
{
    for (int r = m_fixedRows; r < RowCount(); ++r)
        m_cells[r] = QStringList(m_colCount);
    // The remembered sort column goes with the old content; otherwise the next sort by that column
    // would only reverse the new rows.
    m_sortedCol = -1;
    SetRowCount(m_initialRowCount);
    RenumberRows();
    emitAllChanged();
}

void ZGridModel::RemoveRows(int index, int count)
{
    const int rows = RowCount();
    if ((index == 0 && !ZARNFinBill) || index < 0 || index >= rows || count <= 0)
        return;
    // The last row is blanked instead of removed, so the grid keeps its row at the end.
    if (index == rows - 1) {
        m_cells[index] = QStringList(m_colCount);
    } else {
        count = std::min(count, rows - index);
        // Later rows move up over the removed ones, then the freed tail is blanked. With 12 rows,
        // an initial count of 9, index 3 and count 5, rows 8 to 11 land in 3 to 6, rows 7 to 11
        // are emptied and the grid shrinks to 9 rows, not 7.
        for (int r = index; r + count < rows; ++r)
            m_cells[r] = m_cells[r + count];
        for (int r = rows - count; r < rows; ++r)
            m_cells[r] = QStringList(m_colCount);
        emitAllChanged();
        SetRowCount(std::max(rows - count, m_initialRowCount));
    }
    RenumberRows();
    emitAllChanged();
}

void ZGridModel::RenumberRows()
{
    if (m_fixedCols == 0)
        return;
    // Numbers belong to positions, not to records, so whatever column 0 held is overwritten,
    // starting at 1 below the title row.
    for (int r = m_fixedRows; r < RowCount(); ++r)
        m_cells[r][0] = QString::number(r - m_fixedRows + 1);
    if (RowCount() > m_fixedRows)
        emit headerDataChanged(Qt::Vertical, 0, RowCount() - m_fixedRows - 1);
}

void ZGridModel::CopyRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= RowCount() || to >= RowCount())
        return;
    for (int c = 0; c < m_colCount; ++c)
        SetCell(c, to, Cell(c, from));
}

void ZGridModel::SwapRows(int a, int b)
{
    if (a < 0 || b < 0 || a >= RowCount() || b >= RowCount() || a == b)
        return;
    m_cells.swapItemsAt(a, b);
    emitAllChanged();
}

void ZGridModel::AppendRow()
{
    SetRowCount(RowCount() + 1);
}

// The number column is left out, as a numbered row would otherwise never count as empty. The row
// must exist, because m_cells is read without a range check.
bool ZGridModel::rowIsEmpty(int row) const
{
    for (int c = m_fixedCols; c < m_colCount; ++c)
        if (!m_cells[row][c].trimmed().isEmpty())
            return false;
    return true;
}

bool ZGridModel::sortRange(int* first, int* last) const
{
    if (RowCount() <= m_fixedRows + 2)
        return false;
    *first = m_fixedRows;
    *last = RowCount() - 2;  // the input row at the end stays where it is
    // With nine rows and data in rows 1 to 4, the search starts at row 7 and stops at 4, giving
    // the range 1 to 4. If every row is blank it ends below first and the result is false.
    while (*last >= *first && rowIsEmpty(*last))
        --*last;
    return *last > *first;
}

bool ZGridModel::SortByCol(int col)
{
    if (RowCount() <= m_fixedRows + 2 || col < 0 || col >= m_colCount)
        return true;
    if (col == m_sortedCol) {
        ReverseRows();
        return true;
    }
    int first = 0, last = 0;
    if (!sortRange(&first, &last)) {
        // The column is remembered even when there is nothing to move, so the next click on it
        // goes to ReverseRows.
        m_sortedCol = col;
        return true;
    }
    const auto begin = m_cells.begin() + first;
    const auto end = m_cells.begin() + last + 1;
    if (IsNumericCol(col)) {
        // Empty counts as 0; any other text that is not a number refuses the sort.
        QList<std::pair<Money, QStringList>> keyed;
        // Each cell is parsed once into a key kept beside a copy of its row. m_cells is written
        // only after all keys are good, which is why a refused sort leaves the rows as they were.
        keyed.reserve(last - first + 1);
        for (auto it = begin; it != end; ++it) {
            const QString t = (*it)[col].trimmed();
            std::optional<Money> m = t.isEmpty() ? Money() : Money::parse(t);
            if (!m)
                return false;
            keyed.append({*m, *it});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < keyed.size(); ++i)
            m_cells[first + i] = keyed[i].second;
    } else {
        // Text is compared by character code, so "10" comes before "9" unless the column is listed
        // as numeric. The stable sort keeps rows with equal text in their former order.
        std::stable_sort(begin, end, [col](const QStringList& a, const QStringList& b) {
            return QString::compare(a[col], b[col], Qt::CaseSensitive) < 0;
        });
    }
    m_sortedCol = col;
    RenumberRows();
    emitAllChanged();
    return true;
}

void ZGridModel::ReverseRows()
{
    int first = 0, last = 0;
    if (!sortRange(&first, &last))
        return;
    std::reverse(m_cells.begin() + first, m_cells.begin() + last + 1);
    RenumberRows();
    emitAllChanged();
}

void ZGridModel::LoadFromDataSet(QSqlQuery& query, const QList<int>& fieldIndexes, const QString& dateFormat,
                                 const BoolTexts& boolTexts)
{
    ClearRows();
    const int fieldCount = query.record().count();
    const int top = m_fixedRows + DataRowOffset;
    bool badIndexShown = false;
    QList<QStringList> records;
    const ZFieldReader reader(query, dateFormat, boolTexts);
    // A query still before its first record is moved with next, which a forward-only query allows;
    // one already moved goes back to its first record.
    if (query.isActive() && (query.at() == QSql::BeforeFirstRow ? query.next() : query.first())) {
        do {
            QStringList row(m_colCount);
            for (int i = 0; i < fieldIndexes.size() && m_fixedCols + i < m_colCount; ++i) {
                const int f = fieldIndexes[i];
                if (f < 0 || f >= fieldCount) {
                    if (!badIndexShown)
                        ShowMsgBox(QStringLiteral("字段序号异常"));
                    badIndexShown = true;
                    continue;
                }
                row[m_fixedCols + i] = reader.text(f);
            }
            records.append(std::move(row));
        } while (query.next());
    }
    query.finish();

    beginResetModel();
    const int next = top + int(records.size());
    // Spare rows are left after the records for further input. With one fixed row and no offset,
    // 20 records fill rows 1 to 20 and the grid gets 22 rows; 5 records would need 7, so the
    // initial count of 9 wins.
    const int rows = std::max(next + m_fixedRows + DataRowOffset, m_initialRowCount);
    m_cells.resize(rows, QStringList(m_colCount));
    for (int k = 0; k < records.size(); ++k)
        m_cells[top + k] = std::move(records[k]);
    endResetModel();
    RenumberRows();
}

bool ZGridModel::LoadFromQuery(QSqlQuery& query, const QStringList& fieldNames, const QString& dateFormat,
                               const BoolTexts& boolTexts)
{
    ClearRows();
    const QSqlRecord rec = query.record();
    QList<int> indexes;
    // All names are resolved before the first record is read. An unknown one therefore leaves a
    // cleared grid, not a half-filled one.
    for (const QString& name : fieldNames) {
        const int i = rec.indexOf(name);
        if (i < 0) {
            query.finish();
            ShowMsgBox(QStringLiteral("未知的字段: %1").arg(name));
            return false;
        }
        indexes.append(i);
    }
    QList<QStringList> records;
    const ZFieldReader reader(query, dateFormat, boolTexts);
    if (query.isActive() && (query.at() == QSql::BeforeFirstRow ? query.next() : query.first())) {
        do {
            QStringList row(m_colCount);
            for (int i = 0; i < indexes.size() && m_fixedCols + i < m_colCount; ++i)
                row[m_fixedCols + i] = reader.text(indexes[i]);
            records.append(std::move(row));
        } while (query.next());
    }
    query.finish();

    beginResetModel();
    const int rows = std::max(int(records.size()) + m_fixedRows + 1, m_initialRowCount);
    m_cells.resize(rows, QStringList(m_colCount));
    for (int k = 0; k < records.size(); ++k)
        m_cells[m_fixedRows + k] = std::move(records[k]);
    endResetModel();
    RenumberRows();
    return true;
}

bool ZGridModel::LoadFromQuery(const QString& sql, const SqlParams& params, const QStringList& fieldNames,
                               const QString& dateFormat, const BoolTexts& boolTexts)
{
    QSqlQuery q = NewQuery();
    // Forward-only must be set before the query is executed; it spares the driver from caching
    // records that are read once in order.
    q.setForwardOnly(true);
    if (!OpenQuerySQL(q, sql, params)) {
        ClearRows();
        return false;
    }
    return LoadFromQuery(q, fieldNames, dateFormat, boolTexts);
}

// In text columns the tick in column 1 alone decides the colour, replacing the red set for
// ZARNRedBill. Numeric columns keep that red, or without ZARNRedBill turn red for a leading minus,
// where "-" and "--" count as placeholders. With ZARNFinBill the colour stands for the sign, so
// "-12.50" is shown as a red "12.50".
ZCellLook ZGridModel::DrawRule(int col, int row) const
{
    ZCellLook look;
    const QString cell = Cell(col, row);
    if (ZARNRedBill && row > 0 && col > 0)
        look.ink = ZCellLook::Red;
    if (!IsNumericCol(col)) {
        look.text = cell;
        look.ink = Cell(1, row).trimmed() == QStringLiteral("√") ? ZCellLook::Red : ZCellLook::Normal;
        return look;
    }
    look.rightAligned = true;
    look.text = cell.trimmed();
    if (!ZARNRedBill) {
        const bool negative = look.text.startsWith(QLatin1Char('-')) && look.text != QLatin1String("-")
                              && look.text != QLatin1String("--");
        look.ink = negative ? ZCellLook::Red : ZCellLook::Normal;
    }
    if (ZARNFinBill && look.ink == ZCellLook::Red && look.text.startsWith(QLatin1Char('-')))
        look.text.remove(0, 1);
    return look;
}

int ZGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount() - m_fixedRows;
}

int ZGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colCount - m_fixedCols;
}

QVariant ZGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Cell(index.column() + m_fixedCols, index.row() + m_fixedRows);
}

bool ZGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // SetCell sends dataChanged, so no second signal is needed.
    SetCell(index.column() + m_fixedCols, index.row() + m_fixedRows, value.toString());
    return true;
}

Qt::ItemFlags ZGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Check box columns get no editable flag, which keeps the view from opening a text editor on
    // them.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!IsCheckBoxCol(index.column() + m_fixedCols))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ZGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section >= m_colCount - m_fixedCols)
            return {};
        return m_fixedRows > 0 ? Cell(section + m_fixedCols, 0) : QString();
    }
    if (section >= RowCount() - m_fixedRows)
        return {};
    return m_fixedCols > 0 ? Cell(0, section + m_fixedRows) : QString();
}

// Needed after code that writes m_cells without SetCell. The guards keep it from sending invalid
// indexes or a last section of -1 when no data cells exist.
void ZGridModel::emitAllChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (m_fixedCols > 0 && rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    if (m_fixedRows > 0 && columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
