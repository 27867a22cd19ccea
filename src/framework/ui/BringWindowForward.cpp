#include "BringWindowForward.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

void BringWindowForward(QWidget* window)
{
    if (!window)
        return;
    window->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->showMaximized();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        return;
    }
    window->raise();
    window->activateWindow();
}
