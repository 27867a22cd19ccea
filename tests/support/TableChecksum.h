#pragma once
// A table's contents in one short word, for tests that compare whole tables
// before and after an action (a posting killed half-way, two workstations at
// once): the row count and a hash of the sorted rows. Identity columns and
// clock columns (edit and confirm times, event times) are left out, so that a
// row written again in another second or under another identity compares
// equal; money columns compare as numbers, texts trimmed.

#include <QString>
#include <QStringList>

QString TableChecksum(const QString& table);
// "table=count:hash" of each table, in order.
QStringList TableChecksums(const QStringList& tables);
// "table=count" of each table of the list that holds rows; empty when none does.
QStringList TablesWithRows(const QStringList& tables);
