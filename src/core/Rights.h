#pragma once
// Rights on functions (windows), tool buttons and warehouses.
//
// A user's rights on a function are the grant rows of the function's tree
// node, written for the user or for one of the user's groups (group code +
// "g"). The rights string is "-1" followed by ";" + GrantCtrl for each row;
// "-1" alone means no access. A button passes only when its trimmed caption is
// one of the string's tokens (split at "," and ";", trimmed): never by a part
// of a longer name, so holding "批量修改" does not grant "修改".
// Super users (gLogin.IsSuperUser) pass every check without a query.

#include <QSet>
#include <QString>
#include <QStringList>

// Grant owners of a user's groups: "001;003;" gives 001g and 003g, in order.
QStringList UserGroupGrantIds(const QString& usrGroupIds);

// The rights string of a user on the function with FunctionEx.FunctionID =
// functionId. A failing statement passes on (SqlError).
QString GetUserRights(const QString& userId, const QString& functionId);
// May the current user open the function? rights receives the rights string
// (empty for a super user). A refusal is shown, naming the function.
bool CheckFunctionRight(const QString& functionId, QString& rights);
// The same test with the short refusal and no rights string.
bool CheckFunctionAccess(const QString& functionId);

// The granted names of a rights string, "-1" left out.
QSet<QString> RightsTokens(const QString& rightsText);
// Whether a button with this built-in caption may be pressed.
bool HasButtonRight(const QString& rightsText, const QString& caption);
// As HasButtonRight; a refusal shows "你无此按钮的权限!".
bool CheckButtonRight(const QString& rightsText, const QString& caption);

// Adds a button node under the function's node unless a node of that caption
// already sits in its subtree. Nothing happens when the function is unknown.
// A failing statement is shown and passes on.
void RegisterFunctionButton(const QString& functionId, const QString& buttonName);
// Delivers a node of the function tree (menu group or window) unless a node
// with that FunctionID exists. For the schema's seed and later modules.
void EnsureFunctionNode(const QString& functionId, const QString& treeId, const QString& name);
// Delivers the node of functionId as the next free child of parentTreeId
// unless it exists; its tree code either way (empty without a parent).
QString DeliverFunctionNode(const QString& functionId, const QString& name, const QString& parentTreeId);

// Replaces the target user's own grant rows by a copy of the source user's,
// in one transaction. False (and nothing changed) when it failed.
bool CopyUserRights(const QString& fromUserId, const QString& toUserId);
