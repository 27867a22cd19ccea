/*
 * Turns what a user typed into a condition: a text of predicates with "?" marks and, beside it,
 * the list of values in the same order. The add methods check the field name, drop blank input,
 * convert the value to something bindable and hand both parts to append(), which is where m_result
 * grows. Number helpers choose between an integer and exact decimal text, and the placeholder has
 * to be chosen from that same value.
 */
#include "FindConditionBuilder.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "SqlServices.h"

#include <QDateTime>
#include <QRegularExpression>
#include <stdexcept>

bool IsConditionFieldName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

QString CompareOpSql(CompareOp op)
{
    switch (op) {
    case CompareOp::Equal: return QStringLiteral("=");
    case CompareOp::NotEqual: return QStringLiteral("<>");
    case CompareOp::Greater: return QStringLiteral(">");
    case CompareOp::GreaterEqual: return QStringLiteral(">=");
    case CompareOp::Less: return QStringLiteral("<");
    case CompareOp::LessEqual: return QStringLiteral("<=");
    case CompareOp::Like: return QStringLiteral("LIKE");
    }
    // Reached only by a value cast from outside the enum, since every enumerator returns above.
    return QStringLiteral("=");
}

QVariant NumberBindValue(const QString& text)
{
    const QString t = text.trimmed();
    if (!IsNumberStr(t, true, true))
        return {};
    bool whole = false;
    // " 12 " becomes the integer 12; "1.5" and a twenty-digit number both fail this conversion and
    // stay text, which NumberPlaceholder then casts.
    const qlonglong n = t.toLongLong(&whole);
    // An integer column on PostgreSQL refuses "5.0", so whole numbers go as integers.
    return whole ? QVariant(n) : QVariant(t);
}

QString NumberPlaceholder(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong ? QStringLiteral("?") : QStringLiteral("CAST(? AS NUMERIC)");
}

namespace {

const QString& checkedField(const QString& field)
{
    if (!IsConditionFieldName(field))
        throw std::invalid_argument("not a field name: " + field.toStdString());
    return field;
}

} // namespace

void FindConditionBuilder::append(const QString& sql, const QVariantList& params)
{
    // The new values go behind the old ones because the marks are matched by position; text and
    // values must grow together.
    m_result = SqlCondition(m_result.isEmpty() ? sql : m_result.sql + QStringLiteral(" and ") + sql,
                            m_result.params + params);
}

FindConditionBuilder& FindConditionBuilder::addLike(const QString& field, const QString& pattern)
{
    return addPattern(field, pattern.trimmed(), LikeTypedPattern);
}

FindConditionBuilder& FindConditionBuilder::addContains(const QString& field, const QString& text)
{
    return addPattern(field, text.trimmed(), LikeContainsPattern);
}

FindConditionBuilder& FindConditionBuilder::addStartsWith(const QString& field, const QString& text)
{
    return addPattern(field, text.trimmed(), LikePrefixPattern);
}

FindConditionBuilder& FindConditionBuilder::addPattern(const QString& field, const QString& text,
                                                       QString (*pattern)(const QString&))
{
    // Checked before the text, so a bad name throws even when the input is blank.
    checkedField(field);
    if (!text.isEmpty())
        append(LikeSql(field), {pattern(text)});
    return *this;
}

FindConditionBuilder& FindConditionBuilder::addEquals(const QString& field, const QString& text)
{
    return addCompare(field, CompareOp::Equal, text.trimmed());
}

FindConditionBuilder& FindConditionBuilder::addCompare(const QString& field, CompareOp op, const QVariant& value)
{
    checkedField(field);
    // Only the test trims: a text value is bound with its spaces, so callers such as addEquals
    // trim first.
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return *this;
    append(op == CompareOp::Like ? LikeSql(field) : field + QLatin1Char(' ') + CompareOpSql(op) + QStringLiteral(" ?"),
           {BindableValue(value)});
    return *this;
}

bool FindConditionBuilder::addNumber(const QString& field, CompareOp op, const QString& text)
{
    checkedField(field);
    if (text.trimmed().isEmpty())
        return true;
    const QVariant v = NumberBindValue(text);
    if (!v.isValid())
        return false;
    // The mark depends on the type of v: "7" gives "field >= ?", while "7.5" gives "field >=
    // CAST(? AS NUMERIC)".
    append(field + QLatin1Char(' ') + CompareOpSql(op) + QLatin1Char(' ') + NumberPlaceholder(v), {v});
    return true;
}

FindConditionBuilder& FindConditionBuilder::addDate(const QString& field, CompareOp op, const QDate& date)
{
    checkedField(field);
    if (!date.isValid())
        return *this;
    return addCompare(field, op, QDateTime(date, QTime(0, 0)));
}

FindConditionBuilder& FindConditionBuilder::addCondition(const SqlCondition& c)
{
    // The brackets keep a foreign condition whole: "a = 1 or b = 2" joined bare would bind its
    // second half to the neighbouring "and".
    if (!c.isEmpty())
        append(QStringLiteral("(") + c.sql + QStringLiteral(")"), c.params);
    return *this;
}

namespace FindDialogData {

QStringList StyleCodes()
{
    QStringList codes;
    // Both columns the query reads are looked up first, so an account set without them gives an
    // empty list instead of a failing statement.
    if (!IsKnownColumn(QStringLiteral("MMF"), QStringLiteral("KCode")) ||
        !IsKnownColumn(QStringLiteral("MMF"), QStringLiteral("IsMatAdd")))
        return codes;
    FillComboFromSQL(QStringLiteral("SELECT DISTINCT KCode FROM MMF WHERE COALESCE(IsMatAdd, '') = '' ORDER BY KCode"),
                     {}, codes);
    return codes;
}

} // namespace FindDialogData
