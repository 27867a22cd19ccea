#pragma once
// The windows of the purchasing subsystem.

class WindowRegistry;

void RegisterPurchaseWindows(WindowRegistry& windows);
