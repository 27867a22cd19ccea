#include "ZEditRules.h"

#include <QDate>

namespace Zarn {

bool KeyAccepted(ZarnEditMaskSet mask, QChar ch)
{
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    const bool back = ch == kBackspace;
    switch (mask) {
    case emChar: return true;
    case emUInt: return digit || back;
    case emInt: return digit || back || ch == QLatin1Char('-');
    case emReal: return digit || back || ch == QLatin1Char('-') || ch == QLatin1Char('.');
    case emUReal: return digit || back || ch == QLatin1Char('.');
    case emNone: return false;
    }
    return false;
}

bool IsNumberText(const QString& s, bool allowDot, bool allowMinus)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    bool dotSeen = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (c == QLatin1Char('.') && allowDot && !dotSeen) {
            dotSeen = true;
            continue;
        }
        if (c == QLatin1Char('-') && allowMinus && i == 0)
            continue;
        return false;
    }
    return true;
}

bool IsValidDateText(const QString& s)
{
    const QString t = s.trimmed();
    if (t.size() != 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
    if (t[0] == QLatin1Char('0'))
        return false;
    const int year = t.left(4).toInt();
    const int month = t.mid(5, 2).toInt();
    const int day = t.mid(8, 2).toInt();
    if (month < 1 || month > 12 || day < 1)
        return false;
    return day <= QDate(year, month, 1).daysInMonth();
}

bool NumberTextValidOnExit(ZarnEditMaskSet mask, const QString& text, bool skipEmpty)
{
    if (mask == emChar || mask == emNone)
        return true;
    if (skipEmpty && text.trimmed().isEmpty())
        return true;
    const bool allowDot = mask == emReal || mask == emUReal;
    const bool allowMinus = mask == emInt || mask == emReal;
    return IsNumberText(text, allowDot, allowMinus);
}

bool HasCheckBoxCols(const QString& list)
{
    const QString t = list.trimmed();
    return !(t.isEmpty() || t == QLatin1String("-1") || t == QLatin1String(",") || t == QLatin1String("-1,"));
}

bool IsCheckBoxCol(const QString& list, int col)
{
    if (!HasCheckBoxCols(list))
        return false;
    // Whole pieces only: "2,5" names 2 and 5, never 25.
    const QString n = QString::number(col);
    for (const QString& piece : list.split(QLatin1Char(',')))
        if (piece.trimmed() == n)
            return true;
    return false;
}

} // namespace Zarn
