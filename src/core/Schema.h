#pragma once
// Tables are described once, in code. DDL for both engines and the generic
// statements come from the description. Each subsystem registers a schema
// module (its tables, its delivered rows and its numbered upgrade steps);
// EnsureSchema creates what is missing, in module order, runs the steps not yet
// run, and records each module's versions.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

enum class ColType { Text, Int, BigInt, Money, DateTime, Blob, Identity };

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int length = 0;          // text: the most characters the column holds (0: unlimited)
    bool notNull = false;
    QString defaultSql;      // literal SQL default, e.g. "0" or "''"

    ColumnDef& required() { notNull = true; return *this; }
    ColumnDef& withDefault(const QString& sql) { defaultSql = sql; return *this; }
};

namespace Col {
inline ColumnDef text(const QString& n, int len = 0) { return {n, ColType::Text, len}; }
inline ColumnDef integer(const QString& n) { return {n, ColType::Int}; }
inline ColumnDef bigint(const QString& n) { return {n, ColType::BigInt}; }
inline ColumnDef money(const QString& n) { return {n, ColType::Money}; }
inline ColumnDef dateTime(const QString& n) { return {n, ColType::DateTime}; }
inline ColumnDef blob(const QString& n) { return {n, ColType::Blob}; }
inline ColumnDef identity(const QString& n) { return {n, ColType::Identity}; }
// Size1 .. Size20 (the tables always carry twenty; OptSizeWidth says how many are used).
QList<ColumnDef> sizes(const QString& prefix = QStringLiteral("Size"), ColType type = ColType::Money, int count = 20);
} // namespace Col

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
    // A search index of one text column that serves "contains" matches
    // (ContainsCondition): trigrams on PostgreSQL, a trigram full-text table
    // kept by triggers on SQLite. Its name starts with "SX_".
    bool contains = false;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;

    const ColumnDef* column(const QString& name) const;
    TableDef& add(const ColumnDef& c) { columns << c; return *this; }
    TableDef& add(const QList<ColumnDef>& cs) { columns << cs; return *this; }
    TableDef& key(const QStringList& cols) { primaryKey = cols; return *this; }
    TableDef& index(const QString& n, const QStringList& cols, bool unique = false)
    {
        indexes << IndexDef{n, cols, unique, false};
        return *this;
    }
    TableDef& containsIndex(const QString& n, const QString& column)
    {
        indexes << IndexDef{n, {column}, false, true};
        return *this;
    }
    // The contains index of the column, or null.
    const IndexDef* containsIndexOf(const QString& column) const;
};

// Creation order of the modules: one constant per subsystem. A subsystem with
// several modules numbers them upwards from its constant (core: 100 to 199).
namespace SchemaOrder {
constexpr int Core = 100;
constexpr int Framework = 200;
constexpr int MasterData = 300;
constexpr int Bills = 400;
constexpr int Purchase = 500;
constexpr int Retail = 600;
constexpr int Stock = 700;
constexpr int Sales = 800;
constexpr int Distribution = 900;
constexpr int Finance = 1000;
} // namespace SchemaOrder

// One numbered change of a module's existing tables (a changed column type, a
// key, a data move). Steps run once each, in ascending version, inside the
// set-up transaction, before the module's tables are completed from their
// description; a step sees the database as the previous step left it. A step
// that throws leaves the whole set-up undone, recorded version included.
// A new database is created from the description and records the highest
// version without running any step.
struct SchemaStep {
    int version = 0;   // 1, 2, ...; never reused
    std::function<void()> run;
};

struct SchemaModule {
    QString name;      // e.g. "core", "masterdata"
    int order = 0;     // created in ascending order (SchemaOrder)
    int seedVersion = 1;   // raise it when delivered rows change other than by being added
    std::function<QList<TableDef>()> tables;
    // Delivers the default rows; called inside the set-up transaction when the
    // module is new, its seedVersion rose or its seedFingerprint changed
    // (previous version given, 0 when new). It must be idempotent: it also
    // runs on account sets that hold rows of an earlier delivery.
    std::function<void(int previousSeedVersion)> seed;
    QList<SchemaStep> steps;
    // A digest of the rows the seed delivers (optional). When it differs from
    // the one recorded, the seed runs again: a delivered row added to the list
    // reaches existing account sets without a raised seedVersion, so modules
    // of different subsystems never wait on one number.
    std::function<QString()> seedFingerprint = {};

    int lastStepVersion() const;
};

// One delivery of a module's seed: what it delivers, as text that changes
// whenever the delivery does (the fingerprint is made from it), and how to
// deliver it without touching rows that are already there (InsertIfMissing,
// FormStyle::Seed, DeliverFunctionNode, RegisterFunctionButton).
struct DeliveredRow {
    QString what;
    std::function<void()> deliver;
};

// A digest of texts; for seedFingerprint.
QString SeedDigest(const QStringList& parts);
QString DeliveredRowsFingerprint(const QList<DeliveredRow>& rows);
void DeliverRows(const QList<DeliveredRow>& rows);
// A row inserted unless its key is there; what names the table and every value.
DeliveredRow DeliveredInsert(const QString& table, const QStringList& keyColumns, const QVariantMap& values);
// The seed and the seed fingerprint of a module whose delivered rows are the
// list rows() gives.
std::function<void(int)> SeedOf(std::function<QList<DeliveredRow>()> rows);
std::function<QString()> SeedFingerprintOf(std::function<QList<DeliveredRow>()> rows);

class SchemaRegistry {
public:
    static SchemaRegistry& instance();
    void add(const SchemaModule& m);
    QList<SchemaModule> modules() const; // in creation order
    // The description of a table of any registered module; null when unknown.
    const TableDef* table(const QString& name) const;

private:
    QList<SchemaModule> m_modules;
    mutable QList<TableDef> m_tableCache;
    mutable bool m_cacheValid = false;
};

// Registers a module from a static initialiser in the subsystem's library.
struct SchemaModuleRegistrar {
    explicit SchemaModuleRegistrar(const SchemaModule& m) { SchemaRegistry::instance().add(m); }
};

// DDL of one table for the current session's engine.
QStringList CreateTableSql(const TableDef& t);

// The row writer. Statements come from the table's description (its column
// names as described) with '?' for every value: insert binds the columns in
// the order given; update binds the columns, then the key columns; delete binds
// the key columns. Every name is checked (RequireColumn) before a statement is
// made, so a name from outside never reaches the SQL text. Tables without a
// description (temporary tables, a test's own) are checked against the
// database's catalogue alone.
QString InsertSql(const QString& table, const QStringList& columns);
QString UpdateSql(const QString& table, const QStringList& columns, const QStringList& keyColumns);
QString DeleteSql(const QString& table, const QStringList& keyColumns);

// For a step that changes a column's type or a key: renames the table away,
// creates it again from target, copies every row (target column -> SQL
// expression over the old columns; a column not named is copied by name when
// the old table has it) and drops the old table.
void RebuildTable(const TableDef& target, const QHash<QString, QString>& fromExpressions = {});

// Creates missing tables, columns and indexes of every module, delivers default
// rows, and records versions, all in one transaction on the current session.
// Idempotent. False with error filled when anything failed (nothing is kept).
bool EnsureSchema(QString* error = nullptr);

// Inserts a row unless a row with the same key values exists. Used for
// delivered rows; values are bound.
void InsertIfMissing(const QString& table, const QStringList& keyColumns, const QVariantMap& values);
// Plain insert of one row from a map of column values.
void InsertRow(const QString& table, const QVariantMap& values);
// The insert of a new row whose key the caller found free: false, with nothing
// told, when another workstation stored the same key since (a unique-key
// failure on either engine); the caller tells its own message and ends its
// transaction. Any other failure passes on as InsertRow's.
bool InsertRowIfKeyFree(const QString& table, const QVariantMap& values);
// Update of the row with the key values from a map of column values (nothing
// when the map is empty).
void UpdateRow(const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
               const QVariantMap& values);

// Cuts text to a column's length in characters as described (no cut when unknown).
QString CutToColumn(const QString& table, const QString& column, const QString& text);
