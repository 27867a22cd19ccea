#include "SqlListModel.h"

#include "DbSession.h"
#include "Money.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

SqlListModel::SqlListModel(QObject* parent) : QSqlQueryModel(parent) {}

bool SqlListModel::open(const QString& sql, const SqlParams& params)
{
    m_sql = sql;
    m_params = params;
    // Not forward-only: the view seeks back and forth through the rows.
    QSqlQuery q(RequireSession().db());
    if (!OpenQuerySQL(q, sql, params)) {
        clear();
        return false;
    }
    setQuery(std::move(q));
    return true;
}

bool SqlListModel::reopen()
{
    return open(m_sql, m_params);
}

void SqlListModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

void SqlListModel::setFieldDecimals(const QString& field, int decimals)
{
    m_decimals[field.toLower()] = decimals;
}

int SqlListModel::fieldColumn(const QString& field) const
{
    return record().indexOf(field);
}

QVariant SqlListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return QSqlQueryModel::data(index, role);
    QVariant v = QSqlQueryModel::data(index, Qt::EditRole);
    const QSqlField f = record().field(index.column());
    const bool numeric = f.metaType().id() == QMetaType::Double || v.typeId() == QMetaType::Double;
    if (role == Qt::TextAlignmentRole)
        return numeric ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (v.isNull())
        return QString();
    if (numeric) {
        int d = m_decimals.value(f.name().toLower(), -1);
        Money m = Money::fromVariant(v);
        return d < 0 ? m.toPlainString() : m.toString(d);
    }
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

QVariant SqlListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::UserRole) {
        QVariant set = QSqlQueryModel::headerData(section, orientation, role);
        if (set.isValid() && !set.toString().isEmpty())
            return set;
        return record().fieldName(section);
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}
