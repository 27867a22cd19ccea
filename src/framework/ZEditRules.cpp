/*
 * Decides, without keeping any state, which keystrokes and finished number texts a box takes and
 * which grid columns a list marks as check boxes.
 */
#include "ZEditRules.h"

#include "GeneralRoutines.h"

#include <QDate>

namespace Zarn {

bool KeyAccepted(ZarnEditMaskSet mask, QChar ch)
{
    // Plain 0 to 9 only; QChar::isDigit would also let full-width digits through.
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


bool NumberTextValidOnExit(ZarnEditMaskSet mask, const QString& text, bool skipEmpty)
{
    if (mask == emChar || mask == emNone)
        return true;
    if (skipEmpty && text.trimmed().isEmpty())
        return true;
    // These flags mirror KeyAccepted and must change with it, or a character allowed while typing
    // would be refused on exit.
    const bool allowDot = mask == emReal || mask == emUReal;
    const bool allowMinus = mask == emInt || mask == emReal;
    return ::IsNumberText(text, allowDot, allowMinus);
}

bool HasCheckBoxCols(const QString& list)
{
    const QString t = list.trimmed();
    return !(t.isEmpty() || t == QLatin1String("-1") || t == QLatin1String(",") || t == QLatin1String("-1,"));
}

bool IsCheckBoxCol(const QString& list, int col)
{
    // Keeps "-1" from matching when col is itself -1, which the piece comparison below would
    // accept.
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
