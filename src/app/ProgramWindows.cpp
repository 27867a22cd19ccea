#include "ProgramWindows.h"

#include "CoreWindows.h"
#include "FrameworkWindows.h"

const WindowRegistry& ProgramWindows()
{
    static const WindowRegistry windows = [] {
        WindowRegistry w;
        RegisterFrameworkWindows(w);
        RegisterCoreWindows(w);
        return w;
    }();
    return windows;
}
