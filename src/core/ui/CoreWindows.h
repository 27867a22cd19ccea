#pragma once
// The main-menu entries whose windows are the administration windows.

class WindowRegistry;

void RegisterCoreWindows(WindowRegistry& windows);
