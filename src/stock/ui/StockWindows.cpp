#include "StockWindows.h"

#include "WindowRegistry.h"

void RegisterStockWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    (void)windows;
}
