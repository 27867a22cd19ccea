#pragma once
// The data side of the warehouse and shop tree (TfrmLocate, TfrmLocateShop):
// its table binding, the branch-code checks on confirm, the checks before a
// warehouse goes, the delete with its companion rows and the renumbering.
// Refusals are told through ShowMsgBox; failing statements pass on (SqlError)
// unless noted.

#include "CodeRenumbering.h"
#include "TreeTable.h"

#include <QString>
#include <QStringList>

// Locate keyed by LocateID under the program's warehouse rules, named by column 2.
TreeTable LocateTreeTable();

// Confirm: the branch code CodePre of the warehouse code. With the numbering
// option ISUsedBarCode on an empty one is refused; a non-empty one that
// another warehouse has is refused. Told; the result says which.
enum class CodePreCheck { Ok, Required, Taken };
CodePreCheck CheckCodePre(const QString& code, const QString& codePre);

// The refusal before the warehouses of codes (a subtree) are deleted, empty
// when they may go: the head warehouse "101"; then the bills and stock that
// hold one of them, in that order with their own texts; then any other table
// that stores a warehouse code. A failing look-up counts as a use.
QString LocateDeleteRefusal(const QStringList& codes);
// The shop window's refusal before a used warehouse is renumbered.
QString LocateShopRenumberRefusal(const QString& code);
// True when none of the bills and stock hold the code (the shop window's field lock).
bool LocateFreeOfBills(const QString& code);

// Deletes the subtree of treeId, with the companion CustomerEx rows ("A" +
// code) of every warehouse in it, in one transaction with the event-log row.
bool DeleteLocateSubtree(TreeTable& tree, const QString& treeId, const QString& caption);
