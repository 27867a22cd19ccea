#include "PurchaseWindows.h"

#include "WindowRegistry.h"

void RegisterPurchaseWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    (void)windows;
}
