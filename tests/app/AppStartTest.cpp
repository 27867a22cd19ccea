#include "AppStart.h"
#include "Globals.h"
#include "SqlServices.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(AppStart, ReachesTheFirstWindowOnTheDefaultAccountSet)
{
    SetDefaultGlobals();
    ConnectionProfile p = DefaultAccountSetProfile();
    EXPECT_EQ(p.type, DbType::SQLite);
    ASSERT_TRUE(ConnectAccountSet(p));
    EXPECT_TRUE(IsKnownTable("SchemaVersion"));
    QWidget* w = CreateFirstWindow();
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), gSettings.ProductTitle);
    delete w;
    dtmSys().Disconnect();
}
