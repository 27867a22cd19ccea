/*
 * Carries a changed code into the columns that store it, passing over any pair the schema does not
 * know.
 */
#include "CodeColumns.h"

#include "SqlServices.h"

void MoveCodeInColumns(const CodeColumns& columns, const QString& oldCode, const QString& newCode)
{
    for (const CodeColumn& c : columns) {
        if (!IsKnownColumn(c.table, c.column))
            continue;
        ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(c.table, c.column), {newCode, oldCode});
    }
}
