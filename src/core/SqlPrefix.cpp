#include "SqlPrefix.h"

QString PrefixRangeCondition(const QString& column)
{
    return QStringLiteral("%1 >= ? AND %1 < ? AND ").arg(column) + LikeCastSql(column);
}

namespace {

// The text of a list of code points.
QString fromPoints(const QList<uint>& p)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(p.constData()), p.size());
}

// The prefix with ASCII letters folded, as code points.
QList<uint> foldedPoints(const QString& prefix)
{
    QList<uint> points = prefix.toUcs4();
    for (uint& c : points)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    return points;
}

// The folded prefix with its last character raised; empty where that would
// not stay above every text starting with the prefix.
QString closedUpperBound(QList<uint> points)
{
    if (points.isEmpty() || !(points.last() < 0xD7FF || (points.last() >= 0xE000 && points.last() < 0x10FFFF)))
        return QString();
    const char32_t last = points.last();
    points.last() = last + 1;
    return QChar::toLower(last + 1) > QChar::toLower(last) ? fromPoints(points) : QString();
}

} // namespace

bool PrefixRangeIsExact(const QString& prefix)
{
    const QList<uint> points = foldedPoints(prefix);
    if (closedUpperBound(points).isEmpty())
        return false;
    // A raised "@" is "A", which SQLite folds to "a": the range would take "[" .. "`" too.
    const uint raised = points.last() + 1;
    return !(raised >= 'A' && raised <= 'Z');
}

SqlParams PrefixRangeParams(const QString& prefix)
{
    // SQLite's NOCASE folds ASCII letters, PostgreSQL's citext folds every
    // letter; both then compare in code point order. So the prefix with ASCII
    // folded and its last character raised bounds every text that starts with
    // it, on both, as long as the raised character still folds above the last
    // one (true for ASCII and the usual letter pairs). Where it does not, the
    // range is open above and the LIKE alone decides.
    const QList<uint> points = foldedPoints(prefix);
    QString high = closedUpperBound(points);
    if (high.isEmpty())
        high = QString::fromUcs4(U"\U0010FFFF", 1).repeated(int(prefix.size()) + 1);
    return {fromPoints(points), high, LikePrefixPattern(prefix)};
}
