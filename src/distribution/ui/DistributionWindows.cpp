#include "DistributionWindows.h"

#include "BoxCheckData.h"
#include "WindowRegistry.h"
#include "fBoxBill.h"
#include "fSupplyBill.h"
#include "fSupplySignStockOut.h"

void RegisterDistributionWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    windows.Bind(QStringLiteral("actSupplyBill"), Window<TfrmSupplyBill>());
    // A supply bill by its number, for the stock card.
    windows.BindKeyed(QStringLiteral("SupplyBill"), QStringLiteral("SupplyBill"), Window<TfrmSupplyBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmSupplyBill*>(w)->LoadBill(keys.value(0)); });
    // The packing window of a stock-out bill by its number: a further stay-on-top window at every press.
    windows.BindKeyed(QStringLiteral("BoxBill"), BoxCheckData::Function, Window<TfrmBoxBill>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmBoxBill*>(w)->OpenForBill(keys.value(0)); },
                      KeyedMode::NewTopLevel);
    // The box check of a stock-out bill by its number, with the rights of the packing window's function.
    windows.BindKeyed(QStringLiteral("SupplySignStockOut"), BoxCheckData::Function, Window<TfrmSupplySignStockOut>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmSupplySignStockOut*>(w)->ShowBill(keys.value(0)); });
}
