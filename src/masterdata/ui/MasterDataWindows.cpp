/*
 * Ties the names of six menu actions to the window types they stand for; a further entry needs its
 * own Bind call here and its window's header above.
 */
#include "MasterDataWindows.h"

#include "WindowRegistry.h"
#include "fLocate.h"
#include "fLocateShop.h"
#include "fMatList.h"
#include "fMatListAll.h"
#include "fProvList.h"
#include "fSeries.h"

void RegisterMasterDataWindows(WindowRegistry& windows)
{
    windows.Bind("actLocate", Window<TfrmLocate>());
    windows.Bind("actLocateShop", Window<TfrmLocateShop>());
    windows.Bind("actSeries", Window<TfrmSeries>());
    windows.Bind("actProvider", Window<TfrmProvList>());
    windows.Bind("actMatList", Window<TfrmMatList>());
    windows.Bind("actMatListAll", Window<TfrmMatListAll>());
}
