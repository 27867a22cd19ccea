#include "MasterDataWindows.h"

#include "WindowRegistry.h"
#include "fLocate.h"
#include "fLocateShop.h"

void RegisterMasterDataWindows(WindowRegistry& windows)
{
    windows.Bind("actLocate", Window<TfrmLocate>());
    windows.Bind("actLocateShop", Window<TfrmLocateShop>());
}
