/*
 * Keeps rows as value vectors that share one list of field names, and converts them to and from
 * maps. Names are turned into positions by column, so the order of fields must match the order of
 * values in the rows.
 */
#include "RowTable.h"

int RowTable::column(const QString& field) const
{
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int RowTable::ensureColumn(const QString& field)
{
    int c = column(field);
    if (c >= 0)
        return c;
    fields << field;
    // Existing rows get a null value at the new position.
    for (QVector<QVariant>& r : rows)
        r.resize(fields.size());
    return int(fields.size()) - 1;
}

QVariantMap RowTable::row(int i) const
{
    QVariantMap m;
    const QVector<QVariant>& values = rows.at(i);
    // A row shorter than fields gives a map without the missing names.
    for (int c = 0; c < fields.size() && c < values.size(); ++c)
        m.insert(fields[c], values[c]);
    return m;
}

QList<QVariantMap> RowTable::toMaps() const
{
    QList<QVariantMap> maps;
    maps.reserve(rows.size());
    for (int i = 0; i < size(); ++i)
        maps << row(i);
    return maps;
}

RowTable RowTable::fromMaps(const QList<QVariantMap>& maps)
{
    RowTable t;
    for (const QVariantMap& m : maps)
        for (auto it = m.constBegin(); it != m.constEnd(); ++it)
            if (t.column(it.key()) < 0)
                t.fields << it.key();
    t.rows.reserve(maps.size());
    for (const QVariantMap& m : maps) {
        QVector<QVariant> values(t.fields.size());
        // Keys that differ only in case share one column; within one map the later key wins.
        for (auto it = m.constBegin(); it != m.constEnd(); ++it)
            values[t.column(it.key())] = it.value();
        t.rows << values;
    }
    return t;
}
