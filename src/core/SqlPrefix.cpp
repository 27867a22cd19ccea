#include "SqlPrefix.h"

QString PrefixRangeCondition(const QString& column)
{
    return QStringLiteral("%1 >= ? AND %1 < ? AND ").arg(column) + LikeCastSql(column);
}

SqlParams PrefixRangeParams(const QString& prefix)
{
    // SQLite's NOCASE folds ASCII letters, PostgreSQL's citext folds every
    // letter; both then compare in code point order. So the prefix with ASCII
    // folded and its last character raised bounds every text that starts with
    // it, on both, as long as the raised character still folds above the last
    // one (true for ASCII and the usual letter pairs). Where it does not, the
    // range is open above and the LIKE alone decides.
    QList<uint> points = prefix.toUcs4();
    for (uint& c : points)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    const auto text = [](const QList<uint>& p) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(p.constData()), p.size());
    };
    const QString low = text(points);
    QString high;
    if (!points.isEmpty() && (points.last() < 0xD7FF || (points.last() >= 0xE000 && points.last() < 0x10FFFF))) {
        const char32_t last = points.last();
        points.last() = last + 1;
        if (QChar::toLower(last + 1) > QChar::toLower(last))
            high = text(points);
    }
    if (high.isEmpty())
        high = QString::fromUcs4(U"\U0010FFFF", 1).repeated(int(prefix.size()) + 1);
    return {low, high, LikePrefixPattern(prefix)};
}
