/*
 * Builds the bound conditions that the bill pickers chain into their WHERE clauses, runs finished
 * statements and hands the rows back as texts. A filter without a usable value yields an empty
 * SqlCondition, so callers can join the parts without testing each field first. Values travel as
 * parameters beside the SQL, and their order has to follow the question marks. Table and column
 * names are pasted into the text as they are passed.
 */
#include "BillSql.h"

#include "DbSession.h"
#include "FindConditionBuilder.h"
#include "Globals.h"
#include "SqlServices.h"
#include "TreeTable.h"
#include "ZFieldText.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace BillSql {

namespace {

// Only the blank test trims: the pattern function receives the text as typed, spaces included.
SqlCondition like(const QString& field, const QString& text, QString (*pattern)(const QString&))
{
    if (text.trimmed().isEmpty())
        return {};
    return LikeCondition(field, pattern(text));
}

} // namespace

SqlCondition PrefixLike(const QString& field, const QString& text)
{
    return like(field, text, LikePrefixPattern);
}

SqlCondition ContainsLike(const QString& field, const QString& text)
{
    return like(field, text, LikeContainsPattern);
}

SqlCondition PartnerLike(const QString& codeField, const QString& nameField, const QString& text)
{
    return PrefixLike(codeField, text) || PrefixLike(nameField, text);
}

// From 1 March to 31 March this asks for >= 1 March and < 1 April, so 31 March 23:59 is in. A
// begin after the end is not swapped and selects no row.
SqlCondition DateRange(const QString& field, const QDate& begin, const QDate& end)
{
    if (!begin.isValid() || !end.isValid())
        return {};
    // Days bound as dates: a stored date-time of the last day is still before the next day.
    return FindConditionBuilder()
        .addCompare(field, CompareOp::GreaterEqual, begin)
        .addCompare(field, CompareOp::Less, end.addDays(1))
        .result();
}

SqlCondition LocateNameCondition(const QString& name, const QString& column)
{
    const QString locateName = name.trimmed();
    if (locateName.isEmpty())
        return {};
    const QString locateId =
        LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("Name"), locateName, QStringLiteral("LocateID")).trimmed();
    if (locateId.isEmpty())
        return {};
    // By the tree, not by the code's start: a renumbered child stays with its parent.
    return TreeTable::SubtreeCondition(QStringLiteral("Locate"), QStringLiteral("LocateID"), locateId, column);
}

SqlCondition PosOutTypeCondition(const QString& column)
{
    return PosOutTypeCondition(column, gSettings.OptPosOutTypeID);
}

SqlCondition PosOutTypeCondition(const QString& column, const QString& posOutType)
{
    return TreeTable::SubtreeCondition(QStringLiteral("OutType"), QStringLiteral("OutTypeID"), posOutType.trimmed(),
                                       column);
}

QStringList ListedBillNumbers(const SqlCondition& listStatement)
{
    QStringList ids;
    // The list becomes a derived table, so its statement must have a column called MatIOID. The
    // wrapper adds no question mark, which is why the parameters pass through unchanged.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT listed.MatIOID FROM (") + listStatement.sql +
                                   QStringLiteral(") listed"),
                               listStatement.params);
    while (q.next())
        ids << FieldText(q, 0).trimmed();
    return ids;
}

TextRows LoadTextRows(const SqlCondition& statement, int maxFields)
{
    TextRows out;
    QSqlQuery q = NewQuery();
    // A failure leaves fields empty too, while a statement that merely finds no rows still returns
    // its field names.
    if (!OpenQuerySQL(q, statement.sql, statement.params))
        return out;
    const QSqlRecord rec = q.record();
    const int n = maxFields < 0 ? rec.count() : std::min(maxFields, int(rec.count()));
    for (int i = 0; i < n; ++i)
        out.fields << rec.fieldName(i);
    const ZFieldReader reader(q, gSettings.DateFormatStr, BoolTexts());
    while (q.next()) {
        QStringList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << reader.text(i);
        out.rows << row;
    }
    return out;
}

QString NeighbourNumber(const QString& table, const QString& keyField, BillStep step, const QString& current,
                        const SqlCondition& filter)
{
    // Both names go into the SQL text and cannot be bound, so they are checked before anything is
    // built.
    RequireColumn(table, keyField);
    QStringList where;
    SqlParams params;
    // The filter goes in front of the number comparison in both lists, which keeps parameters and
    // question marks in step. The parts are joined by a bare AND, so an OR at the filter's top
    // level needs its own brackets.
    if (!filter.isEmpty()) {
        where << filter.sql;
        params += filter.params;
    }
    if (step == BillStep::Prior || step == BillStep::Next) {
        where << keyField + (step == BillStep::Prior ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
        params << current.trimmed();
    }
    // With A1, A3 and A5 stored and A3 current, Prior takes the first below A3 in descending
    // order, A1, and Next the first above it ascending, A5. Last reads descending without a
    // comparison.
    const bool descending = step == BillStep::Prior || step == BillStep::Last;
    const QString filtered = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
    return SQLFirstValue(QStringLiteral("SELECT %2 FROM %1%3 ORDER BY %2%4%5")
                             .arg(table, keyField, filtered, descending ? QStringLiteral(" DESC") : QString(),
                                  RequireSession().dialect().limit(1)),
                         params)
        .trimmed();
}

QString GroupedColumns(const QString& table, std::initializer_list<const char*> columns)
{
    QString sql;
    for (const char* column : columns)
        sql += QStringLiteral(", MAX(%1.%2) AS %2").arg(table, QString::fromLatin1(column));
    return sql;
}

QString LineOrder()
{
    // The line ID after the code settles ties, so several lines of the same goods keep a fixed
    // order.
    return gSettings.OptBillMatOrder ? QStringLiteral("m.Code, l.ID") : QStringLiteral("l.ID");
}

} // namespace BillSql
