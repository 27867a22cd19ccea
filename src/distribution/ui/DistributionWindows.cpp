#include "DistributionWindows.h"

#include "WindowRegistry.h"

void RegisterDistributionWindows(WindowRegistry& windows)
{
    // One Bind or BindKeyed line per window of the subsystem.
    (void)windows;
}
