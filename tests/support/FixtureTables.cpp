/*
 * Table descriptions are built in memory here, and the database changes only when
 * EnsureFixtureTables turns them into SQL.
 */
#include "FixtureTables.h"

#include "DbSession.h"
#include "SqlServices.h"

TableDef FixtureTable(const QString& name, const QStringList& textColumns)
{
    TableDef t{name};
    for (const QString& c : textColumns)
        t.add(Col::text(c, 30));
    return t;
}

void EnsureFixtureTables(const QList<TableDef>& tables)
{
    for (const TableDef& t : tables) {
        if (!IsKnownTable(t.name)) {
            for (const QString& sql : CreateTableSql(t))
                ExecuteSQL(sql);
            continue;
        }
        // A column added to an existing table gets the dialect's text type whatever its ColumnDef
        // declares, so a numeric one becomes text.
        for (const ColumnDef& c : t.columns)
            if (!IsKnownColumn(t.name, c.name))
                ExecuteSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(t.name, c.name, RequireSession().dialect().textType()));
    }
}
