#include "StockWindows.h"
#include "MainMenu.h"
#include "WindowRegistry.h"

#include <gtest/gtest.h>

TEST(StockWindows, RegistrationRunsAndBindsOnlyMenuEntries)
{
    WindowRegistry windows;
    RegisterStockWindows(windows);
    // A name the menu table does not list would never be reachable.
    for (const QString& name : windows.Names())
        EXPECT_TRUE(FindMainMenuEntry(name)) << qPrintable(name);
}
