/*
 * Puts today's date into the box when it is created or gets the focus while empty, and takes the
 * focus back after reporting an invalid date.
 */
#include "GeneralRoutines.h"
#include "ZMaskEdit.h"

#include "MsgBox.h"
#include "ZEdit.h"
#include "ZEditRules.h"

#include <QDate>
#include <QFocusEvent>
#include <QTimer>

TZMaskEdit::TZMaskEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Four digits, then month and day of one or two digits.
    setInputMask(QStringLiteral("9999-09-09;_"));
    fillTodayWhenEmpty();
}

void TZMaskEdit::fillTodayWhenEmpty()
{
    // An empty box still returns the mask's separators, "--", so the dashes go before the test.
    if (QString(text()).remove(QLatin1Char('-')).trimmed().isEmpty())
        setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

bool TZMaskEdit::CheckOnExit()
{
    if (IsValidDateText(text()))
        return true;
    ShowMsgBox(QStringLiteral("日期错误，请重输!"), MB_OK | MB_ICONWARNING);
    return false;
}

void TZMaskEdit::focusInEvent(QFocusEvent* e)
{
    // Filled before the base handler runs, because setText moves the cursor.
    fillTodayWhenEmpty();
    QLineEdit::focusInEvent(e);
}

void TZMaskEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (IsExitWithinWindow(e) && !CheckOnExit())
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}
