#pragma once
// What differs between the two database engines, and nothing more. SQL is
// written once in portable form; these pieces fill the few places where the
// engines disagree.

#include <QSqlDatabase>
#include <QSqlError>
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
    // Expression giving the text of a value (for concatenation and LIKE on numbers).
    virtual QString castText(const QString& expr) const = 0;
    // A bound value typed as the text columns are, where the engine cannot
    // tell from the context (a VALUES list): compared with a column it uses
    // the column's rules and its index.
    virtual QString textValue(const QString& expr) const = 0;
    // Money sums inside a statement, exact on both engines. A sum in working
    // form adds, subtracts and rounds exactly: PostgreSQL's numeric as it is;
    // SQLite adds and rounds decimals in floating point, so there the working
    // form is a whole number of 1/10,000 units.
    virtual QString moneySum(const QString& expr) const = 0;
    // A working-form amount rounded half away from zero to places (0 to 4) decimals.
    virtual QString moneyRound(const QString& working, int places) const = 0;
    // The amount a working-form expression stands for, ready to store.
    virtual QString moneyValue(const QString& working) const = 0;
    // Row limit clause appended to a SELECT; both engines take LIMIT.
    QString limit(int n) const { return QStringLiteral(" LIMIT %1").arg(n); }
    // INSERT ... ON CONFLICT(keys) DO UPDATE: both engines accept the same form.
    // The update sets the other columns to the new values, or does updateSet
    // ("Col = expression") when given.
    QString upsert(const QString& table, const QStringList& keyColumns, const QStringList& columns,
                   const QString& updateSet = QString()) const;

    // Driver options of a connection.
    virtual QString connectOptions() const = 0;
    // Statements run once after a connection opens.
    virtual QStringList sessionSetup() const = 0;
    // Statements run before the schema is set up, outside its transaction.
    virtual QStringList schemaPrelude() const { return {}; }

    // The statement that opens a transaction.
    virtual QString beginStatement() const = 0;
    // Whether a failed statement aborts the open transaction (every later
    // statement fails until it ends), so a failure that is answered and passed
    // over needs a savepoint around it.
    virtual bool failedStatementAbortsTransaction() const = 0;
    // Whether a statement failed on a unique key (or primary key): another
    // workstation stored the same key first.
    virtual bool isUniqueViolation(const QSqlError& error) const = 0;
    // Appended to a SELECT that reads rows it will then write: holds them
    // against other workstations' locking reads until the transaction ends.
    virtual QString rowLockClause() const = 0;
    // A SELECT expression that holds the text key (any text expression, its
    // case ignored) of a class of keys until the transaction ends, for rows
    // that do not exist yet and so cannot be locked; empty for an engine
    // whose writer holds the whole database.
    virtual QString keyLock(int keyClass, const QString& keyExpression) const = 0;
    // The statement that holds whole tables against other workstations'
    // writes and locking reads (plain reads go on) until the transaction
    // ends, taken in the order given; empty for an engine whose writer holds
    // the whole database from its begin.
    virtual QString holdTables(const QStringList& tables) const = 0;
    // Whether a forward-only query is faster for reading a result once.
    virtual bool forwardOnlyReads() const = 0;
    // Statements that let an identity column go on after rows were copied in
    // with their own values.
    virtual QStringList identityResync(const QString& table, const QString& column) const = 0;

    // Catalogue: every table (views and temporary tables included) with its columns,
    // names as stored by the engine.
    virtual QString catalogueQuery() const = 0;
    virtual bool catalogueNeedsPerTableColumns() const { return false; }
    // Every column of every base table of the database, as (table, column)
    // rows: no views, no temporary tables, no tables of the engine itself.
    virtual QString baseTableColumnsQuery() const = 0;
};

std::unique_ptr<Dialect> MakeDialect(DbType type);
