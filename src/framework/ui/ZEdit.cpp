/*
 * Three line edits share one base that judges input twice: single keys as they are pressed, and
 * the whole text when the focus moves elsewhere in the window. TypedChar reduces a key press to
 * the character being judged, and a refused one ends in keyRefused. CheckOnExit tells the user
 * what is wrong, after which the box takes the focus back.
 */
#include "ZEdit.h"

#include "FormSupport.h"
#include "MoneyRead.h"
#include "MsgBox.h"

#include <QKeyEvent>
#include <QTimer>

QChar TypedChar(const QKeyEvent* e)
{
    // Backspace and Enter come first because their text is a control character, which the range
    // test below would drop.
    if (e->key() == Qt::Key_Backspace)
        return Zarn::kBackspace;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return Zarn::kEnter;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString t = e->text();
    if (t.size() != 1 || t[0] < QLatin1Char(' ') || t[0] == QChar(0x7F))
        return {};
    return t[0];
}

bool IsExitWithinWindow(const QFocusEvent* e)
{
    // A message box takes the focus with the window reason; counting that as an exit would check a
    // box the user has not left.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

TZEditBase::TZEditBase(bool skipEmptyOnExit, QWidget* parent)
    : QLineEdit(parent)
    , Tag(1)
    , m_skipEmpty(skipEmptyOnExit)
{
}

void TZEditBase::keyPressEvent(QKeyEvent* e)
{
    // A number box keeps every key as typed: a filter that dropped the "e"
    // of "1e400" would make it another number. The exit check reads it.
    const QChar ch = TypedChar(e);
    if (!ch.isNull() && m_mask == emNone && !Zarn::KeyAccepted(m_mask, ch)) {
        keyRefused(ch);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

bool TZEditBase::CheckOnExit()
{
    if (m_mask == emChar || m_mask == emNone)
        return true;
    const QString t = text();
    const bool maskTakes = Zarn::NumberTextValidOnExit(m_mask, t, m_skipEmpty);
    // A lone "-" or "." is a number being typed; any other text is read as
    // written, and what is no number or lies beyond the range is told by the
    // box's caption.
    bool digits = false;
    for (const QChar c : t)
        digits = digits || c.isDigit();
    QString refusal;
    // Text that cannot be read is told with the box's caption. Text that reads as a number but
    // breaks the mask gets the general message at the end.
    if ((!maskTakes || digits) && !ReadMoneyText(t, &refusal)) {
        TellRefusedInput(BoxCaption(this), refusal);
        return false;
    }
    if (maskTakes)
        return true;
    ShowMsgBox(QStringLiteral("错误的数字，请重输!"), MB_OK | MB_ICONWARNING);
    return false;
}

void TZEditBase::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The focus change is still under way here, so setFocus waits for the event loop; with the box
    // as context the call is dropped if the box is destroyed first.
    if (IsExitWithinWindow(e) && !CheckOnExit())
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

TZEdit::TZEdit(QWidget* parent)
    : TZEditBase(true, parent)
{
    ZarnUnderLine = true;
}

void TZEdit::keyRefused(QChar ch)
{
    if (ZARNEditMask() == emNone && ch != Zarn::kEnter)
        ShowMsgBox(QStringLiteral("此输入框不能录入,双击或按F2可选择数据!"));
}

TZEdit1::TZEdit1(QWidget* parent)
    : TZEditBase(false, parent)
{
    setFrame(false);
    setAutoFillBackground(true);
    takeParentColour();
}

void TZEdit1::setZARNEditMask(ZarnEditMaskSet mask)
{
    // A request for emNone is stored as emChar, so this box still takes typing.
    TZEditBase::setZARNEditMask(mask == emNone ? emChar : mask);
}

void TZEdit1::takeParentColour()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                              : palette().color(QPalette::Window));
    setPalette(p);
}

void TZEdit1::showEvent(QShowEvent* e)
{
    QLineEdit::showEvent(e);
    // The parent or its colour may have changed since construction, so it is read again; a focused
    // box stays white.
    if (!hasFocus())
        takeParentColour();
}

void TZEdit1::focusInEvent(QFocusEvent* e)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    QLineEdit::focusInEvent(e);
}

void TZEdit1::focusOutEvent(QFocusEvent* e)
{
    // The colour goes back first, because the base handler may show a message.
    takeParentColour();
    TZEditBase::focusOutEvent(e);
}

TZEdit2::TZEdit2(QWidget* parent)
    : TZEditBase(false, parent)
{
}

void TZEdit2::setZARNEditMask(ZarnEditMaskSet mask)
{
    TZEditBase::setZARNEditMask(mask == emNone ? emChar : mask);
}
