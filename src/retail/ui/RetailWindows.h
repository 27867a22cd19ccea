#pragma once
// The windows of retail that the main window opens, bound by name.

class WindowRegistry;

void RegisterRetailWindows(WindowRegistry& windows);
