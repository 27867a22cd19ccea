#pragma once
// The warehouse tree's test rows: the tables of the warehouse renumbering
// list (made as fixtures where no subsystem brought them) and a row per pair.

#include "CodeReferences.h"
#include "FixtureTables.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QMap>

// Every table of the list, with its warehouse columns and a Tag column.
inline void EnsureLocateListTables()
{
    QMap<QString, QStringList> columns;
    for (const CodeColumn& c : LocateCodeColumns())
        columns[c.table] << c.column;
    QList<TableDef> tables;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        tables << FixtureTable(it.key(), it.value() + QStringList{QStringLiteral("Tag")});
    EnsureFixtureTables(tables);
}

// A row of c's table holding code in c's column, tagged; the table's other
// required text columns get the tag.
inline void AddLocateUse(const CodeColumn& c, const QString& code, const QString& tag)
{
    QVariantMap row{{c.column, code}, {QStringLiteral("Tag"), tag}};
    if (const TableDef* t = SchemaRegistry::instance().table(c.table))
        for (const ColumnDef& col : t->columns)
            if ((col.notNull || t->primaryKey.contains(col.name)) && col.type == ColType::Text &&
                col.name.compare(c.column, Qt::CaseInsensitive) != 0)
                row.insert(col.name, tag);
    InsertRow(c.table, row);
}

// How many rows of c's table hold code in c's column.
inline int LocateUses(const CodeColumn& c, const QString& code)
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(c.table, c.column), {code}).toInt();
}

inline void AddLocate(const QString& code, const QString& treeId, const QString& name, const QString& codePre = {})
{
    ExecuteSQL(QStringLiteral("INSERT INTO Locate (LocateID, TreeID, Name, CodePre, IsOutByStock, state) "
                              "VALUES (?, ?, ?, ?, 0, ?)"),
               {code, treeId, name, codePre.isEmpty() ? code : codePre, QStringLiteral("正常")});
}
