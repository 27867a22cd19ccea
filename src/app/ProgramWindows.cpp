#include "ProgramWindows.h"

#include "CoreWindows.h"
#include "FrameworkWindows.h"
#include "MasterDataWindows.h"

const WindowRegistry& ProgramWindows()
{
    static const WindowRegistry windows = [] {
        WindowRegistry w;
        RegisterFrameworkWindows(w);
        RegisterCoreWindows(w);
        RegisterMasterDataWindows(w);
        return w;
    }();
    return windows;
}
