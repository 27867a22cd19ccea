#pragma once
// The windows of the program's menu entries: every library's bindings, made
// once. A subsystem's ui library adds its Register<Sub>Windows call to the
// list of registrations.

#include "WindowRegistry.h"

#include <QList>

using WindowRegistration = void (*)(WindowRegistry&);

// Every library's registration function, in the order they run.
const QList<WindowRegistration>& ProgramWindowRegistrations();
const WindowRegistry& ProgramWindows();
