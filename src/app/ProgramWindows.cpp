/*
 * Builds the window registry on first use by running the registration functions in list order on
 * one WindowRegistry, and hands out that same const instance from then on.
 */
#include "ProgramWindows.h"

#include "CoreWindows.h"
#include "DistributionWindows.h"
#include "FinanceWindows.h"
#include "FrameworkWindows.h"
#include "MasterDataWindows.h"
#include "PurchaseWindows.h"
#include "RetailWindows.h"
#include "SalesWindows.h"
#include "StockWindows.h"

const QList<WindowRegistration>& ProgramWindowRegistrations()
{
    static const QList<WindowRegistration> registrations{
        RegisterFrameworkWindows, RegisterCoreWindows, RegisterMasterDataWindows,
        // The business subsystems, lowest first.
        RegisterPurchaseWindows, RegisterRetailWindows, RegisterStockWindows, RegisterSalesWindows,
        RegisterDistributionWindows, RegisterFinanceWindows,
    };
    return registrations;
}

const WindowRegistry& ProgramWindows()
{
    // A function-local static is initialised once and lives until the program exits, so the
    // pointer TMainForm keeps to it stays valid.
    static const WindowRegistry windows = [] {
        WindowRegistry w;
        for (WindowRegistration r : ProgramWindowRegistrations())
            r(w);
        return w;
    }();
    return windows;
}
