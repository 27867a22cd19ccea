/*
 * Reads single rows, column lists and binary columns of a table named by the caller, and carries a
 * row as three parallel lists where entry i of each belongs to the same column. Table and column
 * names go into the SQL text, so the readers check them first, while key values are bound.
 * OpenBoundQuery opens a statement and RowFromQuery copies its current record, with describedName
 * giving each column the schema's spelling.
 */
#include "MasterDataRows.h"

#include "Schema.h"

#include <QSqlRecord>

namespace {

// A column the driver reports as "name" comes back as "Name" when the schema spells it so. A table
// or column the schema does not describe keeps the driver's spelling.
QString describedName(const QString& table, const QString& name)
{
    if (const TableDef* t = SchemaRegistry::instance().table(table))
        for (const ColumnDef& c : t->columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return c.name;
    return name;
}

} // namespace

int RowValues::indexOf(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowValues::value(const QString& name) const
{
    int i = indexOf(name);
    return i < 0 ? QVariant() : values[i];
}

QString RowValues::text(const QString& name) const
{
    // An unknown name gives -1, which the overload by number turns into an empty string.
    return text(indexOf(name));
}

RowValues RowFromQuery(const QSqlQuery& q, const QString& table)
{
    RowValues r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        r.names << describedName(table, rec.fieldName(i));
        r.values << q.value(i);
        r.texts << FieldText(q, i);
    }
    return r;
}

QSqlQuery OpenBoundQuery(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = NewQuery();
    // Rows can only be stepped through with next(), never gone back to.
    q.setForwardOnly(true);
    if (!OpenQuerySQL(q, sql, params))
        throw SqlError(QStringLiteral("查找出错!"), sql, params);
    return q;
}

RowValues ReadRowByKey(const QString& table, const QString& keyField, const QString& keyValue)
{
    RequireColumn(table, keyField);
    QSqlQuery q = OpenBoundQuery(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyField), {keyValue});
    return q.next() ? RowFromQuery(q, table) : RowValues{};
}

void UpdateRowByKey(const QString& table, const QString& keyField, const QString& keyValue, const QVariantMap& values)
{
    UpdateRow(table, {keyField}, {keyValue}, values);
}

QStringList TableColumns(const QString& table)
{
    RequireTable(table);
    // The condition holds for no row, so the record gives the columns without reading data.
    QSqlQuery q = OpenBoundQuery(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    QStringList out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out << describedName(table, rec.fieldName(i));
    return out;
}

QByteArray ReadBlobByKey(const QString& table, const QString& keyField, const QString& keyValue, const QString& column)
{
    RequireColumn(table, keyField);
    RequireColumn(table, column);
    // Read as rows are entered: on the session's prepared statement.
    QByteArray blob;
    ReadPrepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, keyField), {keyValue},
                 [&blob](QSqlQuery& q) {
                     if (q.next())
                         blob = q.value(0).toByteArray();
                 }, QStringLiteral("数据集打开失败或内容为空,请重试!\rSQL语句:"));
    return blob;
}
