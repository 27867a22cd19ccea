#pragma once
// The main-menu entries whose windows are the master-data windows.

class WindowRegistry;

void RegisterMasterDataWindows(WindowRegistry& windows);
