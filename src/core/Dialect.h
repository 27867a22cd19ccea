#pragma once
// What differs between the two database engines, and nothing more. SQL is
// written once in portable form; these pieces fill the few places where the
// engines disagree.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

enum class DbType { SQLite, PostgreSQL };

QString DbTypeName(DbType t);            // "SQLite" / "PostgreSQL"
bool ParseDbType(const QString& text, DbType* out);

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual DbType type() const = 0;
    virtual QString driverName() const = 0;

    // Column types used by the table descriptions.
    // Text compares case-insensitively on both engines, as codes and names must.
    virtual QString textType() const = 0;
    virtual QString identityColumnType() const = 0;   // whole column type incl. key
    virtual QString dateTimeType() const = 0;
    virtual QString blobType() const = 0;
    QString moneyType() const { return QStringLiteral("NUMERIC(19,4)"); }
    QString intType() const { return QStringLiteral("INTEGER"); }
    QString bigIntType() const { return QStringLiteral("BIGINT"); }

    // The server's current date and time, as an expression.
    virtual QString now() const = 0;
    // Today's date at midnight, as an expression.
    virtual QString today() const = 0;
    // Expression adding a whole number of days to a date-time expression.
    virtual QString addDays(const QString& expr, const QString& daysExpr) const = 0;
    // Expression giving the text of a value (for concatenation and LIKE on numbers).
    virtual QString castText(const QString& expr) const = 0;
    // Case-insensitive equality of two text expressions regardless of column types.
    virtual QString ciEquals(const QString& a, const QString& b) const = 0;
    // Row limit clause appended to a SELECT (the original's TOP).
    QString limit(int n) const { return QStringLiteral(" LIMIT %1").arg(n); }
    // INSERT ... ON CONFLICT(keys) DO UPDATE: both engines accept the same form.
    QString upsert(const QString& table, const QStringList& keyColumns, const QStringList& columns) const;

    // Statements run once after a connection opens.
    virtual QStringList sessionSetup() const = 0;
    // Catalogue: every table (views and temporary tables included) with its columns,
    // names as stored by the engine.
    virtual QString catalogueQuery() const = 0;
    virtual bool catalogueNeedsPerTableColumns() const { return false; }
    // Every column of every base table of the database, as (table, column)
    // rows: no views, no temporary tables, no tables of the engine itself.
    virtual QString baseTableColumnsQuery() const = 0;
};

std::unique_ptr<Dialect> MakeDialect(DbType type);
