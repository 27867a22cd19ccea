#include "SalesWindows.h"

#include "WindowRegistry.h"
#include "fOutBill.h"

void RegisterSalesWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    // The menu's stock-out bill opens a new bill.
    windows.Bind(QStringLiteral("actOutBill"), Window<TfrmOutBill>());
    // A stock-out bill by its number, for the stock card and the other
    // subsystems; a reload shows another bill in the open window.
    windows.BindKeyed(QStringLiteral("OutBill"), QStringLiteral("OutBill"), Window<TfrmOutBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmOutBill*>(w)->LoadBill(keys.value(0)); });
}
