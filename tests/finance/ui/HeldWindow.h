#pragma once
// A bill window of a test, created as it opens and held by a guarded
// pointer (windows delete themselves on close). Rights are tested only where
// a test grants them. Also the payment grid as the tests read it.

#include "ZStringGrid.h"
#include "fPayBill.h"

#include <QPointer>
#include <QStringList>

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

// "bill rest tick amount" of each grid row with a bill number.
inline QStringList PayGridRows(const TfrmPayBill* w)
{
    QStringList out;
    for (int r = 1; r < w->grdData->RowCount() && !w->grdData->Cells(1, r).isEmpty(); ++r)
        out << QStringList{w->grdData->Cells(1, r), w->grdData->Cells(5, r), w->grdData->Cells(6, r),
                           w->grdData->Cells(7, r)}
                   .join(QLatin1Char(' '))
                   .trimmed();
    return out;
}
