#include "BringWindowForward.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

// The work area makes the child that holds the main window's focus the
// active one whenever the main window is activated. A child opened while
// another window of the program is active (a press reaches its button before
// the activation the click asks for) takes that focus now, or the activation
// would bring the child that had it back over the new one.
void TakeMainWindowFocus(QWidget* child)
{
    const QWidget* focused = child->window()->focusWidget();
    if (focused && (focused == child || child->isAncestorOf(focused)))
        return;
    for (QWidget* w = child->nextInFocusChain(); w && w != child; w = w->nextInFocusChain())
        if (child->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    child->setFocus(Qt::OtherFocusReason);
}

} // namespace

void BringWindowForward(QWidget* window)
{
    if (!window)
        return;
    window->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->showMaximized();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        TakeMainWindowFocus(window);
        return;
    }
    window->raise();
    window->activateWindow();
}
