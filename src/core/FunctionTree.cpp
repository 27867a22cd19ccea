/*
 * Reads and edits the tree stored in FunctionEx, where a node's place is its TreeID: a child's
 * code is its parent's code plus one more level, sized by TreeRule. Subtrees are therefore found
 * by prefix, and sorting by TreeID puts parents before their children. The changing functions
 * first check for an administrator, then work inside a DbTransaction and report success only from
 * its commit. SqlError, thrown by the SQL services or by nextChild, takes them out before that
 * commit.
 */
#include "FunctionTree.h"

#include "TreeCodes.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlServices.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("FunctionEx");

int levelOf(const QString& treeId)
{
    // The root is level 0 and each further code group adds one: "101" has the groups 1 and 2, so
    // it is level 1.
    return treeId == QLatin1String("1") ? 0 : LevelOfCode(treeId, FunctionTree::TreeRule) - 1;
}

// The tree code of the parent: the code without its last level.
QString parentTreeId(const QString& treeId)
{
    // For "10203" the level is 3, so the first two widths, 1 + 2, are kept and the parent is
    // "102". The root "1" gives an empty string.
    const int digits = LevelOfCode(treeId, FunctionTree::TreeRule);
    int length = 0;
    for (int i = 0; i < digits - 1 && i < FunctionTree::TreeRule.size(); ++i)
        length += FunctionTree::TreeRule[i].digitValue();
    return treeId.left(length);
}

bool refuseUnlessAdministrator(const QString& message)
{
    // True means refused and already told, so callers return at once.
    if (FunctionTree::IsAdministrator())
        return false;
    ShowMsgBox(message, MB_OK | MB_ICONWARNING);
    return true;
}

QString editStamp()
{
    return QDateTime::currentDateTime().toString(Formats::DateTime);
}

QString nextChild(const QString& parent)
{
    const QString id = NextChildTreeID(parent, FunctionTree::TreeRule, kTable);
    // An empty code means no deeper level is left. Throwing sends this down the same path as a
    // failed statement, so nothing is stored under an empty tree code.
    if (id.isEmpty())
        throw SqlError(QStringLiteral("功能树编码已到最末级: %1").arg(parent), QString());
    return id;
}

} // namespace

namespace FunctionTree {

bool IsAdministrator()
{
    const QString id = gLogin.CurrentUserId.trimmed();
    return id == QLatin1String("SysAdmin") || id == QLatin1String("000");
}

QList<FunctionNode> Nodes()
{
    QList<FunctionNode> nodes;
    QSqlQuery q = NewQuery();
    // A failed query also gives an empty list, so callers cannot tell it from an empty table.
    if (!OpenQuerySQL(q, QStringLiteral("SELECT FunctionID, TreeID, Name, Des FROM FunctionEx ORDER BY TreeID")))
        return nodes;
    while (q.next()) {
        FunctionNode n{FieldText(q, 0).trimmed(), FieldText(q, 1).trimmed(), FieldText(q, 2).trimmed(),
                       FieldText(q, 3)};
        n.Level = levelOf(n.TreeID);
        nodes << n;
    }
    return nodes;
}

bool ReadNode(const QString& functionId, FunctionNode& node)
{
    QStringList v;
    if (!ReadRecordFields(kTable, QStringLiteral("FunctionID"), functionId.trimmed(),
                          {QStringLiteral("FunctionID"), QStringLiteral("TreeID"), QStringLiteral("Name"),
                           QStringLiteral("Des")},
                          v))
        return false;
    node = FunctionNode{v[0].trimmed(), v[1].trimmed(), v[2].trimmed(), v[3]};
    node.Level = levelOf(node.TreeID);
    return true;
}

QString ProposedChildCode(const QString& parentTreeId)
{
    try {
        // Only a suggestion: nothing is reserved, and SaveNode works out the tree code again when
        // it stores the node. An error becomes an empty string.
        return NextChildTreeID(parentTreeId, TreeRule, kTable);
    } catch (const SqlError&) {
        return QString();
    }
}

bool SaveNode(FunctionNode& node, bool isNew, const QString& parentTreeId, const QString& oldFunctionId)
{
    if (refuseUnlessAdministrator(QStringLiteral("你无权修改系统的功能,不能存盘!")))
        return false;
    const QString id = node.FunctionID.trimmed();
    const QString name = node.Name.trimmed();
    QString refusal;
    FunctionNode old;
    // Stays false when the node to edit no longer exists; then nothing is written below and the
    // save ends with the failure message.
    const bool haveOld = !isNew && ReadNode(oldFunctionId, old);
    // The first matching rule decides the message, so the root's fixed number is checked before
    // the general rules for number and name.
    if (haveOld && old.TreeID == QLatin1String("1") && id != old.FunctionID)
        refusal = QStringLiteral("根节点编号不能修改!");
    else if (id.isEmpty())
        refusal = QStringLiteral("编号不能为空!");
    else if (name.isEmpty())
        refusal = QStringLiteral("名称不能为空!");
    else if (name.contains(QLatin1Char('(')) || name.contains(QLatin1Char(')')))
        refusal = QStringLiteral("名称中不能含有小括号(),可使用中括号[]");
    // Rights are read as names split at "," and ";": such a name would grant several.
    else if (name.contains(QLatin1Char(',')) || name.contains(QLatin1Char(';')))
        refusal = QStringLiteral("名称中不能含有逗号(,)或分号(;)");
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, MB_OK | MB_ICONWARNING);
        return false;
    }

    bool saved = false;
    {
        // This block ends the transaction before the failure message further down waits for the
        // user.
        DbTransaction tx;
        try {
            // An edited node that keeps its number would find itself here, so only new or changed
            // numbers are looked up.
            const bool codeTaken = (isNew || id != oldFunctionId.trimmed())
                                   && KeyValueExists(kTable, QStringLiteral("FunctionID"), id);
            if (codeTaken) {
                ShowMsgBox(QStringLiteral("此科目代码已经存在，请重新输入！"), MB_OK | MB_ICONWARNING);
            } else if (isNew || haveOld) {
                WriteSysEventLog(QStringLiteral("功能维护"), QStringLiteral("功能维护"), id, name);
                if (isNew) {
                    // Taken from the table at this moment, not from the caller's node, because
                    // another child may have been added since a code was proposed.
                    node.TreeID = nextChild(parentTreeId.trimmed());
                    ExecuteSQL(QStringLiteral("INSERT INTO FunctionEx (FunctionID, TreeID, Name, Des, EditDate)"
                                              " VALUES (?, ?, ?, ?, ?)"),
                               {id, node.TreeID, name, node.Des, editStamp()});
                } else {
                    // Editing never moves a node: the stored tree code overrides whatever the
                    // caller passed. The WHERE uses the old number, since id may be its
                    // replacement.
                    node.TreeID = old.TreeID;
                    ExecuteSQL(QStringLiteral("UPDATE FunctionEx SET FunctionID = ?, Name = ?, Des = ?, EditDate = ?"
                                              " WHERE FunctionID = ?"),
                               {id, name, node.Des, editStamp(), old.FunctionID});
                }
                saved = tx.commit();
            }
        } catch (const SqlError&) {
            saved = false;
        }
    }
    if (!saved)
        ShowMsgBox(QStringLiteral("数据保存失败!"), MB_OK | MB_ICONERROR);
    // These are filled in after a failed write too, so only the return value tells whether the row
    // was stored.
    node.FunctionID = id;
    node.Name = name;
    node.Level = levelOf(node.TreeID);
    return saved;
}

bool DeleteSubtree(const QString& treeId)
{
    if (refuseUnlessAdministrator(QStringLiteral("你无权删除系统功能,不能存盘,只有系统管理员才有此权限!")))
        return false;
    const QString t = treeId.trimmed();
    if (t.isEmpty())
        return false;
    if (t == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("这是根节点，不能删除，只能修改!"), MB_OK | MB_ICONWARNING);
        return false;
    }
    DbTransaction tx;
    try {
        // The name is looked up before the delete, while the row still exists, so the log can show
        // what was removed.
        WriteSysEventLog(QStringLiteral("功能维护"), QStringLiteral("删除"), t,
                         LookupFieldValue(kTable, QStringLiteral("TreeID"), t, QStringLiteral("Name")));
        // Every descendant's code begins with this one, so a single prefix match takes the node
        // and all levels below it.
        ExecuteSQL(QStringLiteral("DELETE FROM FunctionEx WHERE ") + LikeSql(QStringLiteral("TreeID")),
                   {LikePrefixPattern(t)});
    } catch (const SqlError&) {
        return false;
    }
    return tx.commit();
}

bool PasteSubtree(const QString& sourceTreeId, const QString& targetTreeId, bool isCopy)
{
    if (refuseUnlessAdministrator(QStringLiteral("你无此修改的权限,不能复制或剪切数据!")))
        return false;
    const QString source = sourceTreeId.trimmed();
    const QString target = targetTreeId.trimmed();
    // These cases are refused without a message; the root can be neither copied nor moved.
    if (source.isEmpty() || target.isEmpty() || source == target || source == QLatin1String("1"))
        return false;
    // A subtree cannot move below itself.
    if (!isCopy && target.startsWith(source))
        return false;

    // The rows are collected before anything is written. A copy may be pasted inside its own
    // source, and reading while inserting could pick up the fresh copies.
    QList<FunctionNode> rows;
    for (const FunctionNode& n : Nodes())
        if (n.TreeID.startsWith(source))
            rows << n;
    DbTransaction tx;
    try {
        QHash<QString, QString> moved; // old tree code -> new tree code
        for (const FunctionNode& n : rows) {
            // Parents come first in the list, so a child finds its parent's new code in the map.
            // If "102" became "10305", then "10201" is placed under "10305". The source itself
            // goes directly under the target.
            const QString newParent = n.TreeID == source ? target : moved.value(parentTreeId(n.TreeID), target);
            // Asked anew for each row, after the previous one has been written, so that siblings
            // get different codes.
            const QString newTreeId = nextChild(newParent);
            moved.insert(n.TreeID, newTreeId);
            // A copy needs a number of its own because the original keeps its one; the new tree
            // code serves as both. A move changes only TreeID and finds the row by its unchanged
            // FunctionID.
            if (isCopy)
                ExecuteSQL(QStringLiteral("INSERT INTO FunctionEx (FunctionID, TreeID, Name, Des, EditDate)"
                                          " VALUES (?, ?, ?, ?, ?)"),
                           {newTreeId, newTreeId, n.Name, n.Des, editStamp()});
            else
                ExecuteSQL(QStringLiteral("UPDATE FunctionEx SET TreeID = ? WHERE FunctionID = ?"),
                           {newTreeId, n.FunctionID});
        }
    } catch (const SqlError&) {
        return false;
    }
    return tx.commit();
}

} // namespace FunctionTree
