#pragma once
// An editable list of rows of one table, with cached changes: edits, new rows
// and deletions stay in memory until applyChanges() writes them all in one
// transaction (bound statements keyed by the table's generated key). A failed
// apply leaves the changes pending.
//
// Opened on a statement instead (openStatement), it holds the rows of any
// SELECT with the statement's columns: the header and lines of a bill window,
// which its own save writes; applyChanges then refuses.
//
// Every edit through setData/setValue is also reported as fieldChanged (row,
// field name) unless a Suspend guard is alive: code that sets several fields
// of a line holds one, so the handler listening to fieldChanged does not run
// for its own assignments. The view is told of every edit either way.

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
    // Loads the rows of a whole statement, columns as it names them.
    bool openStatement(const SqlCondition& select);
    bool reopen() { return m_statementMode ? openStatement(m_where) : open(m_where, m_order); }
    bool isOpen() const { return m_open; }

    bool hasPendingChanges() const;
    // Writes every change in one transaction; false (changes kept) on failure.
    bool applyChanges();
    // Forgets the pending changes and reloads.
    void cancelChanges() { reopen(); }

    int appendRow(const QVariantMap& values);
    // A new row before row (at the end when row is the row count).
    int insertRowAt(int row, const QVariantMap& values = {});
    bool removeRowAt(int row);
    // Drops every row (deletions of loaded rows are remembered as removeRowAt does).
    void removeAllRows();

    // The field names, in column order.
    const QStringList& fieldNames() const { return m_columns; }
    bool hasField(const QString& field) const { return fieldColumn(field) >= 0; }
    // The type the statement gave a column (QMetaType id; String when unknown).
    int fieldType(const QString& field) const;

    class Suspend {
    public:
        explicit Suspend(CachedTableModel& m) : m_model(m) { ++m_model.m_suspended; }
        ~Suspend() { --m_model.m_suspended; }
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;

    private:
        CachedTableModel& m_model;
    };
    bool notificationsSuspended() const { return m_suspended > 0; }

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

signals:
    void fieldChanged(int row, const QString& field);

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
    QList<int> m_types;
    bool m_open = false;
    bool m_statementMode = false;
    int m_suspended = 0;
};
