#pragma once
// The windows of sales that the main window opens, bound by name.

class WindowRegistry;

void RegisterSalesWindows(WindowRegistry& windows);
