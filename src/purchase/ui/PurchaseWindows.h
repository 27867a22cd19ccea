#pragma once
// The windows of purchasing that the main window opens, bound by name.

class WindowRegistry;

void RegisterPurchaseWindows(WindowRegistry& windows);
