#pragma once
// The windows of the program's menu entries: every library's bindings, made
// once. A subsystem's ui library adds its Register<Sub>Windows call here.

#include "WindowRegistry.h"

const WindowRegistry& ProgramWindows();
