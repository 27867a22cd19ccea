#pragma once
// Rules of the own data-entry controls, kept apart from the widgets so they are
// tested without a screen: which typed characters a key filter lets through,
// and the number and date checks run when the focus leaves a box.

#include <QObject>
#include <QString>

namespace Zarn {
Q_NAMESPACE

// Key filter of an edit or combo box. The combo boxes use emChar and emNone only.
enum ZarnEditMaskSet { emChar, emUInt, emInt, emReal, emUReal, emNone };
Q_ENUM_NS(ZarnEditMaskSet)

inline constexpr QChar kBackspace = QChar(0x08);
inline constexpr QChar kEnter = QChar(0x0D);

// True when the typed character ch passes the filter. The filter does not look
// at the position of "-" or the count of "."; the check on exit does.
bool KeyAccepted(ZarnEditMaskSet mask, QChar ch);

// Digits, with "." when allowDot and a leading "-" when allowMinus; at most one
// ".". A lone "-", "+" or "." passes; empty text does not.
bool IsNumberText(const QString& s, bool allowDot, bool allowMinus);
// Exactly "yyyy-mm-dd" (after trimming): year starting 1 to 9, real month and
// day, February 29 only in leap years.
bool IsValidDateText(const QString& s);

// The number check on exit. skipEmpty: empty (trimmed) text passes, as TZEdit
// allows; TZEdit1 and TZEdit2 test it and so refuse an empty numeric box.
bool NumberTextValidOnExit(ZarnEditMaskSet mask, const QString& text, bool skipEmpty);

// Check-box columns of a grid: column numbers separated by ",".
// "-1", "", "," and "-1," name none.
bool HasCheckBoxCols(const QString& list);
bool IsCheckBoxCol(const QString& list, int col);

} // namespace Zarn

using Zarn::ZarnEditMaskSet;
using enum Zarn::ZarnEditMaskSet;
