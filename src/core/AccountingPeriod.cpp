/*
 * Works out accounting periods that may start on a day other than the first of the month.
 * PeriodRule holds the start day and the naming rule; its methods build on closingDate, which fits
 * the start day into a given month. The GetPeriod functions take the rule from the settings at
 * each call, shift the date by whole months and format the result. Their Str variants parse a text
 * first, and show a message and return an empty text when it is no date.
 */
#include "AccountingPeriod.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"

#include <algorithm>

PeriodRule PeriodRule::current()
{
    return PeriodRule{gSettings.OptBeginDay, gSettings.OptBeginMonth};
}

// The day on which a period starts in this month. The start day is held to 1..31 and then to the
// month's length: 31 gives 28 February in 2023 and 29 February in 2024.
QDate PeriodRule::closingDate(int year, int month) const
{
    QDate first(year, month, 1);
    int day = std::clamp(beginDay, 1, 31);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// With start day 26, 28 March belongs to the period from 26 March, and 10 March to the one from 26
// February.
QDate PeriodRule::periodBegin(const QDate& date) const
{
    QDate own = closingDate(date.year(), date.month());
    if (date >= own)
        return own;
    QDate prev = date.addMonths(-1);
    return closingDate(prev.year(), prev.month());
}

// The day before the next period starts. The start is recomputed for the next month because a
// shortened day must not carry over: with start day 31, a period from 29 February ends on 30
// March, not 28 March.
QDate PeriodRule::periodEnd(const QDate& date) const
{
    QDate next = periodBegin(date).addMonths(1);
    return closingDate(next.year(), next.month()).addDays(-1);
}

// Gives the first day of the month a period is named after. With start day 26, 28 December 2024
// counts as December under "本月" and as January 2025 under "上月". Start day 1 or another rule text
// gives the calendar month.
QDate PeriodRule::periodMonth(const QDate& date) const
{
    const QString rule = beginMonth.trimmed();
    if (std::clamp(beginDay, 1, 31) == 1
        || (rule != QStringLiteral("本月") && rule != QStringLiteral("上月")))
        return QDate(date.year(), date.month(), 1);
    QDate begin = periodBegin(date);
    QDate month(begin.year(), begin.month(), 1);
    return rule == QStringLiteral("上月") ? month.addMonths(1) : month;
}

// The months are added to the date before the period is looked up; negative values go back.
QString GetPeriodBegin(int months, const QDate& date)
{
    return PeriodRule::current().periodBegin(date.addMonths(months)).toString(Formats::Date);
}

QString GetPeriodEnd(int months, const QDate& date)
{
    return PeriodRule::current().periodEnd(date.addMonths(months)).toString(Formats::Date);
}

// May differ from the calendar year of the date, as the period's month can fall in the next or
// previous year.
QString GetPeriodYear(const QDate& date)
{
    return QString::number(PeriodRule::current().periodMonth(date).year());
}

QString GetPeriodMonth(const QDate& date)
{
    return PeriodRule::current().periodMonth(date).toString(QStringLiteral("MM"));
}

QString GetPeriodYearMonth(int months, const QDate& date)
{
    return PeriodRule::current().periodMonth(date.addMonths(months)).toString(QStringLiteral("yyyyMM"));
}

// Accepts year-month-day with dashes and drops what follows a space: "2024-3-5 10:20" gives 5
// March 2024. Other separators, signs and impossible days such as 2024-02-30 give an invalid date.
QDate ParseDateText(const QString& text)
{
    QString t = text.trimmed();
    int space = int(t.indexOf(QLatin1Char(' ')));
    if (space > 0)
        t = t.left(space);
    const QStringList parts = t.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return QDate();
    for (const QString& p : parts)
        if (p.isEmpty() || !IsDigitsOnly(p))
            return QDate();
    return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

namespace {

// The date of a text, or an invalid date after the message.
QDate dateOrComplain(const QString& text)
{
    QDate d = ParseDateText(text);
    if (!d.isValid())
        ShowMsgBox(QStringLiteral("传入的日期有错，请检查核对或与软件供应商联系!"), MB_OK | MB_ICONINFORMATION);
    return d;
}

} // namespace

// An empty result means the user has already seen the message, so callers need not show another.
QString GetPeriodBeginStr(const QString& dateStr, int months)
{
    QDate d = dateOrComplain(dateStr);
    return d.isValid() ? GetPeriodBegin(months, d) : QString();
}

QString GetPeriodEndStr(const QString& dateStr, int months)
{
    QDate d = dateOrComplain(dateStr);
    return d.isValid() ? GetPeriodEnd(months, d) : QString();
}

QString GetPeriodYearStr(const QString& dateStr)
{
    QDate d = dateOrComplain(dateStr);
    return d.isValid() ? GetPeriodYear(d) : QString();
}

QString GetPeriodMonthStr(const QString& dateStr)
{
    QDate d = dateOrComplain(dateStr);
    return d.isValid() ? GetPeriodMonth(d) : QString();
}

QString GetPeriodYearMonthStr(const QString& dateStr, int months)
{
    QDate d = dateOrComplain(dateStr);
    return d.isValid() ? GetPeriodYearMonth(months, d) : QString();
}

// The plain calendar year, without the period rule that GetPeriodYearStr applies.
QString GetYearStr(const QString& dateStr)
{
    QDate d = dateOrComplain(dateStr);
    return d.isValid() ? QString::number(d.year()) : QString();
}

// The calendar month in two digits, such as "03", whatever the start day is.
QString GetMonthStr(const QString& dateStr)
{
    QDate d = dateOrComplain(dateStr);
    return d.isValid() ? d.toString(QStringLiteral("MM")) : QString();
}
