// The function-tree nodes of the windows the main window opens, with their
// button nodes, so that their rights can be granted in a new account set.
// They are made from the menu table: root "1", the main-menu node at level 1,
// one node per menu at level 2, one per function identifier at level 3 (the
// first level the rights editor writes grants for) and its buttons below.
// Tree codes follow the function tree's level rule and are given once, when a
// node is first delivered.

#include "MainMenu.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"

namespace {

// The node's tree code: the one it has, or the next free child of parent.
QString deliverNode(const MenuFunctionNode& node, const QString& parentTreeId)
{
    return DeliverFunctionNode(node.functionId, node.name, parentTreeId);
}

void deliverWindow(const MenuFunctionNode& node, const QString& menuTreeId)
{
    deliverNode(node, menuTreeId);
    for (const QString& button : node.buttons)
        RegisterFunctionButton(node.functionId, button);
}

void seedMainMenu(int)
{
    const QString mainMenu = deliverNode(MainMenuRootNode(), QStringLiteral("1"));
    for (const MenuFunctionNodes& menu : MainMenuFunctionNodes()) {
        const QString menuTree = deliverNode(menu.menu, mainMenu);
        for (const MenuFunctionNode& f : menu.functions)
            deliverWindow(f, menuTree);
    }
}

// Account sets delivered the menus at level 1 and their windows at level 2,
// where no grant can be written: every node below the root moves one level
// down, under the main-menu node "101", and the grants follow their nodes.
// A button node's identifier is its tree code and moves with it.
void moveTreeOneLevelDown()
{
    const SqlParams notRoot{QStringLiteral("1")};
    const QString moved = QStringLiteral("'101' || SUBSTR(%1, 2)");
    ExecuteSQL(QStringLiteral("UPDATE FunctionEx SET FunctionID = %1 WHERE FunctionID = TreeID AND TreeID <> ?"
                              " AND TreeID LIKE '1%'")
                   .arg(moved.arg(QStringLiteral("FunctionID"))),
               notRoot);
    ExecuteSQL(QStringLiteral("UPDATE FunctionEx SET TreeID = %1 WHERE TreeID <> ? AND TreeID LIKE '1%'")
                   .arg(moved.arg(QStringLiteral("TreeID"))),
               notRoot);
    ExecuteSQL(QStringLiteral("UPDATE GrantFunc SET FunctionID = %1 WHERE FunctionID <> ? AND FunctionID LIKE '1%'")
                   .arg(moved.arg(QStringLiteral("FunctionID"))),
               notRoot);
    const MenuFunctionNode mainMenu = MainMenuRootNode();
    EnsureFunctionNode(mainMenu.functionId, QStringLiteral("101"), mainMenu.name);
}

// Closing a bill list registered its void button under its caption, a node
// whose grant the button never tests (it tests "作废"): such nodes go.
void dropVoidCaptionNodes()
{
    ExecuteSQL(QStringLiteral("DELETE FROM FunctionEx WHERE Name = ? AND FunctionID = TreeID"),
               {QStringLiteral("作废单据")});
}

// The seed only adds what is missing, so a node or button added to the menu
// table reaches existing account sets through this digest alone.
QString mainMenuFingerprint()
{
    QStringList parts{MainMenuRootNode().functionId + QLatin1Char('=') + MainMenuRootNode().name};
    for (const MenuFunctionNodes& menu : MainMenuFunctionNodes()) {
        parts << menu.menu.functionId + QLatin1Char('=') + menu.menu.name;
        for (const MenuFunctionNode& f : menu.functions)
            parts << QStringLiteral(" %1=%2:%3").arg(f.functionId, f.name, f.buttons.join(QLatin1Char(',')));
    }
    return SeedDigest(parts);
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("mainmenu"), SchemaOrder::Core + 30, 3, [] { return QList<TableDef>{}; },
                                       seedMainMenu,
                                       {SchemaStep{1, moveTreeOneLevelDown}, SchemaStep{2, dropVoidCaptionNodes}},
                                       mainMenuFingerprint});

} // namespace
