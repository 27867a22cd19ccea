/*
 * Recolours the radio button's caption from two states, the focus and the mouse being inside, each
 * time one of them changes.
 */
#include "ZCheckBox.h"

TZRadioButton::TZRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}

TZRadioButton::TZRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

void TZRadioButton::applyColour()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, (hasFocus() || m_mouseInside) ? QColor(Qt::blue) : QColor(Qt::black));
    setPalette(p);
}

void TZRadioButton::enterEvent(QEnterEvent* e)
{
    // A disabled button does not turn blue under the mouse; leaveEvent clears the flag in either
    // case, as the button may be disabled while hovered.
    if (isEnabled())
        m_mouseInside = true;
    applyColour();
    QRadioButton::enterEvent(e);
}

void TZRadioButton::leaveEvent(QEvent* e)
{
    m_mouseInside = false;
    applyColour();
    QRadioButton::leaveEvent(e);
}

void TZRadioButton::focusInEvent(QFocusEvent* e)
{
    QRadioButton::focusInEvent(e);
    applyColour();
}

void TZRadioButton::focusOutEvent(QFocusEvent* e)
{
    QRadioButton::focusOutEvent(e);
    applyColour();
}
