#include "Dialect.h"

#include <algorithm>

QString DbTypeName(DbType t)
{
    return t == DbType::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

bool ParseDbType(const QString& text, DbType* out)
{
    QString t = text.trimmed().toLower();
    if (t == QLatin1String("sqlite") || t == QLatin1String("qsqlite")) {
        *out = DbType::SQLite;
        return true;
    }
    if (t == QLatin1String("postgresql") || t == QLatin1String("postgres") || t == QLatin1String("qpsql")) {
        *out = DbType::PostgreSQL;
        return true;
    }
    return false;
}

QString Dialect::upsert(const QString& table, const QStringList& keyColumns, const QStringList& columns,
                        const QString& updateSet) const
{
    QStringList marks, sets;
    for (const QString& c : columns) {
        marks << QStringLiteral("?");
        if (!keyColumns.contains(c, Qt::CaseInsensitive))
            sets << QStringLiteral("%1 = excluded.%1").arg(c);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                           keyColumns.join(QStringLiteral(", ")));
    if (!updateSet.isEmpty())
        sets = QStringList{updateSet};
    sql += sets.isEmpty() ? QStringLiteral("DO NOTHING") : QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", "));
    return sql;
}

namespace {

class SqliteDialect final : public Dialect {
public:
    DbType type() const override { return DbType::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    // NOCASE folds ASCII letters: codes and names compare case-insensitively.
    QString textType() const override { return QStringLiteral("TEXT COLLATE NOCASE"); }
    QString identityColumnType() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
    // Date-times are stored as "yyyy-MM-dd HH:mm:ss" text, which sorts and compares.
    QString dateTimeType() const override { return QStringLiteral("TEXT"); }
    QString blobType() const override { return QStringLiteral("BLOB"); }
    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString castText(const QString& expr) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(expr); }
    QString textValue(const QString& expr) const override { return expr; }
    // Each value counts in whole units as Money reads it (2.675, held as
    // 2.67499..., is 26750 units); integer division truncates toward zero.
    QString moneySum(const QString& expr) const override
    {
        return QStringLiteral("SUM(CAST(ROUND((%1) * 10000) AS INTEGER))").arg(expr);
    }
    QString moneyRound(const QString& working, int places) const override
    {
        int step = 1;
        for (int i = std::clamp(places, 0, 4); i < 4; ++i)
            step *= 10;
        if (step == 1)
            return working;
        return QStringLiteral("(CASE WHEN (%1) >= 0 THEN ((%1) + %2) / %3 ELSE ((%1) - %2) / %3 END * %3)")
            .arg(working)
            .arg(step / 2)
            .arg(step);
    }
    QString moneyValue(const QString& working) const override { return QStringLiteral("((%1) / 10000.0)").arg(working); }
    // A second workstation's writer waits this long for the first one's lock.
    QString connectOptions() const override { return QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"); }
    // Take the write lock at once, so two workstations never deadlock
    // upgrading a read lock halfway through a save.
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool failedStatementAbortsTransaction() const override { return false; }
    // SQLITE_CONSTRAINT_UNIQUE / _PRIMARYKEY; the plain constraint code with
    // the engine's own words when extended codes are off.
    bool isUniqueViolation(const QSqlError& error) const override
    {
        const QString code = error.nativeErrorCode();
        if (code == QLatin1String("2067") || code == QLatin1String("1555"))
            return true;
        return code == QLatin1String("19") && error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
    }
    // The whole database is locked by BEGIN IMMEDIATE: no row locks.
    QString rowLockClause() const override { return QString(); }
    QString keyLock(int, const QString&) const override { return QString(); }
    QString holdTables(const QStringList&) const override { return QString(); }
    bool forwardOnlyReads() const override { return true; }
    // AUTOINCREMENT follows the highest key inserted.
    QStringList identityResync(const QString&, const QString&) const override { return {}; }
    QStringList sessionSetup() const override
    {
        return {QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA journal_mode = WAL"),
                QStringLiteral("PRAGMA synchronous = NORMAL")};
    }
    QString catalogueQuery() const override
    {
        // The trigram tables of contains indexes ("SX_" and their shadow tables) are indexes, not data.
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT GLOB 'SX_*' "
                              "UNION SELECT name FROM sqlite_temp_master WHERE type IN ('table','view')");
    }
    bool catalogueNeedsPerTableColumns() const override { return true; }
    QString baseTableColumnsQuery() const override
    {
        return QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                              "WHERE m.type = 'table' AND substr(m.name, 1, 7) <> 'sqlite_' AND m.name NOT GLOB 'SX_*' "
                              "ORDER BY m.name");
    }
};

class PostgresDialect final : public Dialect {
public:
    DbType type() const override { return DbType::PostgreSQL; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    // citext compares and indexes case-insensitively, LIKE included.
    QString textType() const override { return QStringLiteral("CITEXT"); }
    QString identityColumnType() const override
    {
        return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    QString dateTimeType() const override { return QStringLiteral("TIMESTAMP(0)"); }
    QString blobType() const override { return QStringLiteral("BYTEA"); }
    QString now() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString castText(const QString& expr) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(expr); }
    QString textValue(const QString& expr) const override { return QStringLiteral("CAST(%1 AS CITEXT)").arg(expr); }
    QString moneySum(const QString& expr) const override { return QStringLiteral("SUM(%1)").arg(expr); }
    QString moneyRound(const QString& working, int places) const override
    {
        return QStringLiteral("ROUND(%1, %2)").arg(working).arg(std::clamp(places, 0, 4));
    }
    QString moneyValue(const QString& working) const override { return working; }
    QString connectOptions() const override { return QStringLiteral("connect_timeout=5"); }
    // pg_trgm serves the contains indexes.
    QStringList schemaPrelude() const override
    {
        return {QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"),
                QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")};
    }
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    bool failedStatementAbortsTransaction() const override { return true; }
    // SQLSTATE unique_violation.
    bool isUniqueViolation(const QSqlError& error) const override
    {
        return error.nativeErrorCode() == QLatin1String("23505");
    }
    QString rowLockClause() const override { return QStringLiteral(" FOR UPDATE"); }
    // Keys compare without case, as the text columns do.
    QString keyLock(int keyClass, const QString& keyExpression) const override
    {
        return QStringLiteral("pg_advisory_xact_lock(%1, hashtext(lower(%2)))").arg(keyClass).arg(keyExpression);
    }
    QString holdTables(const QStringList& tables) const override
    {
        if (tables.isEmpty())
            return QString();
        return QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", ")));
    }
    // Forward-only would hold the connection busy while rows stream; the
    // whole result is fetched instead.
    bool forwardOnlyReads() const override { return false; }
    QStringList identityResync(const QString& table, const QString& column) const override
    {
        return {QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                               "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                    .arg(table.toLower(), column.toLower())};
    }
    QStringList sessionSetup() const override
    {
        // Compiling a plan costs a few hundred milliseconds, paid on every list
        // or report over a large table before its first row shows: more than
        // the interactive reads it would speed up.
        return {QStringLiteral("SET client_min_messages TO WARNING"), QStringLiteral("SET jit = off")};
    }
    QString catalogueQuery() const override
    {
        return QStringLiteral("SELECT c.relname, a.attname FROM pg_catalog.pg_class c "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                              "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                              "WHERE c.relkind IN ('r','v','p','m') AND (n.nspname = ANY (current_schemas(false)) "
                              "OR n.oid = pg_my_temp_schema())");
    }
    QString baseTableColumnsQuery() const override
    {
        return QStringLiteral("SELECT c.relname, a.attname FROM pg_catalog.pg_class c "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                              "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                              "WHERE c.relkind IN ('r','p') AND NOT c.relispartition "
                              "AND n.nspname = ANY (current_schemas(false)) "
                              "AND n.nspname NOT IN ('pg_catalog', 'information_schema') ORDER BY c.relname");
    }
};

} // namespace

std::unique_ptr<Dialect> MakeDialect(DbType type)
{
    if (type == DbType::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}
