#include "CachedTableModel.h"

#include "DbTrans.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

CachedTableModel::CachedTableModel(QString table, QString keyColumn, QStringList columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_key(std::move(keyColumn)), m_columns(std::move(columns))
{
}

bool CachedTableModel::open(const SqlCondition& where, const QString& orderBy)
{
    beginResetModel();
    m_where = where;
    m_order = orderBy;
    m_rows.clear();
    m_deleted.clear();
    m_open = false;
    QStringList cols = m_columns;
    for (const QString& c : cols + QStringList{m_key})
        if (!IsKnownColumn(m_table, c)) {
            endResetModel();
            return false;
        }
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(m_key, cols.join(QStringLiteral(", ")), m_table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY ") + (orderBy.isEmpty() ? m_key : orderBy);
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, sql, where.params)) {
        while (q.next()) {
            Row r;
            r.key = q.value(0);
            for (int i = 0; i < cols.size(); ++i)
                r.values << QVariant(FieldText(q, i + 1));
            m_rows << r;
        }
        m_open = true;
    }
    endResetModel();
    return m_open;
}

bool CachedTableModel::openStatement(const SqlCondition& select)
{
    beginResetModel();
    m_statementMode = true;
    m_where = select;
    m_order.clear();
    m_key.clear();
    m_rows.clear();
    m_deleted.clear();
    m_columns.clear();
    m_types.clear();
    m_titles.clear();
    m_readOnly.clear();
    m_open = false;
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, select.sql, select.params)) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            m_columns << rec.fieldName(i);
            m_types << rec.field(i).metaType().id();
        }
        while (q.next()) {
            Row r;
            for (int i = 0; i < m_columns.size(); ++i)
                r.values << QVariant(FieldText(q, i));
            m_rows << r;
        }
        m_open = true;
    }
    endResetModel();
    return m_open;
}

int CachedTableModel::fieldType(const QString& field) const
{
    const int c = fieldColumn(field);
    return c >= 0 && c < m_types.size() ? m_types[c] : int(QMetaType::QString);
}

bool CachedTableModel::hasPendingChanges() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row& r : m_rows)
        if (r.dirty || !r.key.isValid())
            return true;
    return false;
}

bool CachedTableModel::applyChanges()
{
    if (m_statementMode)
        return false;
    try {
        DbTransaction tx;
        if (!m_deleted.isEmpty()) {
            SqlStatement remove(DeleteSql(m_table, {m_key}));
            for (const QVariant& k : m_deleted)
                remove.exec({k});
        }
        std::optional<SqlStatement> insert, update;
        for (const Row& r : m_rows) {
            SqlParams p(r.values.begin(), r.values.end());
            if (!r.key.isValid()) {
                if (!insert)
                    insert.emplace(InsertSql(m_table, m_columns));
                insert->exec(p);
            } else if (r.dirty) {
                if (!update)
                    update.emplace(UpdateSql(m_table, m_columns, {m_key}));
                p << r.key;
                update->exec(p);
            }
        }
        if (!tx.commit())
            return false;
    } catch (const SqlError&) {
        return false;
    }
    return reopen();
}

int CachedTableModel::appendRow(const QVariantMap& values)
{
    return insertRowAt(int(m_rows.size()), values);
}

int CachedTableModel::insertRowAt(int row, const QVariantMap& values)
{
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows({}, row, row);
    Row r;
    r.values.resize(m_columns.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        int c = fieldColumn(it.key());
        if (c >= 0)
            r.values[c] = it.value();
    }
    r.dirty = true;
    m_rows.insert(row, r);
    endInsertRows();
    return row;
}

bool CachedTableModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows({}, row, row);
    if (m_rows[row].key.isValid())
        m_deleted << m_rows[row].key;
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

void CachedTableModel::removeAllRows()
{
    if (m_rows.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_rows.size()) - 1);
    for (const Row& r : m_rows)
        if (r.key.isValid())
            m_deleted << r.key;
    m_rows.clear();
    endRemoveRows();
}

int CachedTableModel::fieldColumn(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant CachedTableModel::value(int row, const QString& field) const
{
    int c = fieldColumn(field);
    if (row < 0 || row >= m_rows.size())
        return {};
    if (!m_key.isEmpty() && field.compare(m_key, Qt::CaseInsensitive) == 0)
        return m_rows[row].key;
    return c < 0 ? QVariant() : m_rows[row].values[c];
}

bool CachedTableModel::setValue(int row, const QString& field, const QVariant& v)
{
    return setData(index(row, fieldColumn(field)), v);
}

void CachedTableModel::setReadOnly(const QString& field, bool readOnly)
{
    int c = fieldColumn(field);
    if (c < 0)
        return;
    if (readOnly)
        m_readOnly.insert(c);
    else
        m_readOnly.remove(c);
}

int CachedTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CachedTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CachedTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[index.row()].values[index.column()];
}

bool CachedTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Row& r = m_rows[index.row()];
    if (r.values[index.column()] == value)
        return true;
    r.values[index.column()] = value;
    r.dirty = true;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    if (m_suspended == 0)
        emit fieldChanged(index.row(), m_columns[index.column()]);
    return true;
}

Qt::ItemFlags CachedTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_readOnly.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CachedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::UserRole || role == Qt::EditRole)
        return m_columns[section];
    if (role == Qt::DisplayRole)
        return m_titles.value(section, m_columns[section]);
    return {};
}

bool CachedTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
