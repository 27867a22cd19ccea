#pragma once
// The main-menu entries whose windows are the framework's own bases set up as
// code-tree and code-table editors.

class WindowRegistry;

void RegisterFrameworkWindows(WindowRegistry& windows);
