#include "RetailWindows.h"

#include "WindowRegistry.h"

void RegisterRetailWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    (void)windows;
}
