#pragma once
// The data side of the four small code trees other records point to:
// departments (TfrmDept), regions (TfrmCityEx) and the stock-in and stock-out
// types (TfrmInType, TfrmOutType). Their table bindings, the refusal to delete
// a node whose subtree is in use, the department's warehouse and the region's
// salesperson. Refusals are told through ShowMsgBox; failing statements pass
// on (SqlError) unless noted.

#include "CodeColumns.h"
#include "TreeTable.h"

#include <QString>
#include <QStringList>

enum class CodeTree { Dept, City, InType, OutType };

// The tree's table under its rules: the program's department and region
// rules, the fixed "1111"/"111" of the type trees. A changed department or
// region code follows into the columns that store it; a type's code changes
// only through the renumbering, which carries it into every table.
TreeTable CodeTreeTable(CodeTree kind);

// The columns a node's code may not be held by when it is deleted: the users'
// departments, the partners' regions, the stock-in or stock-out bill headers.
CodeColumns CodeTreeUsers(CodeTree kind);

// True (told) when a code of the subtree of treeId is held by one of the
// kind's users, so the subtree may not go. The root is left to the tree
// base's own refusal. A failing look-up counts as a use.
bool CodeTreeDeleteRefused(CodeTree kind, const TreeTable& tree, const QString& code, const QString& treeId);

// The type trees have two levels below the root: a node whose TreeID has
// three characters (or more) takes no children.
bool StockTypeLevelFull(const QString& treeId);

// The department's warehouse and its name; empty when none.
struct DeptWarehouse {
    QString locateId;
    QString name;
};
DeptWarehouse DeptWarehouseOf(const QString& deptId);

// The PersonnelID of the first staff member with this name (trimmed); "000"
// when the name is empty or no staff member has it.
QString SalerIdOfName(const QString& name);
// The name of the staff member with this code; empty when there is none.
QString SalerNameOfId(const QString& personnelId);
