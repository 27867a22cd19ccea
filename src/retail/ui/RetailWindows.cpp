#include "RetailWindows.h"

#include "WindowRegistry.h"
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
    windows.Bind(QStringLiteral("actPos"), Window<TfrmPosBillDOS>());
}
