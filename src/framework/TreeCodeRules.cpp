/*
 * Works out the next free code under a parent in a tree table. A rule gives the width of each
 * level, maxUnder() finds the highest code with the parent's prefix, and nextSerial() raises its
 * serial. An empty result means no code could be made.
 */
#include "TreeCodeRules.h"

#include "BillNumbering.h"
#include "TreeCodes.h"
#include "GeneralRoutines.h"
#include "MsgBox.h"
#include "SqlServices.h"

namespace {


// The highest code may belong to a deeper descendant or to the prefix itself; nextSerial() copes
// with both.
QString maxUnder(const QString& table, const QString& column, const QString& prefix)
{
    RequireColumn(table, column);
    return SQLFirstValue(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3").arg(column, table, LikeSql(column)),
                         {LikePrefixPattern(prefix)})
        .trimmed();
}

QString nextSerial(const QString& base, const QString& maximum, int width)
{
    if (width <= 0)
        return QString();
    // Nothing below base yet: base 101 with width 2 gives 10101.
    if (maximum.isEmpty() || maximum.compare(base, Qt::CaseInsensitive) == 0)
        return base + QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');
    // Only this level's characters count: base 101, maximum 1010203 and width 2 give 02, so the
    // next code is 10103.
    const QString serial = maximum.mid(base.size(), width).trimmed().rightJustified(width, QLatin1Char('0'));
    if (!IsDigitsOnly(serial))
        return QString(); // not a serial: the user types the code
    const QString next = NextSerialDigits(serial);
    if (next.isEmpty()) {
        ShowMsgBox(QStringLiteral("本级编码已满(最多%1位),不能再增加!").arg(width), MB_OK | MB_ICONINFORMATION);
        return QString();
    }
    return base + next;
}

} // namespace

namespace TreeCode {

int LevelOfCode(const QString& code, const QString& rule)
{
    // The leading :: reaches the global function; without it this one would call itself endlessly.
    return ::LevelOfCode(code, rule);
}


int ChildWidth(const QString& code, const QString& rule)
{
    int level = TreeCode::LevelOfCode(code, rule);
    // With rule 1223, code 101 is at level 2 and rule[2] gives its children 2 characters. 0 means
    // no deeper level.
    return level < rule.size() ? rule[level].digitValue() : 0;
}

QString NextTreeID(const QString& parent, const QString& rule, const QString& table, const QString& column)
{
    const QString p = parent.trimmed();
    if (p.isEmpty())
        return QString();
    if (ChildWidth(p, rule) <= 0) {
        ShowMsgBox(QStringLiteral("已经是最末一级,不能再增加下级!"), MB_OK | MB_ICONINFORMATION);
        return QString();
    }
    if (column.compare(QLatin1String("TreeID"), Qt::CaseInsensitive) != 0)
        return nextSerial(p, maxUnder(table, column, p), ChildWidth(p, rule));
    try {
        return NextChildTreeID(p, rule, table);
    } catch (const NumberingRefused&) {
        return QString(); // already told
    }
}

QString NextCode(const QString& parentCode, const QString& rule, const QString& table, const QString& keyColumn)
{
    QString c = parentCode.trimmed();
    if (c.isEmpty() || rule.isEmpty())
        return QString();
    int level = TreeCode::LevelOfCode(c, rule);
    int width;
    if (level < rule.size()) {
        width = rule[level].digitValue();
    } else {
        // The last level cannot have children, so its own serial is cut off: with rule 122, 10103
        // becomes 101 and the result is its next sibling.
        width = rule.back().digitValue();
        c.chop(width);
    }
    return nextSerial(c, maxUnder(table, keyColumn, c), width);
}

} // namespace TreeCode
