/*
 * Turns a selection text into a statement with bound values. ParseSqlText runs once per text, and
 * its result goes to ListStatement for each filter typed. The two are tied by filterIndex, which
 * is counted in the statement and then used as an insert position in the caller's values.
 */
#include "SelectDataText.h"

#include "SqlServices.h"

#include <QRegularExpression>

namespace SelectDataText {

namespace {

// Placeholders before position end (the statement holds no quoted "?").
int placeholdersBefore(const QString& sql, qsizetype end)
{
    return int(QStringView(sql).left(end).count(QLatin1Char('?')));
}

} // namespace

Parsed ParseSqlText(const QString& sqlText)
{
    Parsed p;
    // The search is case-sensitive: a statement must begin with lower-case "select", and that word
    // cannot occur in the caption.
    const qsizetype select = sqlText.indexOf(QLatin1String("select"));
    if (select < 0)
        return p;
    p.caption = sqlText.left(select).trimmed();
    const qsizetype marker = sqlText.indexOf(Marker, select);
    if (marker < 0)
        return p;
    QString statement = sqlText.mid(select, marker - select);
    if (statement.trimmed().isEmpty())
        return p;

    // "like '%s'" becomes a LIKE on a bound pattern with its escape clause;
    // a bare or quoted "%s" elsewhere becomes a bound value.
    static const QRegularExpression like(QStringLiteral("\\s+like\\s+'?%s'?"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral("'?%s'?"), QRegularExpression::CaseInsensitiveOption);
    // LIKE is tried first, because the bare pattern would also match the "%s" inside it. Only the
    // first match is replaced.
    QRegularExpressionMatch m = like.match(statement);
    QString replacement = LikeSql(QString());
    if (!m.hasMatch()) {
        m = bare.match(statement);
        replacement = QStringLiteral("?");
    }
    if (m.hasMatch()) {
        p.filterIndex = placeholdersBefore(statement, m.capturedStart());
        statement.replace(m.capturedStart(), m.capturedLength(), replacement);
    }
    p.queryTemplate = statement;

    QString captions = sqlText.mid(marker + Marker.size()).trimmed();
    const qsizetype first = captions.indexOf(QLatin1Char(';'));
    // For ";选择;补货单" the skipped first item is the empty one, so 选择 names the first column.
    if (first >= 0)
        captions = captions.mid(first + 1);
    for (const QString& c : captions.split(QLatin1Char(';')))
        p.columnCaptions << c.trimmed();
    while (!p.columnCaptions.isEmpty() && p.columnCaptions.last().isEmpty())
        p.columnCaptions.removeLast();
    return p;
}

SqlCondition ListStatement(const Parsed& parsed, const QString& filter, const QVariantList& callerParams)
{
    QVariantList params = callerParams;
    // The clamp keeps the insert in range when the caller passes fewer values than there are
    // placeholders ahead of the filter.
    if (parsed.filterIndex >= 0)
        params.insert(qMin<qsizetype>(parsed.filterIndex, params.size()), LikePrefixPattern(filter.trimmed()));
    return SqlCondition(parsed.queryTemplate, params);
}

} // namespace SelectDataText
