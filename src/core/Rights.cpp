/*
 * Decides what a user may do by reading grant rows, and maintains the function tree those grants
 * point to. A check goes from the user and his groups to one rights string, which is then split
 * into tokens to test single buttons; super users skip both stages. The tree side looks up a node,
 * asks for the next free child code and inserts a row only where none exists. The current login
 * comes from the shared gLogin, so it has to be filled before a check is made.
 */
#include "Rights.h"

#include "TreeCodes.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SqlServices.h"

#include <QRegularExpression>

namespace {

// Level rule of the function tree: root "1", then two characters per level.
const QString kFunctionTreeRule = QStringLiteral("1222222222");

} // namespace

// The trailing "g" keeps group owners apart from user IDs in the same GrantFunc.UsrID column:
// group 001 is stored as "001g", user 001 as "001". The empty part after a closing semicolon is
// skipped.
QStringList UserGroupGrantIds(const QString& usrGroupIds)
{
    QStringList ids;
    for (const QString& part : usrGroupIds.split(QLatin1Char(';'))) {
        const QString code = part.trimmed();
        if (!code.isEmpty())
            ids << code + QLatin1Char('g');
    }
    return ids;
}

QString GetUserRights(const QString& userId, const QString& functionId)
{
    // User 005 with groups "001;003;" gives the owners 005, 001g and 003g, hence three OR
    // conditions and four bound values.
    QStringList owners{userId};
    owners << UserGroupGrantIds(LookupFieldValue(QStringLiteral("Usr"), QStringLiteral("UsrID"), userId,
                                                 QStringLiteral("UsrGroupIDs")));
    QStringList marks;
    // functionId goes first because its placeholder stands before the owner conditions in the
    // statement; the owners follow in the order of their marks.
    SqlParams params{functionId};
    for (const QString& o : owners) {
        marks << QStringLiteral("GrantFunc.UsrID = ?");
        params << o;
    }
    const QString sql = QStringLiteral("SELECT GrantFunc.GrantCtrl FROM FunctionEx, GrantFunc"
                                       " WHERE FunctionEx.TreeID = GrantFunc.FunctionID"
                                       " AND FunctionEx.FunctionID = ? AND (%1)"
                                       " ORDER BY GrantFunc.GrantFuncID")
                            .arg(marks.join(QStringLiteral(" OR ")));
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, sql, params))
        throw SqlError(QStringLiteral("权限查询失败"), sql, params);
    // A grant row with an empty GrantCtrl still adds a semicolon, so the result is "-1;" and no
    // longer equals "-1": the function may be opened, but no button is granted. Two rows "新增" and
    // "修改,删除" give "-1;新增;修改,删除".
    QString rights = QStringLiteral("-1");
    while (q.next())
        rights += QLatin1Char(';') + FieldText(q, 0).trimmed();
    return rights;
}

namespace {

// Shared by both public checks, which differ only in the refusal text. After a refusal rights
// holds "-1"; an SqlError from the query passes through without a message box from here.
bool checkFunction(const QString& functionId, QString& rights, const QString& refusal)
{
    rights.clear();
    if (gLogin.IsSuperUser)
        return true;
    rights = GetUserRights(gLogin.CurrentUserId, functionId);
    if (rights == QLatin1String("-1")) {
        ShowMsgBox(refusal, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

} // namespace

bool CheckFunctionRight(const QString& functionId, QString& rights)
{
    return checkFunction(functionId, rights,
                         QStringLiteral("对不起,你没有操作本功能的权限!\r\r请在系统设置->功能维护中加入[") + functionId +
                             QStringLiteral("]权限库"));
}

bool CheckFunctionAccess(const QString& functionId)
{
    QString rights;
    return checkFunction(functionId, rights, QStringLiteral("对不起,你没有操作本功能的权限!"));
}

QSet<QString> RightsTokens(const QString& rightsText)
{
    // Static, so the pattern is compiled once and not on every button check.
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QSet<QString> tokens;
    for (const QString& part : rightsText.split(separators)) {
        const QString t = part.trimmed();
        // "-1; 新增,修改" gives the tokens 新增 and 修改; the leading "-1" says nothing about a button and
        // must not become a name.
        if (!t.isEmpty() && t != QLatin1String("-1"))
            tokens.insert(t);
    }
    return tokens;
}

bool HasButtonRight(const QString& rightsText, const QString& caption)
{
    if (gLogin.IsSuperUser)
        return true;
    const QString c = caption.trimmed();
    return !c.isEmpty() && RightsTokens(rightsText).contains(c);
}

bool CheckButtonRight(const QString& rightsText, const QString& caption)
{
    if (HasButtonRight(rightsText, caption))
        return true;
    ShowMsgBox(QStringLiteral("你无此按钮的权限!"), MB_OK | MB_ICONINFORMATION);
    return false;
}

void RegisterFunctionButton(const QString& functionId, const QString& buttonName)
{
    const QString treeId =
        LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"), functionId, QStringLiteral("TreeID"))
            .trimmed();
    if (treeId.isEmpty())
        return;
    // Cut before the search, so the name compared is the one that would be stored. With an
    // overlong caption left uncut, the search would miss the shortened row and each call would add
    // another one.
    const QString name = CutToColumn(QStringLiteral("FunctionEx"), QStringLiteral("Name"), buttonName.trimmed());
    if (SQLHasRows(QStringLiteral("SELECT FunctionID FROM FunctionEx WHERE %1 AND Name = ?")
                       .arg(LikeSql(QStringLiteral("TreeID"))),
                   {LikePrefixPattern(treeId), name}))
        return;
    // The level rule allows one character for the root and two for each of nine further levels, so
    // a code has at most 1 + 9 * 2 = 19 characters.
    const QString code = NextChildTreeID(treeId, kFunctionTreeRule, QStringLiteral("FunctionEx"));
    if (code.isEmpty())
        throw SqlError(QStringLiteral("功能树编码已到最末级: %1").arg(treeId), QString());
    // A button has no function ID of its own, so its tree code serves as both FunctionID and
    // TreeID.
    ExecuteSQL(QStringLiteral("INSERT INTO FunctionEx (FunctionID, TreeID, Name) VALUES (?, ?, ?)"),
               {code, code, name});
}

// Only FunctionID decides whether the node exists; one already there keeps its tree code and name
// even when the arguments differ.
void EnsureFunctionNode(const QString& functionId, const QString& treeId, const QString& name)
{
    InsertIfMissing(QStringLiteral("FunctionEx"), {QStringLiteral("FunctionID")},
                    {{QStringLiteral("FunctionID"), functionId},
                     {QStringLiteral("TreeID"), treeId},
                     {QStringLiteral("Name"), name}});
}

QString DeliverFunctionNode(const QString& functionId, const QString& name, const QString& parentTreeId)
{
    const QString existing = LookupFieldValue(QStringLiteral("FunctionEx"), QStringLiteral("FunctionID"), functionId,
                                              QStringLiteral("TreeID"))
                                 .trimmed();
    if (!existing.isEmpty() || parentTreeId.trimmed().isEmpty())
        return existing;
    const QString treeId = NextChildTreeID(parentTreeId.trimmed(), kFunctionTreeRule, QStringLiteral("FunctionEx"));
    // With no free code left nothing is inserted and the empty code is returned, where
    // RegisterFunctionButton throws instead.
    if (!treeId.isEmpty())
        EnsureFunctionNode(functionId, treeId, name);
    return treeId;
}

bool CopyUserRights(const QString& fromUserId, const QString& toUserId)
{
    DbTransaction tx;
    if (!tx.started())
        return false;
    try {
        // The target's old rows go first, so the result is a replacement and not a mixture of both
        // users' grants. Rows owned by groups are not touched, as their UsrID ends in "g".
        ExecuteSQL(QStringLiteral("DELETE FROM GrantFunc WHERE UsrID = ?"), {toUserId});
        // GrantFuncID is left out so that each copy gets a number of its own; Operator and
        // EditDate are not carried over either.
        ExecuteSQL(QStringLiteral("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl)"
                                  " SELECT ?, FunctionID, GrantFunc, GrantCtrl FROM GrantFunc WHERE UsrID = ?"),
                   {toUserId, fromUserId});
    } catch (const SqlError&) {
        return false;
    }
    return tx.commit();
}
