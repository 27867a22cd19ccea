/*
 * Lays a layer of in-memory ticks over a source model. m_ticks holds just the rows changed here,
 * by row number; the other rows take their tick from the source's tick column, which tickColumn()
 * finds by name and remembers in m_tickCol. Reading, toggling and the check box all go through
 * isTicked() and setTicked(), while the calls on the whole list fetch every source row first.
 */
#include "TickListModel.h"

#include "SqlListModel.h"

TickListModel::TickListModel(QObject* parent) : QIdentityProxyModel(parent) {}

void TickListModel::setSourceModel(QAbstractItemModel* source)
{
    // Without this the former source's resets would go on clearing ticks that belong to the new
    // one.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Ticks are kept by row number, which means nothing in another source.
    m_ticks.clear();
    QIdentityProxyModel::setSourceModel(source);
    // A reload brings the stored ticks back.
    if (source)
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            m_ticks.clear();
            m_tickCol = -2;
        });
    // A changed header can make another column match the tick field.
    if (source)
        connect(source, &QAbstractItemModel::headerDataChanged, this, [this] { m_tickCol = -2; });
    // A lookup made while the reset was under way may have remembered a column of the old layout,
    // so it is forgotten once more.
    if (source)
        connect(source, &QAbstractItemModel::modelReset, this, [this] { m_tickCol = -2; });
    m_tickCol = -2;
}

int TickListModel::tickColumn() const
{
    const QAbstractItemModel* s = sourceModel();
    if (!s)
        return -1;
    if (m_tickCol != -2)
        return m_tickCol;
    // Set before the search, so a miss is remembered as well and the headers are not walked at
    // each call.
    m_tickCol = -1;
    for (int c = 0; c < s->columnCount(); ++c) {
        // The field name comes first because titles can be changed; the title serves only for a
        // source that gives no field name.
        QString name = s->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (name.isEmpty())
            name = s->headerData(c, Qt::Horizontal, Qt::EditRole).toString();
        if (name.compare(m_tickField, Qt::CaseInsensitive) == 0)
            return m_tickCol = c;
    }
    return m_tickCol;
}

bool TickListModel::sourceTick(int row) const
{
    const int c = tickColumn();
    if (c < 0 || !sourceModel())
        return false;
    // A null or non-numeric value converts to 0 and counts as not ticked.
    return sourceModel()->data(sourceModel()->index(row, c), Qt::EditRole).toInt() != 0;
}

bool TickListModel::isTicked(int row) const
{
    // An entry wins even when it is false, so a row the source ticked can be unticked here.
    const auto it = m_ticks.constFind(row);
    return it != m_ticks.cend() ? *it : sourceTick(row);
}

void TickListModel::setTicked(int row, bool on)
{
    const int c = tickColumn();
    if (row < 0 || row >= rowCount() || c < 0)
        return;
    m_ticks[row] = on;
    const QModelIndex i = index(row, c);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
}

void TickListModel::toggle(int row)
{
    setTicked(row, !isTicked(row));
}

void TickListModel::fetchAll()
{
    if (auto* list = qobject_cast<SqlListModel*>(sourceModel()))
        list->fetchAll();
    else
        while (sourceModel() && sourceModel()->canFetchMore({}))
            sourceModel()->fetchMore({});
}

void TickListModel::setAllTicked(int mode)
{
    // Has to come before rowCount(), which counts only the rows fetched so far.
    fetchAll();
    const int c = tickColumn();
    const int n = rowCount();
    if (c < 0 || n == 0)
        return;
    // The right side is evaluated before m_ticks[r] creates an entry (the C++17 order), so
    // isTicked(r) still reads the old state when ticks are turned over.
    for (int r = 0; r < n; ++r)
        m_ticks[r] = mode < 0 ? !isTicked(r) : mode > 0;
    emit dataChanged(index(0, c), index(n - 1, c), {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
}

QList<int> TickListModel::tickedRows()
{
    fetchAll();
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r)
        if (isTicked(r))
            rows << r;
    return rows;
}

QVariant TickListModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == tickColumn()) {
        const bool on = isTicked(index.row());
        if (role == Qt::CheckStateRole)
            return on ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return on ? 1 : 0;
        // Empty text, so that the stored 0 or 1 does not appear beside the check box.
        if (role == Qt::DisplayRole)
            return {};
    }
    return QIdentityProxyModel::data(index, role);
}

bool TickListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != tickColumn())
        return false;
    // Only Qt::Checked (2) ticks the row; a partial check (1) unticks it.
    if (role == Qt::CheckStateRole)
        setTicked(index.row(), value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        setTicked(index.row(), value.toInt() != 0);
    else
        return false;
    return true;
}

Qt::ItemFlags TickListModel::flags(const QModelIndex& index) const
{
    // Editing is taken from every column, leaving the check box as the one thing a user can
    // change.
    Qt::ItemFlags f = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && index.column() == tickColumn())
        f |= Qt::ItemIsUserCheckable;
    return f;
}
