#include "PurchaseWindows.h"

#include "WindowRegistry.h"

void RegisterPurchaseWindows(WindowRegistry& windows)
{
    Q_UNUSED(windows);
}
