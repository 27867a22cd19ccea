#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

// Rows of one shape: the field names once, each row's values by position.
// Many thousands of rows cost a vector each instead of a map of names.
struct RowTable {
    QStringList fields;
    QList<QVector<QVariant>> rows;

    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
    // The position of a field (names compare without case), -1 when absent.
    int column(const QString& field) const;
    // The position of a field, added as an empty column when absent.
    int ensureColumn(const QString& field);
    // One row as a map, for a caller that handles a few rows by name.
    QVariantMap row(int i) const;
    QList<QVariantMap> toMaps() const;
    static RowTable fromMaps(const QList<QVariantMap>& maps);
};
