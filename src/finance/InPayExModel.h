#pragma once
// The provider statement's lines as a read-only table for the data grid: a
// column per field of InPayExData::Fields() (the header's edit text and
// Qt::UserRole name the field; its display text is the grid's title), dates
// as "yyyy-MM-dd", amounts to cents on screen and exact in Qt::EditRole, so
// the grid's footer sums them as Money.

#include "InPayExData.h"

#include <QAbstractTableModel>
#include <QHash>

class InPayExModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(const QList<InPayExData::Line>& lines);
    const QList<InPayExData::Line>& lines() const { return m_lines; }
    // The line of a row; nullptr outside the rows.
    const InPayExData::Line* line(int row) const;
    int fieldColumn(const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    QList<InPayExData::Line> m_lines;
    QHash<int, QString> m_titles;
};
