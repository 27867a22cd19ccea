#pragma once
// The rows of the multi-line source picker: the statement's fields after the
// tick column IsChecked. The ticks live only here; only the tick column
// changes, through setChecked, toggle and SetAllChecked (the grid draws it as a
// check box).

#include "BillSql.h"
#include "BillViewExData.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

class BillViewExModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The lines, every one unticked.
    void setLines(const BillSql::TextRows& lines);
    const QStringList& fields() const { return m_fields; }
    // The column of a field (any case), -1 when none.
    int fieldColumn(const QString& field) const;
    QString text(int row, const QString& field) const;

    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    void toggle(int row);
    // 1 ticks every line, 0 none, -1 turns each tick over.
    void SetAllChecked(int mode);
    // The ticked lines in row order.
    QList<TickedLine> tickedLines(const QString& billField, const QString& lineField) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    QStringList m_fields;              // "IsChecked" first
    QList<QStringList> m_rows;         // texts of the fields after IsChecked
    QList<bool> m_checked;
    QHash<int, QString> m_titles;
};
