/*
 * Sits as an event filter on one widget and decides for each key press whether the widget gets to
 * see it.
 */
#include "PickOnlyKeys.h"

#include <QKeyEvent>

// The target is also the parent, so Qt deletes the filter together with it.
PickOnlyKeys::PickOnlyKeys(QObject* target, std::function<void()> onEnter, std::function<void()> onEscape)
    : QObject(target), m_onEnter(std::move(onEnter)), m_onEscape(std::move(onEscape))
{
    target->installEventFilter(this);
}

bool PickOnlyKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_onEnter)
            m_onEnter();
        return true;
    case Qt::Key_Escape:
        if (m_onEscape)
            m_onEscape();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // False hands the key on to the widget, so Tab still moves the focus.
        return false;
    default:
        return true;
    }
}
