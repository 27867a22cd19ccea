#include "GridWidthFit.h"

#include "DataGrid.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <algorithm>
#include <utility>

GridWidthFit::GridWidthFit(DataGrid* grid) : QObject(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridWidthFit"));
    // First widths fit the rows once they are read, after the layout's and
    // the stored widths are in place.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &GridWidthFit::fit);
    // Widths still to fit are fitted before a press or key is handled.
    grid->view()->installEventFilter(this);
    grid->view()->viewport()->installEventFilter(this);
}

bool GridWidthFit::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        if (m_timer->isActive())
            fit();
        break;
    default:
        break;
    }
    return false;
}

GridWidthFit* GridWidthFit::of(const DataGrid* grid)
{
    return grid->findChild<GridWidthFit*>(QString(), Qt::FindDirectChildrenOnly);
}

QString GridWidthFit::key(int modelColumn) const
{
    const QString field = m_grid->fieldName(modelColumn).toLower();
    return field.isEmpty() ? QStringLiteral("#%1").arg(modelColumn) : field;
}

void GridWidthFit::setDefaultWidth(int modelColumn, int width)
{
    m_held.remove(key(modelColumn));
    const Own own(m_grid);
    m_grid->view()->setColumnWidth(modelColumn, width);
    schedule();
}

bool GridWidthFit::held(int modelColumn) const
{
    return m_held.contains(key(modelColumn));
}

void GridWidthFit::hold(int modelColumn)
{
    m_held.insert(key(modelColumn));
}

void GridWidthFit::resized(int modelColumn, int oldSize, int newSize)
{
    // A width set from outside the grid's own layout and fitting (the user's
    // drag, a window's own width) is held; hiding and showing a column is no width.
    if (!m_own && oldSize > 0 && newSize > 0)
        hold(modelColumn);
}

void GridWidthFit::schedule()
{
    if (!m_grid->model())
        return;
    m_whole = true;
    m_timer->start();
}

void GridWidthFit::changed(int first, int last, int left, int right)
{
    const int screen = firstScreenRows();
    if (first >= screen || last < first)
        return;
    last = std::min(last, screen - 1);
    if (m_firstRow < 0) {
        m_firstRow = first, m_lastRow = last, m_left = left, m_right = right;
    } else {
        m_firstRow = std::min(m_firstRow, first), m_lastRow = std::max(m_lastRow, last);
        m_left = std::min(m_left, left), m_right = std::max(m_right, right);
    }
    m_timer->start();
}

void GridWidthFit::watch(QAbstractItemModel* model)
{
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &GridWidthFit::schedule);
    // Rows that come or change below the first screen change no width, and
    // those on it are measured alone: a bill filled line by line would
    // measure its first screen at every line.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, model](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid())
            changed(first, last, 0, model->columnCount() - 1);
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                if (!from.parent().isValid() && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                    changed(from.row(), to.row(), from.column(), to.column());
            });
}

int GridWidthFit::captionNeed(int modelColumn) const
{
    const GroupHeaderView* header = m_grid->header();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics fm = header->fontMetrics();
    const int visual = header->visualIndex(modelColumn);
    int need = 0;
    // A level shared with neighbours spreads over them.
    for (int level = 0; level < header->levels(); ++level) {
        const QString text = header->levelText(modelColumn, level);
        const QPair<int, int> span = header->spanAt(modelColumn, level);
        if (!text.isEmpty() && span.first == visual && span.second == visual)
            need = std::max(need, fm.horizontalAdvance(text) + margin);
    }
    return need;
}

int GridWidthFit::footerNeed(int modelColumn) const
{
    // A fixed footer text ("合计(记录数)") is read in full like the title;
    // counts and totals are no wider than the values above them.
    if (!m_grid->footerVisible())
        return 0;
    for (const DataGridColumn& c : m_grid->columns())
        if (!c.footerText.isEmpty() && !c.footerText.contains(QLatin1String("%1"))
            && m_grid->columnOfField(c.fieldName) == modelColumn)
            return m_grid->fontMetrics().horizontalAdvance(c.footerText) + FooterMargin;
    return 0;
}

int GridWidthFit::firstScreenRows() const
{
    // The rows the viewport shows (a hidden grid counts a usual window's worth).
    const QTableView* view = m_grid->view();
    const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
    const int height = view->isVisible() && view->viewport()->height() > rowHeight ? view->viewport()->height() : 600;
    return height / rowHeight + 1;
}

void GridWidthFit::fit()
{
    m_timer->stop();
    const bool whole = std::exchange(m_whole, false);
    const int firstRow = std::exchange(m_firstRow, -1), lastRow = m_lastRow, left = m_left, right = m_right;
    const QAbstractItemModel* m = m_grid->model();
    if (!m || m->columnCount() == 0)
        return;
    const int screen = std::min(m->rowCount(), firstScreenRows());
    if (whole)
        fitColumns(screen, 0, 0, m->columnCount() - 1);
    else if (firstRow >= 0)
        fitColumns(std::min(lastRow + 1, screen), firstRow, std::max(left, 0), std::min(right, m->columnCount() - 1));
}

void GridWidthFit::fitColumns(int rows, int firstRow, int left, int right)
{
    QAbstractItemModel* m = m_grid->model();
    QTableView* view = m_grid->view();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.state &= ~QStyle::State_HasFocus;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view->textElideMode();
    option.widget = view;
    // A cell gives a pixel to the grid's line, as the view counts it.
    const int gridLine = view->showGrid() ? 1 : 0;
    for (int c = left; c <= right; ++c) {
        if (view->isColumnHidden(c) || held(c))
            continue;
        int need = std::max(captionNeed(c), footerNeed(c));
        // A column repeats its values (a unit, a brand, empty cells): a plain
        // text is laid out once, the style's measure being the costly part.
        QSet<QString> measured;
        for (int r = firstRow; r < rows && need < Cap; ++r) {
            const QModelIndex index = m->index(r, c);
            QAbstractItemDelegate* d = view->itemDelegateForIndex(index);
            if (!d)
                continue;
            const QVariant value = index.data(Qt::DisplayRole);
            const bool plain = index.data(Qt::DecorationRole).isNull() && index.data(Qt::CheckStateRole).isNull() &&
                               index.data(Qt::FontRole).isNull();
            if (plain) {
                const QString seen = QString::number(value.typeId()) + QChar(1) + value.toString();
                if (measured.contains(seen))
                    continue;
                measured.insert(seen);
            }
            need = std::max(need, d->sizeHint(option, index).width() + gridLine);
        }
        need = std::min(need, Cap);
        if (need > view->columnWidth(c)) {
            const Own own(m_grid);
            view->setColumnWidth(c, need);
        }
    }
}

GridWidthFit::Own::Own(const DataGrid* grid) : m_fit(GridWidthFit::of(grid)), m_was(m_fit && m_fit->m_own)
{
    if (m_fit)
        m_fit->m_own = true;
}

GridWidthFit::Own::~Own()
{
    if (m_fit)
        m_fit->m_own = m_was;
}

void SetDefaultColumnWidth(DataGrid* grid, int modelColumn, int width)
{
    if (GridWidthFit* fit = GridWidthFit::of(grid))
        fit->setDefaultWidth(modelColumn, width);
    else
        grid->view()->setColumnWidth(modelColumn, width);
}

bool ColumnWidthHeld(const DataGrid* grid, int modelColumn)
{
    const GridWidthFit* fit = GridWidthFit::of(grid);
    return !fit || fit->held(modelColumn);
}
