#include "SalesWindows.h"

#include "WindowRegistry.h"

void RegisterSalesWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    (void)windows;
}
