#include "CoreWindows.h"

#include "WindowRegistry.h"
#include "fAbout.h"
#include "fBaseSys2.h"
#include "fFunction.h"
#include "fUserManager.h"

void RegisterCoreWindows(WindowRegistry& windows)
{
    windows.Bind("actBaseSys", Window<TfrmBaseSys2>());
    // The same options window for the business windows' "系统参数设置", by
    // its entry name, under the right to change the options.
    windows.BindKeyed("actBaseSys", "UserSetup", Window<TfrmBaseSys2>(), {}, KeyedMode::NewTopLevel);
    windows.Bind("actUser", Window<TfrmUserManager>());
    windows.Bind("actFunction", Window<TfrmFunction>());
    windows.Bind("actAbout", Window<TFaboutForm>());
}
