// The function-tree nodes of the windows the main window opens, so that their
// rights can be granted in a new account set. They are made from the menu
// table: one node per function identifier, under a node per menu; tree codes
// follow the function tree's level rule and are given once, when a node is
// first delivered.

#include "BillNumbering.h"
#include "MainMenu.h"
#include "Rights.h"
#include "Schema.h"
#include "SqlServices.h"

namespace {

const QString kFunctionTreeRule = QStringLiteral("1222222222");

// The node's tree code: the one it has, or the next free child of parent.
QString deliverNode(const QString& functionId, const QString& parentTreeId, const QString& name)
{
    const QString existing = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"), functionId,
                                              QStringLiteral("TreeID"))
                                 .trimmed();
    if (!existing.isEmpty())
        return existing;
    const QString treeId = NextChildTreeID(parentTreeId, kFunctionTreeRule, QStringLiteral("FunctionEx"));
    EnsureFunctionNode(functionId, treeId, name);
    return treeId;
}

void seedMainMenu(int)
{
    const QString root = QStringLiteral("1");
    for (const MenuFunctionNodes& menu : MainMenuFunctionNodes()) {
        const QString menuTree = deliverNode(menu.menu.functionId, root, menu.menu.name);
        for (const MenuFunctionNode& f : menu.functions)
            deliverNode(f.functionId, menuTree, f.name);
    }
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("mainmenu"), 130, 2, [] { return QList<TableDef>{}; },
                                       seedMainMenu});

} // namespace
