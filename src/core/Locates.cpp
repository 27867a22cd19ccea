/*
 * Reads warehouses from the Locate table in tree order and works out the level from which their
 * indentation is computed.
 */
#include "Locates.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "SqlServices.h"

QString LocateChoice::IndentedCode() const
{
    // The clamp keeps levels 0 and 1 flush left, where the formula goes negative: level 1 gives
    // -2.
    return QString(qMax(0, 2 * Level - 4), QLatin1Char(' ')) + LocateID.trimmed();
}

QString LocateChoice::IndentedName() const
{
    return QString(qMax(0, 4 * (Level - 2)), QLatin1Char(' ')) + Name.trimmed();
}

QList<LocateChoice> LoadLocates(const SqlCondition& where)
{
    QList<LocateChoice> rows;
    QString sql = QStringLiteral("SELECT LocateID, Name, TreeID FROM Locate");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY TreeID, LocateID");
    QSqlQuery q = NewQuery();
    // A query that cannot be opened gives the same empty list as one without matches.
    if (!OpenQuerySQL(q, sql, where.params))
        return rows;
    while (q.next()) {
        LocateChoice c;
        c.LocateID = FieldText(q, 0).trimmed();
        c.Name = FieldText(q, 1).trimmed();
        c.TreeID = FieldText(q, 2).trimmed();
        c.Level = LevelOfCode(c.TreeID, gSettings.LocateTreeRule);
        rows << c;
    }
    return rows;
}
