/*
 * Finds the top-level ORDER BY of an SQL statement and cuts it off, using a masked copy so that
 * words inside quotes and comments don't count. The mask keeps the length and every position, so
 * an offset found in the copy can be used on the original text.
 */
#include "SqlText.h"

#include <QRegularExpression>

QString MaskQuotesAndComments(const QString& sql)
{
    QString out = sql;
    const qsizetype n = sql.size();
    // Limits k to n because an unclosed quote can leave its end past the text; newlines stay so
    // the line structure is kept.
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k <= to && k < n; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // Up to the closing quote; a doubled quote stays inside.
            qsizetype j = i + 1;
            // In 'it''s' the scan steps over the doubled quote at 3 and stops at 6, so positions 1
            // to 5 are blanked and the outer quotes stay.
            while (j < n && !(sql.at(j) == c && (j + 1 >= n || sql.at(j + 1) != c)))
                j += sql.at(j) == c ? 2 : 1;
            blank(i + 1, j - 1);
            i = j;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype j = end < 0 ? n - 1 : end;
            blank(i, j);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype j = end < 0 ? n - 1 : end + 1;
            blank(i, j);
            i = j;
        }
    }
    return out;
}

QString WithoutTrailingOrderBy(const QString& sql)
{
    const QString code = MaskQuotesAndComments(sql);
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    // The last ORDER BY at depth 0.
    qsizetype found = -1;
    for (auto it = orderBy.globalMatch(code); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        int depth = 0;
        // An ORDER BY inside a subquery or an OVER clause sits at depth 1 and is passed over.
        for (qsizetype k = 0; k < at; ++k)
            depth += code[k] == u'(' ? 1 : code[k] == u')' ? -1 : 0;
        if (depth == 0)
            found = at;
    }
    if (found < 0)
        return sql;
    const QString tail = code.mid(found);
    static const QRegularExpression keeps(QStringLiteral("\\b(LIMIT|OFFSET|FETCH)\\b|[?]"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Cutting a ? away would leave more bound values than placeholders.
    if (tail.contains(keeps))
        return sql;
    return sql.left(found);
}
