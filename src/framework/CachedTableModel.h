#pragma once
// An editable list of rows of one table, with cached changes: edits, new rows
// and deletions stay in memory until applyChanges() writes them all in one
// transaction (bound statements keyed by the table's generated key). A failed
// apply leaves the changes pending.

#include "SqlCondition.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

class CachedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // keyColumn is the generated key; columns are the editable/visible ones
    // (the key is read in addition).
    CachedTableModel(QString table, QString keyColumn, QStringList columns, QObject* parent = nullptr);

    // Loads the rows matching where, ordered by the key. Drops pending changes.
    bool open(const SqlCondition& where, const QString& orderBy = QString());
    bool reopen() { return open(m_where, m_order); }
    bool isOpen() const { return m_open; }

    bool hasPendingChanges() const;
    // Writes every change in one transaction; false (changes kept) on failure.
    bool applyChanges();
    // Forgets the pending changes and reloads.
    void cancelChanges() { reopen(); }

    int appendRow(const QVariantMap& values);
    bool removeRowAt(int row);

    int fieldColumn(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    bool setValue(int row, const QString& field, const QVariant& v);
    void setReadOnly(const QString& field, bool readOnly);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Row {
        QVariant key;          // invalid for a new row
        QVector<QVariant> values;
        bool dirty = false;
    };
    QString m_table;
    QString m_key;
    QStringList m_columns;
    SqlCondition m_where;
    QString m_order;
    QList<Row> m_rows;
    QList<QVariant> m_deleted;
    QSet<int> m_readOnly;
    QHash<int, QString> m_titles;
    bool m_open = false;
};
