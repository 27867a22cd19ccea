/*
 * Walks and extends trees whose codes carry their ancestry: a child's TreeID starts with its
 * parent's, and a rule gives the width of each level.
 */
#include "TreeCodes.h"

#include "BillNumbering.h"
#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "SqlServices.h"

#include <QSqlQuery>
#include <algorithm>

// Sorting by TreeID puts a parent directly before its first child. The first row serves as the
// root and is returned only if it is alone. With 1, 101, 10101, 102 the walk goes to 101, then
// 10101, and stops at 102.
QString GetFirstTreeLeaf(const QString& table, const QString& field)
{
    RequireColumn(table, field, kRunError);
    RequireColumn(table, QStringLiteral("TreeID"), kRunError);
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT %1, TreeID FROM %2 ORDER BY TreeID").arg(field, table), {}, kRunError);
    QString result = QStringLiteral("1");
    if (!q.next())
        return result;
    result = FieldText(q, 0);
    if (!q.next())
        return result;
    result = FieldText(q, 0);
    QString current = FieldText(q, 1);
    while (q.next()) {
        const QString treeId = FieldText(q, 1);
        if (!treeId.startsWith(current))
            break;
        result = FieldText(q, 0);
        current = treeId;
    }
    return result;
}

int CodeLevelInRule(const QString& code, const QString& rule)
{
    // An empty code matches no level sum: the whole rule.
    return code.isEmpty() ? int(rule.size()) : LevelOfCode(code, rule);
}

QString NextChildTreeID(const QString& parentTreeId, const QString& rule, const QString& table)
{
    const QString parent = parentTreeId.trimmed();
    if (parent.isEmpty())
        return QString();
    const int level = CodeLevelInRule(parent, rule);
    if (level >= rule.size())
        return QString();
    // A rule character that is 0 or no digit counts as width 1.
    const int width = std::max(rule[level].digitValue(), 1);
    const QString highest = HighestSerialCode(table, QStringLiteral("TreeID"), parent, width);
    if (highest.isEmpty())
        return parent + QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');
    // With parent 101, width 2 and highest 10107, the serial 07 is followed by 08, giving 10108.
    const QString next = NextSerialDigits(highest.mid(parent.size(), width));
    if (next.isEmpty()) {
        const QString message = QStringLiteral("%1 下已没有可用的下级编号!").arg(parent);
        ShowMsgBox(message, MB_OK | MB_ICONINFORMATION);
        throw NumberingRefused(message);
    }
    return parent + next;
}
