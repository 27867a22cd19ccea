#pragma once
// The universal query: a free condition over the fields a layout marks as
// conditions (FormStyle IsCondition, FieldNMCondition, FieldType), put
// together line by line with "and"/"or". Each line is a bound condition; the
// readable lines go with it.

#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct ConditionField {
    QString FieldDes;          // title shown in the field list
    QString FieldNM;
    QString FieldNMCondition;  // the column the condition tests
    QString FieldType;         // "D" date, "S" text, "N" number, "B" yes/no
    int ShowOrder = 0;
};

struct QueryOperator {
    QString title;
    QString sql;
};

namespace UniversalQueryData {
// "等于" .. "包含", in the order the window lists them.
const QList<QueryOperator>& Operators();
// The condition fields of a layout, followed by those of "frmMat" when the
// list's select part reads the goods table. Rows whose condition column is not
// an identifier are left out.
QList<ConditionField> LoadFields(const QString& frmId, const QString& selectPart);
// Value suggestions of a field (distinct values, warehouse and category codes).
QStringList Suggestions(const ConditionField& field);
// The readable form of a condition: placeholders shown as their values.
QString DisplaySql(const SqlCondition& c);
} // namespace UniversalQueryData

class UniversalQuery {
public:
    enum class Joiner { And, Or };
    enum class AddResult { Added, NoField, BadValue };

    // fieldIndex into fields(); dateValue is used by date fields, valueText by the others.
    AddResult addLine(int fieldIndex, int operatorIndex, const QString& valueText, const QDate& dateValue,
                      Joiner joiner);
    void clear();

    void setFields(const QList<ConditionField>& fields) { m_fields = fields; }
    const QList<ConditionField>& fields() const { return m_fields; }
    // The field a title stands for: the first by ShowOrder; -1 when none.
    int fieldOfTitle(const QString& title) const;

    bool isEmpty() const { return m_parts.isEmpty(); }
    // One entry per line and per joiner, as the two memos show them.
    QStringList conditionLines() const;
    QStringList chineseLines() const { return m_chinese; }
    // "(" + lines + ")", or empty.
    SqlCondition result() const;
    QString readableText() const { return m_chinese.join(QLatin1Char('\n')); }

    // The value a typed text stands for: the code before "->", else the trimmed text.
    static QString ValueOf(const QString& text);

private:
    QList<ConditionField> m_fields;
    QList<SqlCondition> m_parts;   // lines and joiners in order
    QStringList m_chinese;
};
