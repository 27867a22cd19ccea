#pragma once
// Columns elsewhere that store a code of some table: where a changed code must
// follow and where a code is looked for before it may go. A pair whose table
// or column this account set does not have (a subsystem not installed) holds
// no codes and is passed over; a statement that fails is never passed over.

#include <QList>
#include <QString>
#include <QStringList>

struct CodeColumn {
    QString table;
    QString column;
};
using CodeColumns = QList<CodeColumn>;

// Sets each present column to newCode where it holds oldCode, one bound UPDATE
// per pair, in order. Joins the caller's transaction; a failure is shown and
// passes on (SqlError).
void MoveCodeInColumns(const CodeColumns& columns, const QString& oldCode, const QString& newCode);
