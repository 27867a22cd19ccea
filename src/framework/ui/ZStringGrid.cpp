/*
 * A table view over ZGridModel whose public column and row numbers include the fixed ones, while
 * model indexes start after them, so code that crosses between the two adds or subtracts FixedCols
 * and FixedRows. Cursor moves pass from ZGridSelectionModel to selectCellRequest, which asks
 * OnZarnItemChanged and records an accepted cell in m_col and m_row. The delegate paints the cells
 * and checks typed numbers before they reach the model. Loading or clearing rows changes the
 * content and then puts the cursor back without asking.
 */
#include "ZStringGrid.h"

#include "FormSupport.h"
#include "MoneyRead.h"
#include "Registry.h"
#include "ZEdit.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Qt stacks override cursors, so each one set needs its own restore; the destructor gives it on
// every way out of the scope.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Every move of the cursor, by mouse, key or code, passes the grid's veto.
class ZGridSelectionModel : public QItemSelectionModel {
public:
    ZGridSelectionModel(ZGrid* grid, QAbstractItemModel* model)
        : QItemSelectionModel(model, grid)
        , m_grid(grid)
    {
    }
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // Setting the cell that is already current asks nothing, and an invalid index, which
        // clears the current cell, cannot be refused. With one fixed row and column, model row 0,
        // column 2 is asked about as column 3, row 1.
        if (index.isValid() && index != currentIndex()) {
            const ZGridModel* d = m_grid->m_data;
            if (!m_grid->selectCellRequest(index.column() + d->FixedCols(), index.row() + d->FixedRows()))
                return;
        }
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    ZGrid* m_grid;
};

// Draws cells by the grid's rules; a number typed into a numeric column is
// read as written when it is handed over, never filtered key by key.
class ZGridDelegate : public QStyledItemDelegate {
public:
    explicit ZGridDelegate(ZGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ZGridModel* d = m_grid->m_data;
        const int col = index.column() + d->FixedCols();
        const int row = index.row() + d->FixedRows();
        // The view runs with NoSelection, so the current index alone decides which cell is painted
        // as selected.
        const bool selected = index == m_grid->currentIndex();
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        if (d->IsCheckBoxCol(col)) {
            QStyleOptionButton box;
            // The 13-pixel box is centred: in a rectangle 50 wide it starts (50 - 13) / 2 = 18
            // pixels from the left.
            box.rect = QRect(option.rect.x() + (option.rect.width() - 13) / 2,
                             option.rect.y() + (option.rect.height() - 13) / 2, 13, 13);
            box.state = QStyle::State_Enabled
                        | (d->Cell(col, row).trimmed() == QStringLiteral("√") ? QStyle::State_On : QStyle::State_Off);
            m_grid->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_grid);
            return;
        }
        const ZCellLook look = d->DrawRule(col, row);
        // Red from the draw rule wins over the white of the selected cell.
        QColor ink = look.ink == ZCellLook::Red ? QColor(Qt::red) : (selected ? QColor(Qt::white) : QColor(Qt::black));
        p->setPen(ink);
        p->setFont(option.font);
        const QRect r = option.rect.adjusted(2, 3, -2, 0);
        p->drawText(r, (look.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, look.text);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* le = qobject_cast<QLineEdit*>(w))
            le->setFrame(false);
        return w;
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                auto* w = qobject_cast<QWidget*>(editor);
                // The text is handed over before the cursor moves, since MoveToNextCell changes
                // the current cell and may append a row. NoHint keeps the view from choosing a
                // next cell itself.
                emit commitData(w);
                emit closeEditor(w, NoHint);
                m_grid->Modified = true;
                m_grid->MoveToNextCell();
                return true;
            }
            if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Escape && k->key() != Qt::Key_Up
                && k->key() != Qt::Key_Down)
                m_grid->Modified = true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

public:
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const ZGridModel* d = m_grid->m_data;
        const int col = index.column() + d->FixedCols();
        const int row = index.row() + d->FixedRows();
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Unchanged text is not read again, so a cell that already holds something other than a
        // number can be opened and left without a message.
        if (line && d->IsNumericCol(col) && line->text() != d->Cell(col, row)) {
            QString refusal;
            // The label for the message counts data rows from one: with two fixed rows, grid row 3
            // gives 3 - 2 + 1 = 2. The column's title comes from row 0 when there is a fixed row.
            if (!ReadMoneyText(line->text(), &refusal)) {
                // The cell keeps what it held; told once the editor has gone.
                const QString label = QStringLiteral("第%1行").arg(row - d->FixedRows() + 1) +
                                      (d->FixedRows() > 0 ? d->Cell(col, 0).trimmed() : QString());
                // A persistent index still finds the cell if rows are inserted before the delayed
                // message; Enter, for one, may append a row right after this.
                const QPersistentModelIndex cell(index);
                QTimer::singleShot(0, m_grid, [grid = m_grid, cell, label, refusal] {
                    TellRefusedCell(grid, cell, label, refusal);
                });
                return;
            }
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    ZGrid* m_grid;
};

ZGrid::ZGrid(QWidget* parent)
    : QTableView(parent)
    , m_data(new ZGridModel(this))
{
    setModel(m_data);
    // Must follow setModel, which installs a standard selection model of its own; in the other
    // order the veto would be lost.
    setSelectionModel(new ZGridSelectionModel(this, m_data));
    setItemDelegate(new ZGridDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    // PlaceCheckBox gives these back when the cursor leaves a check-box column.
    m_rememberedTriggers = editTriggers();
    horizontalHeader()->setDefaultSectionSize(50);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(18);
    verticalHeader()->setFixedWidth(25);
    resize(491, 187);
    // Header sections count from the first column after the fixed ones, so with one fixed column a
    // click on section 0 sorts by column 1.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { TitleClickSort(section + m_data->FixedCols()); });
    connect(m_data, &QAbstractItemModel::modelReset, this, [this] {
        horizontalHeader()->setVisible(m_data->FixedRows() > 0);
        verticalHeader()->setVisible(m_data->FixedCols() > 0);
    });
}

void ZGrid::SetZARNRedBill(bool on)
{
    // The model's field is set directly and signals no change, so the repaint is asked for here;
    // the two setters below do the same.
    m_data->ZARNRedBill = on;
    viewport()->update();
}

void ZGrid::SetZARNChkBoxColEx(const QString& cols)
{
    m_data->ZARNChkBoxColEx = cols;
    viewport()->update();
}

void ZGrid::SetZARNFinBill(bool on)
{
    m_data->ZARNFinBill = on;
    viewport()->update();
}

void ZGrid::SetFixedRows(int rows)
{
    m_data->SetFixedRows(rows);
}

void ZGrid::SetFixedCols(int cols)
{
    m_data->SetFixedCols(cols);
}

// Decides whether the cursor may go to a cell. The handler is asked first, even for a column that
// cannot be selected; without a handler the column alone decides. The previous and current
// positions change only on acceptance.
bool ZGrid::selectCellRequest(int col, int row)
{
    bool canLoseFocus = true;
    if (OnZarnItemChanged)
        OnZarnItemChanged(this, canLoseFocus);
    const bool ok = canLoseFocus && m_data->IsSelectableCol(col);
    if (ok) {
        m_prevCol = m_col;
        m_prevRow = m_row;
        m_col = col;
        m_row = row;
        m_highestRow = std::max(m_highestRow, row);
    }
    // Sent for a refused move as well. On an accepted one m_col and m_row already hold the new
    // cell, while the view's currentIndex is still the old one.
    emit SelectCell(col, row);
    // Kept for keyPressEvent, where Tab after a refused move steps on instead of leaving the grid.
    m_lastSelectOk = ok;
    if (ok && hasFocus())
        PlaceCheckBox();
    return ok;
}

bool ZGrid::SetCurrentCell(int col, int row)
{
    if (row < m_data->FixedRows() || col < m_data->FixedCols() || row >= RowCount() || col >= ColCount())
        return false;
    const QModelIndex target = m_data->index(row - m_data->FixedRows(), col - m_data->FixedCols());
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    // The selection model may have refused the move without a sign, so the result is read back
    // from the view. Asking for the cell that is already current gives true.
    return currentIndex() == target;
}

// A position past the new end goes to the last cell: row 9 in a grid that now has 6 rows becomes
// row 5.
void ZGrid::restoreCursor(int col, int row)
{
    // Put back without asking the veto: the content changed, not the user's position.
    const int r = std::clamp(row, m_data->FixedRows(), RowCount() - 1);
    const int c = std::clamp(col, m_data->FixedCols(), ColCount() - 1);
    if (r < m_data->FixedRows() || c < m_data->FixedCols())
        return;
    const QModelIndex i = m_data->index(r - m_data->FixedRows(), c - m_data->FixedCols());
    // The qualified call bypasses ZGridSelectionModel, and with it both the veto and the
    // SelectCell signal. That is why m_col and m_row are set by hand afterwards.
    selectionModel()->QItemSelectionModel::setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    m_col = c;
    m_row = r;
}

void ZGrid::SetupGrid()
{
    m_data->TakeInitialRowCount();
    // The triggers in force now become the ones PlaceCheckBox gives back, so a form's own choice
    // of triggers belongs before this call.
    m_rememberedTriggers = editTriggers();
    viewport()->update();
}

void ZGrid::PlaceCheckBox()
{
    if (!HasCheckBoxCols())
        return;
    // Without edit triggers a key or double click opens no editor in a check-box column, which
    // leaves Space and the mouse to toggle the tick.
    setEditTriggers(IsCheckBoxCol(m_col) ? QAbstractItemView::NoEditTriggers : m_rememberedTriggers);
}

void ZGrid::ToggleCheckBoxCell()
{
    if (!IsCheckBoxCol(m_col) || m_row < m_data->FixedRows())
        return;
    // The tick is ordinary cell text, "√", the same text the delegate tests when it paints the
    // box.
    const bool ticked = Cells(m_col, m_row).trimmed() == QStringLiteral("√");
    SetCells(m_col, m_row, ticked ? QString() : QStringLiteral("√"));
}

void ZGrid::ClearRows()
{
    m_data->ClearRows();
    restoreCursor(m_data->FixedCols(), m_data->FixedRows());
}

void ZGrid::TitleClickSort(int col)
{
    if (!ZARNAllowSort || m_data->FixedRows() == 0 || QApplication::keyboardModifiers() != Qt::NoModifier)
        return;
    WaitCursor wait;
    m_data->SortByCol(col);
}

// Steps right past columns that cannot be selected, then on to the first column after the fixed
// ones in the next row, appending that row if needed. With columns 0 to 4, column 0 fixed and 3
// not selectable, the cursor goes 1, 2, 4 and then to 1 in the row below.
void ZGrid::MoveToNextCell()
{
    const int row = m_row < 0 ? m_data->FixedRows() : m_row;
    // A negative m_col means no cell has been taken yet; the search then starts at the first
    // column after the fixed ones.
    int c = (m_col < 0 ? m_data->FixedCols() - 1 : m_col) + 1;
    while (c < ColCount() && !IsSelectableCol(c))
        ++c;
    if (c < ColCount()) {
        SetCurrentCell(c, row);
    } else {
        if (row + 1 >= RowCount())
            m_data->AppendRow();
        SetCurrentCell(m_data->FixedCols(), row + 1);
    }
    // Tested on where the cursor really stands, as the move above may have been refused. In the
    // last row a further row is added below it, ready for the next entry, and the numbering is
    // redone.
    if (m_row == RowCount() - 1) {
        m_data->AppendRow();
        m_data->RenumberRows();
    }
}

void ZGrid::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter
        && key != Qt::Key_Escape && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)
        Modified = true;
    // Taken before the base class, for which Space would be a key that can start editing.
    if (key == Qt::Key_Space && IsCheckBoxCol(m_col)) {
        ToggleCheckBoxCell();
        e->accept();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        MoveToNextCell();
        e->accept();
        return;
    }
    // Tab navigation is off, so Tab normally moves the focus out of the grid.
    if (key == Qt::Key_Tab && !m_lastSelectOk) {
        MoveToNextCell();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void ZGrid::mousePressEvent(QMouseEvent* e)
{
    // The position before the click is kept because only a click on the cell that was already
    // current toggles it; the first click just moves the cursor there.
    const int col = m_col, row = m_row;
    QTableView::mousePressEvent(e);
    // The indexAt test leaves out clicks on the empty area beside or below the cells, which do not
    // change the position either.
    if (HasCheckBoxCols() && ZARNChkBoxEnabled && hasFocus() && IsCheckBoxCol(m_col) && m_col == col
        && m_row == row && indexAt(e->position().toPoint()) == currentIndex())
        ToggleCheckBoxCell();
}

bool ZGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only the current cell is edited: a vetoed move must not open another one.
    if (index.isValid() && index != currentIndex())
        return false;
    return QTableView::edit(index, trigger, event);
}

void ZGrid::LoadFromDataSet(QSqlQuery& query, const QList<int>& fieldIndexes, const QString& dateFormat,
                            const BoolTexts& boolTexts)
{
    WaitCursor wait;
    // The position is taken before the model is refilled and fitted afterwards to the new number
    // of rows.
    const int col = m_col, row = m_row;
    m_data->LoadFromDataSet(query, fieldIndexes, dateFormat, boolTexts);
    restoreCursor(col, row);
}

bool ZGrid::LoadFromQuery(QSqlQuery& query, const QStringList& fieldNames, const QString& dateFormat,
                          const BoolTexts& boolTexts)
{
    WaitCursor wait;
    const int col = m_col, row = m_row;
    const bool ok = m_data->LoadFromQuery(query, fieldNames, dateFormat, boolTexts);
    // Put back after a failed load too; the caller learns of the failure from the result.
    restoreCursor(col, row);
    return ok;
}

bool ZGrid::LoadFromQuery(const QString& sql, const SqlParams& params, const QStringList& fieldNames,
                          const QString& dateFormat, const BoolTexts& boolTexts)
{
    WaitCursor wait;
    const int col = m_col, row = m_row;
    const bool ok = m_data->LoadFromQuery(sql, params, fieldNames, dateFormat, boolTexts);
    restoreCursor(col, row);
    return ok;
}

int ZGrid::ColWidth(int col) const
{
    // All fixed columns share the one vertical header, so each of them reports its whole width.
    if (col < m_data->FixedCols())
        return verticalHeader()->width();
    return columnWidth(col - m_data->FixedCols());
}

void ZGrid::SetColWidth(int col, int width)
{
    // With two fixed columns, setting column 0 to 30 and column 1 to 40 leaves the shared header
    // at 40.
    if (col < m_data->FixedCols())
        verticalHeader()->setFixedWidth(width);
    else
        setColumnWidth(col - m_data->FixedCols(), width);
}

void ZGrid::SaveColWidths(const QString& key) const
{
    // Values are named by position, Col0, Col1 and so on, so stored widths follow the column order
    // and not the titles.
    for (int c = 0; c < ColCount(); ++c)
        RegWriteString(RegRoot::CurrentUser, key, QStringLiteral("Col%1").arg(c), QString::number(ColWidth(c)));
}

// A stored width equal to unchangedWidth is not applied, and the column keeps the width it has.
void ZGrid::LoadColWidths(const QString& key, int unchangedWidth)
{
    for (int c = 0; c < ColCount(); ++c) {
        const QString v = RegReadString(RegRoot::CurrentUser, key, QStringLiteral("Col%1").arg(c)).trimmed();
        bool ok = false;
        // The conversion gives 0 for text such as "12a" as well, so ok is what tells it from a
        // stored 0, which is applied.
        const int w = v.toInt(&ok);
        // A value that is not a width is left alone rather than breaking the window.
        if (!v.isEmpty() && ok && w >= 0 && w != unchangedWidth)
            SetColWidth(c, w);
    }
}
