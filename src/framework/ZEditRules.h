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

// Number and date texts are checked by the general routines (IsNumberText,
// IsValidDateText in GeneralRoutines.h).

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
