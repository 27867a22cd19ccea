/*
 * Writes a table's rows as text and condenses them to a count and the start of a SHA-1 hash, so
 * that equal contents give equal words. The schema registry decides which columns are read and how
 * a value is written; TablesWithRows only counts and does not ask the registry.
 */
#include "TableChecksum.h"

#include "Money.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace {

bool isClock(const ColumnDef& c)
{
    static const QStringList clocks{QStringLiteral("EditDate"), QStringLiteral("ConfirmDate"),
                                    QStringLiteral("SysEventDate")};
    return c.type == ColType::Identity || clocks.contains(c.name, Qt::CaseInsensitive);
}

} // namespace

QString TableChecksum(const QString& table)
{
    const TableDef* def = SchemaRegistry::instance().table(table);
    if (!def)
        return table + QStringLiteral("=unknown");
    QList<const ColumnDef*> columns;
    QStringList names;
    for (const ColumnDef& c : def->columns) {
        if (isClock(c))
            continue;
        // Both lists grow together, so value i of a row belongs to columns.at(i) even when columns
        // were skipped.
        columns << &c;
        names << c.name;
    }
    QStringList rows;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), def->name));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) {
            // A null gets a mark of its own, so that it does not compare equal to an empty text.
            if (q.value(i).isNull())
                values << QStringLiteral("~");
            else if (columns.at(i)->type == ColType::Money)
                values << Money::fromVariant(q.value(i)).toPlainString();
            else
                values << FieldText(q, i).trimmed();
        }
        rows << values.join(QLatin1Char('|'));
    }
    // The query has no ORDER BY, so rows may come in a different order each time; sorting their
    // texts removes that difference.
    rows.sort();
    const QByteArray hash =
        QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1=%2:%3").arg(def->name).arg(rows.size()).arg(QString::fromLatin1(hash));
}

QStringList TableChecksums(const QStringList& tables)
{
    QStringList sums;
    for (const QString& t : tables)
        sums << TableChecksum(t);
    return sums;
}

QStringList TablesWithRows(const QStringList& tables)
{
    QStringList out;
    for (const QString& t : tables) {
        const int rows = SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
        if (rows > 0)
            out << QStringLiteral("%1=%2").arg(t).arg(rows);
    }
    return out;
}
