#include "DistributionWindows.h"

#include "WindowRegistry.h"
#include "fSupplyBill.h"

void RegisterDistributionWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    windows.Bind(QStringLiteral("actSupplyBill"), Window<TfrmSupplyBill>());
    // A supply bill by its number, for the stock card.
    windows.BindKeyed(QStringLiteral("SupplyBill"), QStringLiteral("SupplyBill"), Window<TfrmSupplyBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmSupplyBill*>(w)->LoadBill(keys.value(0)); });
}
