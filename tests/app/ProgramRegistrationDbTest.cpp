// What the program registers: its schema modules, the windows bound to the
// menu entries, and the function-tree nodes the menu table delivers.

#include "MainMenu.h"
#include "ProgramWindows.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QSet>

namespace {

class ProgramRegistration : public DbTest {};

} // namespace

TEST(ProgramRegistrationList, SchemaModulesAndWindowBindings)
{
    QStringList modules;
    int previousOrder = 0;
    for (const SchemaModule& m : SchemaRegistry::instance().modules()) {
        modules << m.name;
        EXPECT_GT(m.order, previousOrder) << qPrintable(m.name);
        previousOrder = m.order;
    }
    EXPECT_EQ(modules, QStringList({"core", "locate", "dept", "rights", "subject", "mainmenu", "framework_layouts", "framework_find",
                                    "masterdata", "provider", "bills", "bills_pick", "bills_services"}));

    EXPECT_EQ(ProgramWindows().Names(), QStringList({"actAbout", "actBaseSys", "actFunction", "actLocate",
                                                     "actLocateShop", "actMatList", "actMatListAll", "actPayType", "actProvider",
                                                     "actSeries", "actUser"}));
    // A binding for a name the menu table does not list would never be reachable.
    for (const QString& name : ProgramWindows().Names())
        EXPECT_TRUE(FindMainMenuEntry(name)) << qPrintable(name);
    // Every name a menu or the side bar shows is an entry of the table.
    for (const QList<MenuGroup>* groups : {&MainMenus(), &SideBarGroups()})
        for (const MenuGroup& g : *groups)
            for (const QString& name : g.entryNames)
                EXPECT_TRUE(FindMainMenuEntry(name)) << qPrintable(name);
}

TEST_F(ProgramRegistration, MenuEntriesAndDeliveredFunctionNodesMatch)
{
    // Every entry with a window and a right to test has its node.
    for (const MainMenuEntry& e : MainMenuEntries())
        if (ProgramWindows().Find(e.name) && !e.functionId.isEmpty())
            EXPECT_TRUE(KeyValueExists("FunctionEx", "FunctionID", e.functionId)) << qPrintable(e.name);

    // Every node made from the menu has its entry, sits under its menu's node
    // and carries the entry's caption.
    QSet<QString> entryIds;
    for (const MainMenuEntry& e : MainMenuEntries())
        entryIds.insert(e.functionId);
    QSet<QString> seen;
    const QList<MenuFunctionNodes> delivered = MainMenuFunctionNodes();
    for (const MenuFunctionNodes& menu : delivered) {
        const QString menuTree = LookupFieldValue("FunctionEx", "FunctionID", menu.menu.functionId, "TreeID");
        ASSERT_FALSE(menuTree.isEmpty()) << qPrintable(menu.menu.functionId);
        EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", menu.menu.functionId, "Name"), menu.menu.name);
        for (const MenuFunctionNode& f : menu.functions) {
            // The one right tested by name rather than by a menu entry.
            EXPECT_TRUE(entryIds.contains(f.functionId) || f.functionId == "UserSetup") << qPrintable(f.functionId);
            EXPECT_FALSE(seen.contains(f.functionId)) << "delivered twice: " << qPrintable(f.functionId);
            seen.insert(f.functionId);
            const QString tree = LookupFieldValue("FunctionEx", "FunctionID", f.functionId, "TreeID");
            EXPECT_EQ(tree.left(menuTree.size()), menuTree) << qPrintable(f.functionId);
            EXPECT_EQ(tree.size(), menuTree.size() + 2) << qPrintable(f.functionId);
            EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", f.functionId, "Name"), f.name);
        }
    }
    // And every entry's right is delivered by some menu.
    for (const MainMenuEntry& e : MainMenuEntries())
        if (!e.functionId.isEmpty())
            EXPECT_TRUE(seen.contains(e.functionId)) << qPrintable(e.name);
    // The delivered menu, as it always was.
    const QList<MenuFunctionNodes> menus = MainMenuFunctionNodes();
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(menus[0].menu.functionId, "mnuBase");
    QStringList reportIds;
    for (const MenuFunctionNode& f : menus[4].functions)
        reportIds << f.functionId;
    EXPECT_EQ(reportIds, QStringList({"PosOutProfit", "SaleReportDate", "SaleReportVip", "InReportList",
                                      "InReportSum", "RepPayMonthReport", "ProviderList", "RepInPayEx"}));
}
