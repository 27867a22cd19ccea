#pragma once
// The function tree (FunctionEx) as its editor changes it, without a window.
// Only the administrators ("SysAdmin" and "000") may save, delete or paste;
// everyone may look, copy and cut.
#include <QList>
#include <QString>

struct FunctionNode {
    QString FunctionID;
    QString TreeID;
    QString Name;
    QString Des;
    int Level = 0; // 0 at the root
};

namespace FunctionTree {

inline const QString TreeRule = QStringLiteral("1222222222");

bool IsAdministrator();

// Every node in tree order.
QList<FunctionNode> Nodes();
bool ReadNode(const QString& functionId, FunctionNode& node);

// The code offered for a new child: its tree code, as button nodes carry.
QString ProposedChildCode(const QString& parentTreeId);

// Saves a new child of parentTreeId (isNew) or the node that was loaded as
// oldFunctionId. Refusals are told; a failure ends with "数据保存失败!".
// On success node.TreeID holds the stored tree code.
bool SaveNode(FunctionNode& node, bool isNew, const QString& parentTreeId, const QString& oldFunctionId);

// Removes the node and its subtree (grant rows stay). The root is kept.
bool DeleteSubtree(const QString& treeId);

// Copies (new codes, name and description kept) or moves (codes kept) the
// subtree of sourceTreeId under targetTreeId, in one transaction.
bool PasteSubtree(const QString& sourceTreeId, const QString& targetTreeId, bool isCopy);

} // namespace FunctionTree
