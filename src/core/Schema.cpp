#include "Schema.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "SqlServices.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

QList<ColumnDef> Col::sizes(const QString& prefix, ColType type, int count)
{
    QList<ColumnDef> cols;
    for (int i = 1; i <= count; ++i)
        cols << ColumnDef{prefix + QString::number(i), type, 0, false,
                          type == ColType::Text ? QString() : QStringLiteral("0")};
    return cols;
}

const ColumnDef* TableDef::column(const QString& n) const
{
    for (const ColumnDef& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

SchemaRegistry& SchemaRegistry::instance()
{
    static SchemaRegistry r;
    return r;
}

void SchemaRegistry::add(const SchemaModule& m)
{
    for (SchemaModule& existing : m_modules)
        if (existing.name == m.name) {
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
    std::stable_sort(ms.begin(), ms.end(), [](const SchemaModule& a, const SchemaModule& b) { return a.order < b.order; });
    return ms;
}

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
    case ColType::Identity: return c.name + QLatin1Char(' ') + d.identityColumnType();
    }
    QString s = c.name + QLatin1Char(' ') + type;
    if (!c.defaultSql.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultSql;
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

QString indexSql(const TableDef& t, const IndexDef& i)
{
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, t.name, i.columns.join(QStringLiteral(", ")));
}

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
            h.addData(QStringLiteral("#%1:%2:%3").arg(i.name, i.columns.join(',')).arg(i.unique).toUtf8());
    }
    return QString::fromLatin1(h.result().toHex());
}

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
    for (const IndexDef& i : t.indexes)
        ExecuteSQL(indexSql(t, i));
}

} // namespace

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
    if (!t.primaryKey.isEmpty() && !hasIdentityKey)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(t.name, parts.join(QStringLiteral(", ")));
    for (const IndexDef& i : t.indexes)
        out << indexSql(t, i);
    return out;
}

bool EnsureSchema(QString* error)
{
    DbSession& s = RequireSession();
    try {
        if (s.isPostgres())
            ExecuteSQL(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        DbTransaction tx;
        ExecuteSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS SchemaVersion (Module %1 NOT NULL PRIMARY KEY, "
                                  "SeedVersion INTEGER NOT NULL, Fingerprint %1)")
                       .arg(s.dialect().textType()));
        s.invalidateCatalog();
        for (const SchemaModule& m : SchemaRegistry::instance().modules()) {
            QList<TableDef> tables = m.tables ? m.tables() : QList<TableDef>();
            QString fp = fingerprint(tables);
            QStringList stored{QString(), QString()};
            SQLFirstValues(QStringLiteral("SELECT SeedVersion, Fingerprint FROM SchemaVersion WHERE Module = ?"),
                           {m.name}, stored);
            bool isNew = stored[0].isEmpty();
            int previousSeed = isNew ? 0 : stored[0].toInt();
            if (isNew || stored[1] != fp)
                for (const TableDef& t : tables)
                    ensureTable(s, t);
            if (m.seed && previousSeed < m.seedVersion)
                m.seed(previousSeed);
            if (isNew)
                ExecuteSQL(QStringLiteral("INSERT INTO SchemaVersion (Module, SeedVersion, Fingerprint) VALUES (?, ?, ?)"),
                           {m.name, m.seedVersion, fp});
            else if (previousSeed != m.seedVersion || stored[1] != fp)
                ExecuteSQL(QStringLiteral("UPDATE SchemaVersion SET SeedVersion = ?, Fingerprint = ? WHERE Module = ?"),
                           {std::max(previousSeed, m.seedVersion), fp, m.name});
        }
        if (!tx.commit()) {
            if (error)
                *error = QStringLiteral("数据库结构建立失败");
            s.invalidateCatalog();
            return false;
        }
    } catch (const SqlError& e) {
        if (error)
            *error = e.message() + QLatin1Char('\n') + e.statement();
        s.invalidateCatalog();
        return false;
    }
    s.invalidateCatalog();
    return true;
}

void InsertRow(const QString& table, const QVariantMap& values)
{
    QStringList cols, marks;
    SqlParams params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!IsKnownColumn(table, it.key()))
            throw SqlError(QStringLiteral("未知的字段: %1.%2").arg(table, it.key()), QString());
        cols << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
}

void InsertIfMissing(const QString& table, const QStringList& keyColumns, const QVariantMap& values)
{
    QStringList conds;
    SqlParams params;
    for (const QString& k : keyColumns) {
        if (!IsKnownColumn(table, k))
            throw SqlError(QStringLiteral("未知的字段: %1.%2").arg(table, k), QString());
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
    if (!c || c->length <= 0 || text.size() <= c->length)
        return text;
    QString cut = text.left(c->length);
    // Never split a surrogate pair.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}
