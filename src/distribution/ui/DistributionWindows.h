#pragma once
// The windows of distribution that the main window opens, bound by name.

class WindowRegistry;

void RegisterDistributionWindows(WindowRegistry& windows);
