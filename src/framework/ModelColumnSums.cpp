/*
 * Keeps running Money sums for chosen columns of an item model. Nothing is read until sum() calls
 * ensure(), which reads all top-level rows once; after that the model's signals adjust the sums or
 * drop them. While m_valid is true, m_rows has one entry per top-level row in model order, and
 * m_sums[i] is the total of entry i over m_rows.
 */
#include "ModelColumnSums.h"

#include <QAbstractItemModel>
#include <utility>

ModelColumnSums::ModelColumnSums(QObject* parent) : QObject(parent) {}

void ModelColumnSums::setModel(QAbstractItemModel* model)
{
    // Without this the former model's signals would go on changing sums kept for the new one.
    for (const QMetaObject::Connection& c : std::exchange(m_watch, {}))
        disconnect(c);
    m_model = model;
    invalidate();
    if (!model)
        return;
    const auto forget = [this] { invalidate(); };
    // Inserted rows are read after the insert, when their values exist; removed rows are taken off
    // before the removal, while their numbers still match m_rows.
    m_watch = {connect(model, &QAbstractItemModel::rowsInserted, this, &ModelColumnSums::rowsInserted),
               connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ModelColumnSums::rowsAboutToBeRemoved),
               connect(model, &QAbstractItemModel::dataChanged, this,
                       [this](const QModelIndex& tl, const QModelIndex& br) { dataChanged(tl, br); }),
               connect(model, &QAbstractItemModel::modelReset, this, forget),
               connect(model, &QAbstractItemModel::layoutChanged, this, forget),
               connect(model, &QAbstractItemModel::rowsMoved, this, forget),
               connect(model, &QAbstractItemModel::columnsInserted, this, forget),
               connect(model, &QAbstractItemModel::columnsRemoved, this, forget),
               connect(model, &QAbstractItemModel::columnsMoved, this, forget),
               connect(model, &QObject::destroyed, this, [this] { setModel(nullptr); })};
}

void ModelColumnSums::setColumns(const QList<int>& columns)
{
    // The same columns in another order count as a change, because kept values are found by their
    // position in the list.
    if (columns == m_columns)
        return;
    m_columns = columns;
    invalidate();
}

void ModelColumnSums::invalidate()
{
    m_valid = false;
    m_rows.clear();
    m_sums.clear();
}

std::vector<Money> ModelColumnSums::rowValues(int row) const
{
    std::vector<Money> values;
    values.reserve(m_columns.size());
    for (int c : m_columns)
        values.push_back(Money::fromVariant(m_model->data(m_model->index(row, c), Qt::EditRole)));
    return values;
}

void ModelColumnSums::ensure() const
{
    // Without a model m_valid stays false, and sum() then answers zero.
    if (m_valid || !m_model)
        return;
    const int rows = m_model->rowCount();
    m_rows.clear();
    m_rows.reserve(rows);
    m_sums.assign(m_columns.size(), Money());
    for (int r = 0; r < rows; ++r) {
        m_rows.push_back(rowValues(r));
        for (size_t i = 0; i < m_sums.size(); ++i)
            m_sums[i] += m_rows.back()[i];
    }
    m_valid = true;
}

Money ModelColumnSums::sum(int column) const
{
    const qsizetype i = m_columns.indexOf(column);
    if (i < 0)
        return Money();
    ensure();
    return m_valid ? m_sums[size_t(i)] : Money();
}

void ModelColumnSums::rowsInserted(const QModelIndex& parent, int first, int last)
{
    if (!m_valid || parent.isValid())
        return;
    const int rows = m_model->rowCount();
    // Read already by a sum asked for while the insert was being told.
    if (int(m_rows.size()) == rows)
        return;
    // The insert must account for the whole difference: 5 kept rows and an insert of 2 to 3 need a
    // rowCount of 7. Any other count means m_rows is out of step, so all is read again at the next
    // sum.
    if (int(m_rows.size()) + (last - first + 1) != rows || first > int(m_rows.size())) {
        invalidate();
        return;
    }
    // Going upwards, each row lands at its final position, since the rows before it are already in
    // place.
    for (int r = first; r <= last; ++r) {
        std::vector<Money> values = rowValues(r);
        for (size_t i = 0; i < m_sums.size(); ++i)
            m_sums[i] += values[i];
        m_rows.insert(m_rows.begin() + r, std::move(values));
    }
}

void ModelColumnSums::rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (!m_valid || parent.isValid())
        return;
    if (last >= int(m_rows.size()) || first < 0) {
        invalidate();
        return;
    }
    // Takes off the kept values, not the model's, so exactly what was added goes away again.
    for (int r = first; r <= last; ++r)
        for (size_t i = 0; i < m_sums.size(); ++i)
            m_sums[i] -= m_rows[size_t(r)][i];
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
}

void ModelColumnSums::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!m_valid || topLeft.parent().isValid())
        return;
    // An invalid topLeft gets past the parent test above, as its parent is invalid too, and does
    // not say which cells changed.
    if (!topLeft.isValid() || !bottomRight.isValid() || bottomRight.row() >= int(m_rows.size())) {
        invalidate();
        return;
    }
    for (size_t i = 0; i < m_sums.size(); ++i) {
        const int c = m_columns[qsizetype(i)];
        if (c < topLeft.column() || c > bottomRight.column())
            continue;
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            // The model already holds the new value, so the old one must come from here: kept 10
            // and now 12 raise the sum by 2. Storing 12 makes a repeated signal for the cell add
            // nothing.
            Money& kept = m_rows[size_t(r)][i];
            const Money now = Money::fromVariant(m_model->data(m_model->index(r, c), Qt::EditRole));
            m_sums[i] += now - kept;
            kept = now;
        }
    }
}
