#pragma once
// Conditions that the find dialogs and the universal query hand to a list.
// Field names come from the dialog's own definitions or from layout rows and
// are checked as identifiers; every typed value is bound, never pasted.

#include "SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// "Field" or "Table.Field": letters, digits and '_', not starting with a digit.
bool IsConditionFieldName(const QString& name);

enum class CompareOp { Equal, NotEqual, Greater, GreaterEqual, Less, LessEqual, Like };
QString CompareOpSql(CompareOp op);

// The value of a number input ready to bind: whole numbers as integers, others
// as their exact decimal text. Null when the text is not a number.
QVariant NumberBindValue(const QString& text);
// Where such a value goes in a statement: "?" for an integer, else
// "CAST(? AS NUMERIC)", so "1.5" or a twenty-digit number meets an integer
// column by value on PostgreSQL as on SQLite.
QString NumberPlaceholder(const QVariant& value);

// Predicates joined with " and ", without the WHERE keyword. Inputs whose
// trimmed text is empty add nothing, so a dialog can hand every input in turn.
// A field name that is not an identifier is a program fault: std::invalid_argument.
class FindConditionBuilder {
public:
    // field LIKE the typed pattern (the user's own wildcards count). Every
    // pattern is bound with an explicit escape, the same on both engines.
    FindConditionBuilder& addLike(const QString& field, const QString& pattern);
    // The typed text matched literally ("%" and "_" are plain characters).
    FindConditionBuilder& addContains(const QString& field, const QString& text);
    FindConditionBuilder& addStartsWith(const QString& field, const QString& text);
    FindConditionBuilder& addEquals(const QString& field, const QString& text);
    FindConditionBuilder& addCompare(const QString& field, CompareOp op, const QVariant& value);
    // False (nothing added) when the text is not a number.
    bool addNumber(const QString& field, CompareOp op, const QString& text);
    // A day bound as its midnight; an invalid date adds nothing.
    FindConditionBuilder& addDate(const QString& field, CompareOp op, const QDate& date);
    FindConditionBuilder& addCondition(const SqlCondition& c);

    SqlCondition result() const { return m_result; }
    bool isEmpty() const { return m_result.isEmpty(); }

private:
    FindConditionBuilder& addPattern(const QString& field, const QString& text, QString (*pattern)(const QString&));
    void append(const QString& sql, const QVariantList& params);
    SqlCondition m_result;
};

// Data the find dialog base shows.
namespace FindDialogData {
// Style codes of the goods (the code box of every find dialog); empty without goods.
QStringList StyleCodes();
} // namespace FindDialogData
