#pragma once
// A bill window of a test, created as it opens and held by a guarded
// pointer (windows delete themselves on close). Rights are tested only where
// a test grants them.

#include <QPointer>

template <class W>
struct HeldWindow {
    QPointer<W> w = new W;
    HeldWindow()
    {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Create();
        w->CheckRights = false;
    }
    ~HeldWindow() { delete w.data(); }
    HeldWindow(const HeldWindow&) = delete;
    HeldWindow& operator=(const HeldWindow&) = delete;
    W* operator->() const { return w.data(); }
};
