#include "FinanceWindows.h"

#include "WindowRegistry.h"

void RegisterFinanceWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    (void)windows;
}
