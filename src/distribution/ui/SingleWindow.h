#pragma once
// The window of which one instance at most is open at a time: made on the
// first opening as a window of its own owned by the opener's main window,
// then reused by every opener.

#include "BringWindowForward.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The one window held by one: made when none is open (with flags, deleted on
// closing where deleteOnClose), handed the opener's rights, shown with key
// and brought forward.
template <class Window>
Window* OpenSingleWindow(QPointer<Window>& one, QWidget* owner, const QString& rights, const QString& key,
                         Qt::WindowFlags flags, bool deleteOnClose = false)
{
    if (!one) {
        one = new Window(owner ? owner->window() : nullptr);
        one->setWindowFlags(one->windowFlags() | flags);
        if (deleteOnClose)
            one->setAttribute(Qt::WA_DeleteOnClose);
        one->RightsText = rights;
        one->Create();
    }
    one->RightsText = rights;
    one->ShowBill(key);
    BringWindowForward(one);
    return one;
}
