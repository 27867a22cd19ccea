#pragma once
// The row writer's insert and update statements over the columns of a table
// in use: size columns (any family: Size, DgSize, InSize, ...) up to the
// number in use, so the rest keep what they hold.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct TableDef;

// A row of a table: column name as described -> value. Money columns hold Money.
using DataRow = QVariantMap;

struct RowStatement {
    QString table;
    QString sql;
    QStringList columns; // bound in this order
    QString keyColumn;   // an update's key, bound after the columns; empty for an insert

    bool isUpdate() const { return !keyColumn.isEmpty(); }
};

// The description of a table the schema declares; an unknown name is passed
// on as SqlError ("未知的表: T") before anything runs.
const TableDef& DescribedTable(const QString& name);

// The size number of a size column ("Size12", "DgSize3" -> 12, 3), 0 for any other column.
int SizeColumnNumber(const QString& column);

// "INSERT INTO table (...) VALUES (?, ...)" over columns (all described columns
// but an identity when empty), size columns above sizeWidth left out.
RowStatement InsertStatement(const TableDef& table, int sizeWidth, const QStringList& columns = {});
// "UPDATE table SET c = ?, ... WHERE key = ?", columns chosen as for an insert.
RowStatement UpdateStatement(const TableDef& table, const QString& keyColumn, int sizeWidth,
                             const QStringList& columns = {});

// The value of a column in a row, the name compared without case.
QVariant RowValue(const DataRow& row, const QString& column);
bool RowHas(const DataRow& row, const QString& column);

// Values as the table's columns take them: texts of numbers as Money, an
// empty number or date as NULL (an empty text is no number on either engine).
void TypeRowValues(DataRow& row, const TableDef& table);

// The values a statement binds for a row, in order (an update's key last). An
// update refuses a row that lacks one of its columns (SqlError).
QVariantList RowStatementValues(const RowStatement& statement, const DataRow& row);

// Runs the statement, prepared once, for each row. An insert writes NULL where a row lacks a
// column; an update refuses a row that lacks one (SqlError, nothing written
// for that row), so a partial row never blanks a stored value. Failures pass on.
void ExecRowStatement(const RowStatement& statement, const QList<DataRow>& rows);

// Reads the rows of a query as rows of the described table: names as
// described, Money columns as Money. The query's fields are matched with the
// description once, before the first row.
class QSqlQuery;
struct ColumnDef;
class DescribedRowReader {
public:
    DescribedRowReader(const QSqlQuery& query, const TableDef& table);
    // For a statement that selects these columns, in this order.
    DescribedRowReader(const QStringList& columns, const TableDef& table);
    DataRow read(const QSqlQuery& query) const;

private:
    QStringList m_names;                // as described, or as the query names an undescribed one
    QList<const ColumnDef*> m_columns;  // null for an undescribed field
};
