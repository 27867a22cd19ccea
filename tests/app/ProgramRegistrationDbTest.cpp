// What the program registers: its schema modules, the windows bound to the
// menu entries, and the function-tree nodes the menu table delivers.

#include "CoreWindows.h"
#include "DistributionWindows.h"
#include "FinanceWindows.h"
#include "FrameworkWindows.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "MasterDataWindows.h"
#include "ProgramWindows.h"
#include "PurchaseWindows.h"
#include "RetailWindows.h"
#include "SalesWindows.h"
#include "StockWindows.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "fBase.h"
#include "fGrant.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTreeWidget>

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
                                    "masterdata", "provider", "bills", "bills_pick", "bills_services", "purchase",
                                    "retail", "stock", "sales", "distribution", "finance"}));

    // Every library's registration runs, the business subsystems' after the
    // master data's, lowest first.
    const QList<WindowRegistration> expected{RegisterFrameworkWindows, RegisterCoreWindows, RegisterMasterDataWindows,
                                             RegisterPurchaseWindows, RegisterRetailWindows, RegisterStockWindows,
                                             RegisterSalesWindows, RegisterDistributionWindows, RegisterFinanceWindows};
    EXPECT_TRUE(ProgramWindowRegistrations() == expected);
    WindowRegistry again;
    for (WindowRegistration r : ProgramWindowRegistrations())
        r(again);
    EXPECT_EQ(again.Names(), ProgramWindows().Names());

    // The bindings follow the menu table rather than a list: a binding for a
    // name the table does not list would never be reachable.
    for (const QString& name : ProgramWindows().Names())
        EXPECT_TRUE(FindMainMenuEntry(name)) << qPrintable(name);
    // Keyed bindings: each hands the rights of a function node the menu table
    // delivers, or the window could never be granted.
    QSet<QString> delivered;
    for (const MenuFunctionNodes& menu : MainMenuFunctionNodes())
        for (const MenuFunctionNode& node : menu.functions)
            delivered.insert(node.functionId);
    for (const QString& name : ProgramWindows().KeyedNames())
        EXPECT_TRUE(delivered.contains(ProgramWindows().FindKeyed(name)->functionId)) << qPrintable(name);

    // Every name a menu or the side bar shows is an entry of the table; an
    // entry without a binding is shown disabled (MainFormDbTest).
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
            // A right tested by name rather than by a menu entry comes with its buttons.
            EXPECT_TRUE(entryIds.contains(f.functionId) || !f.buttons.isEmpty()) << qPrintable(f.functionId);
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
                                      "InReportSum", "RepPayMonthReport", "ProviderList", "RepInPayEx",
                                      "OutReportList"}));
}

namespace {

// Records the windows the main window shows modally instead of running them.
class TRecordingMainForm : public TMainForm {
public:
    QStringList shown;

protected:
    int ShowModal(QWidget* window) override
    {
        shown << window->metaObject()->className();
        delete window;
        return 0;
    }
    void ShowPosWindow(QWidget* window) override { ShowModal(window); }
};

class ProgramOnFreshDatabase : public MainWindowTest {
protected:
    // The bound entries that test a right, each with its binding.
    static QList<const MainMenuEntry*> boundEntriesWithRights()
    {
        QList<const MainMenuEntry*> entries;
        for (const QString& name : ProgramWindows().Names())
            if (const MainMenuEntry* e = FindMainMenuEntry(name); e && !e->functionId.isEmpty())
                entries << e;
        return entries;
    }
    // The class names of the windows the entry's run opened, closed again.
    static QStringList opened(TRecordingMainForm& f)
    {
        QStringList names = f.shown;
        f.shown.clear();
        for (TFormBase* child : f.ChildForms()) {
            names << child->metaObject()->className();
            MsgRecorder quiet;
            f.CloseChildForms(*child->metaObject());
        }
        flushDeletes();
        return names;
    }
};

} // namespace

TEST_F(ProgramOnFreshDatabase, TheSixSubsystemModulesAreRecorded)
{
    for (const char* module : {"purchase", "retail", "stock", "sales", "distribution", "finance"})
        EXPECT_EQ(SQLFirstValue("SELECT SeedVersion FROM SchemaVersion WHERE Module = ?", {QString::fromLatin1(module)}),
                  "1")
            << module;
}

TEST_F(ProgramOnFreshDatabase, EveryBindingOpensForAGrantedUserAndIsRefusedWithout)
{
    MsgRecorder msgs;
    TRecordingMainForm f;
    const QList<const MainMenuEntry*> entries = boundEntriesWithRights();
    ASSERT_FALSE(entries.isEmpty());
    for (const MainMenuEntry* e : entries) {
        msgs.clear();
        f.RunEntry(*e);
        EXPECT_TRUE(opened(f).isEmpty()) << qPrintable(e->name);
        EXPECT_GE(msgs.count(), 1) << qPrintable(e->name);
    }
    // Keyed bindings are refused the same way without their function's right.
    const QStringList keyed = ProgramWindows().KeyedNames();
    const QStringList someKey{QStringLiteral("KEY-0001"), QStringLiteral("KEY-0002")};
    for (const QString& name : keyed) {
        msgs.clear();
        EXPECT_EQ(f.OpenKeyedForm(name, someKey), nullptr) << qPrintable(name);
        EXPECT_TRUE(opened(f).isEmpty()) << qPrintable(name);
        EXPECT_GE(msgs.count(), 1) << qPrintable(name);
    }

    QSet<QString> granted;
    for (const MainMenuEntry* e : entries)
        if (!granted.contains(e->functionId)) {
            granted.insert(e->functionId);
            grant(e->functionId, e->buttons.join(',') + ',');
        }
    for (const MainMenuEntry* e : entries) {
        f.RunEntry(*e);
        EXPECT_EQ(opened(f), QStringList{QString::fromLatin1(ProgramWindows().Find(e->name)->window.metaObject->className())})
            << qPrintable(e->name);
    }
    // Granted, a keyed binding opens its own class (a loader may tell that the
    // key names no bill; the window still opens).
    for (const QString& name : keyed) {
        const KeyedBinding* b = ProgramWindows().FindKeyed(name);
        if (!granted.contains(b->functionId)) {
            granted.insert(b->functionId);
            grant(b->functionId, QStringLiteral("查询,"));
        }
        MsgRecorder quiet;
        TFormBase* w = f.OpenKeyedForm(name, someKey);
        ASSERT_NE(w, nullptr) << qPrintable(name);
        EXPECT_STREQ(w->metaObject()->className(), b->window.metaObject->className()) << qPrintable(name);
        if (b->mode == KeyedMode::NewTopLevel)
            delete w;
        else
            opened(f);
    }
}

TEST_F(ProgramOnFreshDatabase, NewFunctionNodesAppearWithTheirButtonsInTheGrantWindow)
{
    MsgRecorder msgs;
    TfrmGrant g;
    ASSERT_TRUE(g.SetTarget("007", "李四"));
    for (const MenuFunctionNodes& menu : MainMenuFunctionNodes())
        for (const MenuFunctionNode& node : menu.functions) {
            if (!QStringList({"OutBillPos", "BoxBill", "OutReportList", "SupplyBill", "SignShop"}).contains(node.functionId))
                continue;
            QTreeWidgetItem* item =
                g.ItemOf(LookupFieldValue("FunctionEx", "FunctionID", node.functionId, "TreeID").trimmed());
            ASSERT_TRUE(item) << qPrintable(node.functionId);
            // A node reads "name (tree code)", after a grant mark ("√ ", "× ") if any.
            auto name = [](const QTreeWidgetItem* i) {
                QString text = i->text(0);
                if (text.startsWith(QStringLiteral("√ ")) || text.startsWith(QStringLiteral("× ")))
                    text = text.mid(2);
                return text.section(" (", 0, 0);
            };
            EXPECT_EQ(name(item), node.name);
            EXPECT_EQ(name(item->parent()), menu.menu.name);
            QStringList buttons;
            for (int i = 0; i < item->childCount(); ++i)
                buttons << name(item->child(i));
            EXPECT_EQ(buttons, node.buttons) << qPrintable(node.functionId);
        }
}

TEST_F(ProgramOnFreshDatabase, TheSupplyBillEntryIsShownDisabledUnderStockWhileUnbound)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    QAction* supply = f->action("actSupplyBill");
    ASSERT_TRUE(supply);
    EXPECT_EQ(supply->text(), "配货单");
    EXPECT_EQ(supply->isEnabled(), ProgramWindows().Find("actSupplyBill") != nullptr);
    QMenu* stock = nullptr;
    for (QAction* m : f->menuBar()->actions())
        if (m->text() == "库存管理")
            stock = m->menu();
    ASSERT_TRUE(stock);
    EXPECT_TRUE(stock->actions().contains(supply));
    EXPECT_TRUE(KeyValueExists("FunctionEx", "FunctionID", "SupplyBill"));
}
