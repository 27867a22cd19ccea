#pragma once
// Text of one field of a query row as the own grid and list view show it.

#include <QSqlQuery>
#include <QString>

// Texts for a Boolean field: the first for true, the second for false.
struct BoolTexts {
    QString trueText = QStringLiteral("True");
    QString falseText = QStringLiteral("False");
};

// A query's fields as text, the field types read once (the fill of a big
// list asks for thousands of cells). Dates and date-times are written with
// dateFormat (the settings' spelling, "yyyy-mm-dd HH:MM", where mm is the
// month after a date part and the minute after an hour), empty when the field
// is empty; Booleans give one of boolTexts; amounts come without trailing
// zeros (FieldText); everything else is the field's text.
class ZFieldReader {
public:
    ZFieldReader(const QSqlQuery& query, const QString& dateFormat, const BoolTexts& boolTexts);
    QString text(int index) const;

private:
    const QSqlQuery& m_query;
    QString m_qtDateFormat;
    BoolTexts m_bool;
    QList<int> m_fieldTypes;
};

// The settings' date format turned into Qt's spelling ("yyyy-mm-dd" → "yyyy-MM-dd";
// "mm" right after an hour and "nn" are minutes).
QString QtDateFormat(const QString& settingsFormat);
