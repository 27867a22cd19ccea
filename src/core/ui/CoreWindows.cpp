/*
 * Ties five action names to the window types in the registry handed in; the names are plain
 * strings, so the compiler catches no mismatch.
 */
#include "CoreWindows.h"

#include "WindowRegistry.h"
#include "fAbout.h"
#include "fBaseSys2.h"
#include "fEmptyData.h"
#include "fFunction.h"
#include "fUserManager.h"

void RegisterCoreWindows(WindowRegistry& windows)
{
    windows.Bind("actBaseSys", Window<TfrmBaseSys2>());
    windows.Bind("actUser", Window<TfrmUserManager>());
    windows.Bind("actEmptyData", Window<TfrmEmptyData>());
    windows.Bind("actFunction", Window<TfrmFunction>());
    windows.Bind("actAbout", Window<TFaboutForm>());
}
