#include "RetailWindows.h"

#include "WindowRegistry.h"
#include "fOutBillPos.h"
#include "fOutListPos.h"
#include "fPOS_GiftList.h"
#include "fPOS_GiftTakeList.h"
#include "fPosBillDOS.h"
#include "fVipList.h"

void RegisterRetailWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    windows.Bind(QStringLiteral("actVip"), Window<TfrmVipList>());
    windows.Bind(QStringLiteral("actGift"), Window<TfrmPOS_GiftList>());
    windows.Bind(QStringLiteral("actGiftTake"), Window<TfrmPOS_GiftTakeList>());
    // A POS sales bill by its number (none: a new bill), as the POS list
    // opens it, under the list's rights.
    windows.BindKeyed(QStringLiteral("OutBillPos"), QStringLiteral("PosOutBillReport"), Window<TfrmOutBillPos>(),
                      [](QWidget* w, const QStringList& keys) { static_cast<TfrmOutBillPos*>(w)->LoadBill(keys.value(0)); });
    windows.Bind(QStringLiteral("actPos"), Window<TfrmPosBillDOS>());
    windows.Bind(QStringLiteral("actPosOutList"), Window<TfrmOutListPos>());
}
