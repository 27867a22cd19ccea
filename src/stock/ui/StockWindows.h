#pragma once
// The windows of stock control that the main window opens, bound by name.

class WindowRegistry;

void RegisterStockWindows(WindowRegistry& windows);
