#pragma once
// One row of a master-data table read by key, and its update. Column names
// come back as the table describes them on both engines (PostgreSQL reports
// them folded to lower case), so callers look them up by their usual names.

#include "SqlServices.h"

#include <QStringList>
#include <QVariantList>

struct RowValues {
    QStringList names;   // in table order
    QVariantList values;
    QStringList texts;   // FieldText of each column

    bool isEmpty() const { return names.isEmpty(); }
    int columnCount() const { return int(names.size()); }
    int indexOf(const QString& name) const;
    QVariant value(const QString& name) const;
    // The column's text (NULL as empty), untrimmed; empty for an unknown column.
    QString text(const QString& name) const;
    QString text(int column) const { return column >= 0 && column < texts.size() ? texts[column] : QString(); }
};

// A forward-only query opened on the statement with bound values; a failure
// is shown and logged by the SQL services, then passes on as SqlError.
QSqlQuery OpenBoundQuery(const QString& sql, const SqlParams& params = {});
// The current row of an active query.
RowValues RowFromQuery(const QSqlQuery& q, const QString& table);
// "SELECT *" of the row whose keyField is keyValue; empty when there is none.
// The table and column are checked; a failure passes on.
RowValues ReadRowByKey(const QString& table, const QString& keyField, const QString& keyValue);
// Updates the named columns of the row with the key; checked names, bound
// values. A failure passes on.
void UpdateRowByKey(const QString& table, const QString& keyField, const QString& keyValue, const QVariantMap& values);
// The column names of a table in its own order ("SELECT *" order).
QStringList TableColumns(const QString& table);
// One binary column of the row with the key (a picture); empty when none.
QByteArray ReadBlobByKey(const QString& table, const QString& keyField, const QString& keyValue, const QString& column);
