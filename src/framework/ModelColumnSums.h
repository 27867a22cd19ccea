#pragma once
// The sums of some columns of an item model that holds every row in memory,
// worked out once over all rows and then kept by the rows that come, change
// and go: a scanned line into a long bill adds that line, not the whole bill
// again. A reset, a sort or moved rows or columns have them worked out again
// at the next read. The values are the columns' Qt::EditRole read as Money,
// so the sums are exact in any order.

#include "Money.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <vector>

class QAbstractItemModel;
class QModelIndex;

class ModelColumnSums : public QObject {
    Q_OBJECT
public:
    explicit ModelColumnSums(QObject* parent = nullptr);

    // The model whose top-level rows are summed; null for none.
    void setModel(QAbstractItemModel* model);
    // The model columns summed; sums of any other column read zero.
    void setColumns(const QList<int>& columns);
    // The sum of column over every row.
    Money sum(int column) const;
    // Forgets what is kept: the next read sums every row again.
    void invalidate();

private:
    void ensure() const;
    std::vector<Money> rowValues(int row) const;
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QAbstractItemModel* m_model = nullptr;
    QList<QMetaObject::Connection> m_watch;
    QList<int> m_columns;
    mutable bool m_valid = false;
    // Per row, the values of m_columns in order; their sums beside.
    mutable std::vector<std::vector<Money>> m_rows;
    mutable std::vector<Money> m_sums;
};
