#include "HotLink.h"

#include <QEnterEvent>

THotLink::THotLink(QWidget* parent)
    : QLabel(parent)
{
}

THotLink::THotLink(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void THotLink::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    if (isEnabled() && !m_mouseInside) {
        m_savedColour = palette().color(QPalette::WindowText);
        m_mouseInside = true;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        setPalette(p);
        // Exactly underlined: bold and italic go.
        QFont f = font();
        f.setBold(false);
        f.setItalic(false);
        f.setStrikeOut(false);
        f.setUnderline(true);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
    }
}

void THotLink::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    if (!isEnabled() || !m_mouseInside)
        return;
    m_mouseInside = false;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_savedColour);
    setPalette(p);
    // A link-styled label (blue, size 11) keeps its underline.
    QFont f = font();
    const bool linkStyle = m_savedColour == QColor(Qt::blue) && f.pointSize() == 11;
    if (!linkStyle) {
        f.setUnderline(false);
        setFont(f);
    }
}
