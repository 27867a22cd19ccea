#pragma once
// Accounting periods. A period runs from the closing day of one month to the
// day before the closing day of the next. With "本月" it is named after the
// month it starts in, with "上月" after the month that follows; a closing day
// of 1 gives the calendar month either way. A closing day past a month's end
// closes that month on its last day.

#include <QDate>
#include <QString>

struct PeriodRule {
    int beginDay = 1;      // OptBeginDay
    QString beginMonth;    // OptBeginMonth: "本月" or "上月"

    // The rule of the loaded options.
    static PeriodRule current();

    // The first day of the period that holds date.
    QDate periodBegin(const QDate& date) const;
    // Its last day.
    QDate periodEnd(const QDate& date) const;
    // The accounting month of date, as the first day of that month.
    QDate periodMonth(const QDate& date) const;
    // The closing day of one calendar month.
    QDate closingDate(int year, int month) const;
};

// Date-value routines; months shifts the date by calendar months first.
QString GetPeriodBegin(int months, const QDate& date);
QString GetPeriodEnd(int months, const QDate& date);
QString GetPeriodYear(const QDate& date);
QString GetPeriodMonth(const QDate& date);
QString GetPeriodYearMonth(int months, const QDate& date);

// Date-text routines: a text that is not a date shows
// "传入的日期有错，请检查核对或与软件供应商联系!" and gives an empty text.
QString GetPeriodBeginStr(const QString& dateStr, int months);
QString GetPeriodEndStr(const QString& dateStr, int months);
QString GetPeriodYearStr(const QString& dateStr);
QString GetPeriodMonthStr(const QString& dateStr);
QString GetPeriodYearMonthStr(const QString& dateStr, int months);
QString GetYearStr(const QString& dateStr);
QString GetMonthStr(const QString& dateStr);

// Reads "yyyy-mm-dd" (single-digit parts and a trailing time allowed); invalid when not a date.
QDate ParseDateText(const QString& text);
