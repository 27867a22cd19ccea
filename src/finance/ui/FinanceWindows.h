#pragma once
// The windows of payables and finance that the main window opens, bound by name.

class WindowRegistry;

void RegisterFinanceWindows(WindowRegistry& windows);
