/*
 * Turns the table descriptions of registered modules into SQL and brings the connected database
 * into line with them. EnsureSchema takes the modules in order and for each one runs its upgrade
 * steps, then creates or extends its tables, then seeds its rows, and records the result in
 * SchemaVersion so that the next start can skip what is unchanged. The registry also serves the
 * statement builders and row helpers, which take the spelling of names from it. The session's
 * catalog is shared state and has to be invalidated when tables change behind it.
 */
#include "Schema.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "SqlServices.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// Makes numbered columns counted from 1: prefix "S", type Int and count 3 give S1, S2 and S3, each
// with default 0. Text columns get no default, and a count of 0 gives an empty list.
QList<ColumnDef> Col::sizes(const QString& prefix, ColType type, int count)
{
    QList<ColumnDef> cols;
    for (int i = 1; i <= count; ++i)
        cols << ColumnDef{prefix + QString::number(i), type, 0, false,
                          type == ColType::Text ? QString() : QStringLiteral("0")};
    return cols;
}

// The highest version wins wherever it stands in the list; a module without steps gives 0.
int SchemaModule::lastStepVersion() const
{
    int v = 0;
    for (const SchemaStep& st : steps)
        v = std::max(v, st.version);
    return v;
}

// Matches without regard to case. The pointer leads into this description's own list, so it is
// valid only while that description lives and its columns are unchanged.
const ColumnDef* TableDef::column(const QString& n) const
{
    // Names of another length never match: most are passed over at once.
    for (const ColumnDef& c : columns)
        if (c.name.size() == n.size() && c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Only a contains index over exactly one column counts; an ordinary index on the same column does
// not.
const IndexDef* TableDef::containsIndexOf(const QString& n) const
{
    for (const IndexDef& i : indexes)
        if (i.contains && i.columns.size() == 1 && i.columns.first().compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// A local static is built at the first call, so modules may register during static initialisation
// whatever the order of the source files.
SchemaRegistry& SchemaRegistry::instance()
{
    static SchemaRegistry r;
    return r;
}

void SchemaRegistry::add(const SchemaModule& m)
{
    for (SchemaModule& existing : m_modules)
        if (existing.name == m.name) {
            // A module registered again under the same name replaces the first in its old
            // position, so its place among modules of equal order does not change.
            existing = m;
            m_cacheValid = false;
            return;
        }
    m_modules << m;
    m_cacheValid = false;
}

QList<SchemaModule> SchemaRegistry::modules() const
{
    QList<SchemaModule> ms = m_modules;
    // The sort is stable: modules with the same order value keep the order in which they were
    // registered.
    std::stable_sort(ms.begin(), ms.end(), [](const SchemaModule& a, const SchemaModule& b) { return a.order < b.order; });
    return ms;
}

// The descriptions of all modules are built at the first lookup and kept until add() marks them
// outdated. The next lookup then rebuilds the list, so a pointer returned earlier must not be held
// across a registration. When two modules describe the same table, the one earlier in module order
// is found.
const TableDef* SchemaRegistry::table(const QString& name) const
{
    if (!m_cacheValid) {
        m_tableCache.clear();
        for (const SchemaModule& m : modules())
            if (m.tables)
                m_tableCache << m.tables();
        m_cacheValid = true;
    }
    for (const TableDef& t : m_tableCache)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {

QString columnSql(const Dialect& d, const ColumnDef& c)
{
    QString type;
    switch (c.type) {
    case ColType::Text: type = d.textType(); break;
    case ColType::Int: type = d.intType(); break;
    case ColType::BigInt: type = d.bigIntType(); break;
    case ColType::Money: type = d.moneyType(); break;
    case ColType::DateTime: type = d.dateTimeType(); break;
    case ColType::Blob: type = d.blobType(); break;
    // An identity column is complete with the dialect's own text, so its default and notNull
    // settings are not used.
    case ColType::Identity: return c.name + QLatin1Char(' ') + d.identityColumnType();
    }
    QString s = c.name + QLatin1Char(' ') + type;
    if (!c.defaultSql.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultSql;
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

// SQLite keeps a contains index as an external-content trigram table named
// after the index, filled by three triggers on the table.
QStringList sqliteContainsIndexSql(const TableDef& t, const IndexDef& i)
{
    // External content means that the trigram table stores no copy of the text, only the index,
    // and reads rows from the real table by rowid.
    const QString& c = i.columns.first();
    const QString add = QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.rowid, new.%2);").arg(i.name, c);
    // FTS5 cannot look up the old text of such a table, so the special 'delete' row has to pass
    // the values that were indexed. Wrong values would leave stale entries behind.
    const QString remove =
        QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, old.%2);").arg(i.name, c);
    // The update trigger removes the old text before it adds the new one, and it fires only for
    // updates that set the indexed column.
    return {QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='%3', content_rowid='rowid', "
                           "tokenize='trigram')")
                .arg(i.name, c, t.name),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_ai AFTER INSERT ON %2 BEGIN %3 END").arg(i.name, t.name, add),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_ad AFTER DELETE ON %2 BEGIN %3 END").arg(i.name, t.name, remove),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_au AFTER UPDATE OF %3 ON %2 BEGIN %4 %5 END")
                .arg(i.name, t.name, c, remove, add)};
}

// IF NOT EXISTS goes by name alone: an index whose columns change under the same name is not
// rebuilt in an existing database, so it needs a new name or a step that drops it. The
// gin_trgm_ops class belongs to the pg_trgm extension, which must be installed by then, and a
// search has to use the same CAST expression for the index to apply.
QStringList indexSql(const TableDef& t, const IndexDef& i)
{
    if (i.contains) {
        if (RequireSession().dialect().type() == DbType::SQLite)
            return sqliteContainsIndexSql(t, i);
        // Without the pending list: a search would read every entry added
        // since the last vacuum one by one.
        return {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((CAST(%3 AS TEXT)) gin_trgm_ops) "
                               "WITH (fastupdate = off)")
                    .arg(i.name, t.name, i.columns.first())};
    }
    return {QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, t.name,
                     i.columns.join(QStringLiteral(", ")))};
}

// On SQLite a contains index is a table with three triggers, which DROP INDEX would not find. The
// suffixes have to match those given in sqliteContainsIndexSql.
void dropIndex(const IndexDef& i)
{
    if (i.contains && RequireSession().dialect().type() == DbType::SQLite) {
        for (const char* suffix : {"_ai", "_ad", "_au"})
            ExecuteSQL(QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(i.name, QLatin1String(suffix)));
        ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(i.name));
        return;
    }
    ExecuteSQL(QStringLiteral("DROP INDEX IF EXISTS %1").arg(i.name));
}

bool sqliteObjectExists(const QString& name)
{
    return !SQLFirstValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {name}).isEmpty();
}

void ensureIndex(const TableDef& t, const IndexDef& i)
{
    // A trigram table made for rows already there is filled once from them.
    const bool fill = i.contains && RequireSession().dialect().type() == DbType::SQLite && !sqliteObjectExists(i.name);
    // The need to fill was settled above, before these statements, because afterwards the trigram
    // table exists in either case.
    for (const QString& stmt : indexSql(t, i))
        ExecuteSQL(stmt);
    if (fill)
        ExecuteSQL(QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(i.name));
}

// Depends on the order of tables, columns and indexes as well as on their settings. Types enter as
// enum numbers, so reordering ColType changes the fingerprints too. A different value only makes
// EnsureSchema look at the module's tables again; it does not say what changed.
QString fingerprint(const QList<TableDef>& tables)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const TableDef& t : tables) {
        h.addData(t.name.toUtf8());
        for (const ColumnDef& c : t.columns)
            h.addData(QStringLiteral("|%1:%2:%3:%4:%5").arg(c.name).arg(int(c.type)).arg(c.length)
                          .arg(c.notNull).arg(c.defaultSql).toUtf8());
        h.addData(t.primaryKey.join(',').toUtf8());
        for (const IndexDef& i : t.indexes)
            h.addData(QStringLiteral("#%1:%2:%3%4")
                          .arg(i.name, i.columns.join(','))
                          .arg(i.unique)
                          .arg(i.contains ? QStringLiteral(":contains") : QString())
                          .toUtf8());
    }
    return QString::fromLatin1(h.result().toHex());
}

// Only ever adds: a missing table is created with its indexes, a present one gets missing columns
// and indexes. Columns that are no longer described stay, and changed types or defaults are not
// applied; RebuildTable within a step is the way to do that.
void ensureTable(DbSession& s, const TableDef& t)
{
    if (!s.hasTable(t.name)) {
        for (const QString& stmt : CreateTableSql(t))
            ExecuteSQL(stmt);
        return;
    }
    for (const ColumnDef& c : t.columns)
        if (!s.hasColumn(t.name, c.name)) {
            ColumnDef added = c;
            if (added.notNull && added.defaultSql.isEmpty())
                added.notNull = false; // existing rows have no value for it
            ExecuteSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, columnSql(s.dialect(), added)));
        }
    // After the columns, since an index may cover one that was only just added.
    for (const IndexDef& i : t.indexes)
        ensureIndex(t, i);
}

// One row per module. This table belongs to no module here, so EnsureSchema has to create it
// before it reads any version. StepVersion has a default, so it can be added as NOT NULL to a
// table that already has rows.
TableDef schemaVersionTable()
{
    return TableDef{QStringLiteral("SchemaVersion")}
        .add(Col::text(QStringLiteral("Module")).required())
        .add(Col::integer(QStringLiteral("SeedVersion")).required())
        .add(Col::text(QStringLiteral("Fingerprint")))
        .add(Col::integer(QStringLiteral("StepVersion")).withDefault(QStringLiteral("0")).required())
        .add(Col::text(QStringLiteral("SeedFingerprint")))
        .key({QStringLiteral("Module")});
}

// The table's name and the given columns as the description spells them,
// every name checked first.
QString describedTable(const QString& table)
{
    // Names cannot be bound like values, so they are checked before they become part of a
    // statement.
    RequireTable(table);
    const TableDef* t = SchemaRegistry::instance().table(table);
    return t ? t->name : table;
}

// Keeps the order of the given columns, on which callers rely when they bind values to the
// placeholders.
QStringList describedColumns(const QString& table, const QStringList& columns)
{
    const TableDef* t = SchemaRegistry::instance().table(table);
    QStringList out;
    for (const QString& c : columns) {
        RequireColumn(table, c);
        const ColumnDef* d = t ? t->column(c) : nullptr;
        out << (d ? d->name : c);
    }
    return out;
}

// Columns A and B give "A = ?, B = ?" for a SET list or "A = ? AND B = ?" for a condition. A NULL
// bound in a condition matches no row, and an empty key list leaves WHERE without a condition, so
// the statement fails instead of touching every row.
QString assignments(const QStringList& columns, const QString& separator)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << c + QStringLiteral(" = ?");
    return parts.join(separator);
}

// Runs the module's steps above the recorded version, in order.
void runSteps(const SchemaModule& m, int recorded)
{
    // Sorted in a copy, so steps may be listed in any order. With 2 recorded and steps 4, 1, 3 and
    // 2, first 3 runs and then 4.
    QList<SchemaStep> steps = m.steps;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const SchemaStep& a, const SchemaStep& b) { return a.version < b.version; });
    for (const SchemaStep& st : steps)
        if (st.version > recorded && st.run) {
            st.run();
            // A step may have changed tables, and the next one must not decide from the catalog
            // read before it.
            RequireSession().invalidateCatalog();
        }
}

} // namespace

// For Usr with UsrID and UsrNM this gives "INSERT INTO Usr (UsrID, UsrNM) VALUES (?, ?)".
QString InsertSql(const QString& table, const QStringList& columns)
{
    const QString t = describedTable(table);
    const QStringList cols = describedColumns(table, columns);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(t, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// The placeholders of SET come before those of WHERE, so callers bind the new values first and the
// key values last.
QString UpdateSql(const QString& table, const QStringList& columns, const QStringList& keyColumns)
{
    const QString t = describedTable(table);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(t, assignments(describedColumns(table, columns), QStringLiteral(", ")),
             assignments(describedColumns(table, keyColumns), QStringLiteral(" AND ")));
}

QString DeleteSql(const QString& table, const QStringList& keyColumns)
{
    const QString t = describedTable(table);
    return QStringLiteral("DELETE FROM %1 WHERE %2")
        .arg(t, assignments(describedColumns(table, keyColumns), QStringLiteral(" AND ")));
}

// Makes the change that ALTER TABLE cannot: the old table is renamed, a new one is created as
// described, the rows are copied and the old table is dropped. Columns missing from target are
// lost with it. No transaction is opened here; when called from a schema step, it runs inside that
// of EnsureSchema.
void RebuildTable(const TableDef& target, const QHash<QString, QString>& fromExpressions)
{
    DbSession& s = RequireSession();
    const QString old = target.name + QStringLiteral("_old");
    RequireTable(target.name);
    // Index names are global: the old table's would keep the new ones from being made.
    // A trigram table's triggers would follow the renamed table and be dropped with it.
    for (const IndexDef& i : target.indexes)
        dropIndex(i);
    ExecuteSQL(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(target.name, old));
    for (const QString& stmt : CreateTableSql(target))
        ExecuteSQL(stmt);
    QStringList cols, exprs;
    for (const ColumnDef& c : target.columns) {
        // The expression goes into the SELECT as SQL text and is evaluated on the old table:
        // "Total" mapped to "Qty * Price" fills Total from two old columns. The lookup is by the
        // exact spelling of the column name.
        const QString expr = fromExpressions.value(c.name);
        if (!expr.isEmpty()) {
            cols << c.name;
            exprs << expr;
        } else if (s.hasColumn(old, c.name)) {
            cols << c.name;
            exprs << c.name;
        }
    }
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                   .arg(target.name, cols.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", ")), old));
    ExecuteSQL(QStringLiteral("DROP TABLE %1").arg(old));
    // The copy wrote identity values explicitly, which need not move the server's counter forward;
    // without the resync the next insert could be given a number already in use.
    for (const ColumnDef& c : target.columns)
        if (c.type == ColType::Identity)
            for (const QString& stmt : s.dialect().identityResync(target.name, c.name))
                ExecuteSQL(stmt);
}

QStringList CreateTableSql(const TableDef& t)
{
    const Dialect& d = RequireSession().dialect();
    QStringList parts;
    bool hasIdentityKey = false;
    for (const ColumnDef& c : t.columns) {
        parts << columnSql(d, c);
        if (c.type == ColType::Identity)
            hasIdentityKey = true;
    }
    // A table can have only one primary key, so the listed key is left out as soon as there is an
    // identity column.
    if (!t.primaryKey.isEmpty() && !hasIdentityKey)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(t.name, parts.join(QStringLiteral(", ")));
    for (const IndexDef& i : t.indexes)
        out << indexSql(t, i);
    return out;
}

// Safe to call at every start, as unchanged modules cost little more than one read of their
// version row. On failure the modules' changes are undone together and error receives the text.
bool EnsureSchema(QString* error)
{
    DbSession& s = RequireSession();
    try {
        // Runs before the transaction begins, so these statements are not undone when a later one
        // fails.
        for (const QString& stmt : s.dialect().schemaPrelude())
            ExecuteSQL(stmt);
        DbTransaction tx;
        s.invalidateCatalog();
        ensureTable(s, schemaVersionTable());
        for (const SchemaModule& m : SchemaRegistry::instance().modules()) {
            QList<TableDef> tables = m.tables ? m.tables() : QList<TableDef>();
            QString fp = fingerprint(tables);
            const QString seedFp = m.seedFingerprint ? m.seedFingerprint() : QString();
            QStringList stored{QString(), QString(), QString(), QString()};
            SQLFirstValues(QStringLiteral("SELECT SeedVersion, Fingerprint, StepVersion, SeedFingerprint FROM SchemaVersion"
                                          " WHERE Module = ?"),
                           {m.name}, stored);
            // SeedVersion is a required column, so an empty text can only mean that the module has
            // no row yet.
            bool isNew = stored[0].isEmpty();
            int previousSeed = isNew ? 0 : stored[0].toInt();
            // A new module's tables are created in their present form, so its steps count as done
            // and are not run. With steps up to 3, a new database records 3 at once, while one
            // recorded at 1 runs steps 2 and 3.
            int previousStep = isNew ? m.lastStepVersion() : stored[2].toInt();
            const bool seedFpChanged = stored[3] != seedFp;
            if (!isNew)
                runSteps(m, previousStep);
            // The recorded step never goes down: a database at step 5 stays at 5 even when the
            // module only knows 3.
            const int step = std::max(previousStep, m.lastStepVersion());
            // After the steps, so that tables they renamed or rebuilt are checked in their new
            // form.
            if (isNew || stored[1] != fp || step != previousStep)
                for (const TableDef& t : tables)
                    ensureTable(s, t);
            // The seed runs when its version has risen, or when a module that gives a seed
            // fingerprint reports a different one. It receives the version delivered before, 0 for
            // a new module.
            if (m.seed && (previousSeed < m.seedVersion || (m.seedFingerprint && seedFpChanged)))
                m.seed(previousSeed);
            const QStringList recorded{QStringLiteral("SeedVersion"), QStringLiteral("Fingerprint"),
                                       QStringLiteral("StepVersion"), QStringLiteral("SeedFingerprint")};
            const QVariant seedFpValue = seedFp.isEmpty() ? QVariant() : QVariant(seedFp);
            // The bound values follow the column order: Module comes first in the INSERT, but last
            // in the UPDATE, where it is the key.
            if (isNew)
                ExecuteSQL(InsertSql(QStringLiteral("SchemaVersion"), QStringList{QStringLiteral("Module")} + recorded),
                           {m.name, m.seedVersion, fp, step, seedFpValue});
            else if (previousSeed != m.seedVersion || stored[1] != fp || step != previousStep || seedFpChanged)
                ExecuteSQL(UpdateSql(QStringLiteral("SchemaVersion"), recorded, {QStringLiteral("Module")}),
                           {std::max(previousSeed, m.seedVersion), fp, step, seedFpValue, m.name});
        }
        if (!tx.commit()) {
            if (error)
                *error = QStringLiteral("数据库结构建立失败");
            // The catalog may list tables whose creation did not last, so it has to be read again.
            s.invalidateCatalog();
            return false;
        }
    } catch (const SqlError& e) {
        if (error)
            *error = e.message(); // the statement is in the SQL error log, never shown
        // The transaction object was destroyed on leaving the try block, so the catalog is
        // discarded only after the transaction has ended.
        s.invalidateCatalog();
        return false;
    }
    s.invalidateCatalog();
    return true;
}

void InsertRow(const QString& table, const QVariantMap& values)
{
    // QVariantMap returns keys and values in the same key order, so columns and bound values
    // match.
    ExecuteSQL(InsertSql(table, values.keys()), values.values());
}

// Lets the database decide whether the key is free, which leaves no gap between a check and the
// insert. A clash on any unique index of the table gives false, not only one on the primary key;
// other errors pass on.
bool InsertRowIfKeyFree(const QString& table, const QVariantMap& values)
{
    try {
        const UniqueKeyExpected expected;
        InsertRow(table, values);
    } catch (const SqlError& e) {
        if (!e.isUniqueViolation())
            throw;
        return false;
    }
    return true;
}

void UpdateRow(const QString& table, const QStringList& keyColumns, const QVariantList& keyValues,
               const QVariantMap& values)
{
    // With nothing to set, the statement would have an empty SET list and fail.
    if (values.isEmpty())
        return;
    // keyValues must be in the order of keyColumns.
    ExecuteSQL(UpdateSql(table, values.keys(), keyColumns), values.values() + keyValues);
}

QString SeedDigest(const QStringList& parts)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& p : parts) {
        h.addData(p.toUtf8());
        // The line break closes each part, so the lists {"ab", "c"} and {"a", "bc"} give different
        // digests.
        h.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(h.result().toHex());
}

// Sees only the text in what. A change inside a deliver function goes unnoticed unless that text
// changes with it.
QString DeliveredRowsFingerprint(const QList<DeliveredRow>& rows)
{
    QStringList parts;
    for (const DeliveredRow& r : rows)
        parts << r.what;
    return SeedDigest(parts);
}

// Runs in list order, so a row that others depend on has to come before them.
void DeliverRows(const QList<DeliveredRow>& rows)
{
    for (const DeliveredRow& r : rows)
        if (r.deliver)
            r.deliver();
}

// The list is built anew each time the seed runs, and the previous seed version is ignored, so
// each row has to cope with being delivered again.
std::function<void(int)> SeedOf(std::function<QList<DeliveredRow>()> rows)
{
    return [rows](int) { DeliverRows(rows()); };
}

// EnsureSchema calls this on every run, so rows() is evaluated even when nothing is delivered and
// should only build the list. It has to be the same function that SeedOf receives, or the
// fingerprint would describe other rows.
std::function<QString()> SeedFingerprintOf(std::function<QList<DeliveredRow>()> rows)
{
    return [rows] { return DeliveredRowsFingerprint(rows()); };
}

DeliveredRow DeliveredInsert(const QString& table, const QStringList& keyColumns, const QVariantMap& values)
{
    QStringList parts{table};
    // The map is sorted by key, so the text does not depend on the order in which values were
    // added. An edited value changes the fingerprint and runs the seed again, but a row whose key
    // is already stored stays as it is.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value().toString();
    return {parts.join(QLatin1Char(' ')), [table, keyColumns, values] { InsertIfMissing(table, keyColumns, values); }};
}

// Each key column should also be in values: a missing one is bound as NULL, which matches no row,
// so the insert would be tried every time.
void InsertIfMissing(const QString& table, const QStringList& keyColumns, const QVariantMap& values)
{
    QStringList conds;
    SqlParams params;
    for (const QString& k : keyColumns) {
        RequireColumn(table, k);
        conds << k + QStringLiteral(" = ?");
        params << values.value(k);
    }
    if (SQLHasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, conds.join(QStringLiteral(" AND "))), params))
        return;
    InsertRow(table, values);
}
QString CutToColumn(const QString& table, const QString& column, const QString& text)
{
    const TableDef* t = SchemaRegistry::instance().table(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    // Text for an unknown table or column, or for a column without a set length, is returned
    // whole.
    if (!c || c->length <= 0 || text.size() <= c->length)
        return text;
    // Length is counted in UTF-16 units: with a limit of 100, a text of 103 units is cut to 100,
    // or to 99 when the hundredth is the first half of a pair.
    QString cut = text.left(c->length);
    // Never split a surrogate pair.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}
