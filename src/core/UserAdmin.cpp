/*
 * Reads, checks and stores users, user groups and their warehouse grants. Windows work with shown
 * names while the tables hold codes, so reading turns codes into names and saving resolves the
 * names back before anything is written. A user's groups are one text of codes, each followed by a
 * semicolon, which Users, ReadUser, SaveUser and DeleteGroup must all treat alike. Changes that
 * touch several rows run inside a DbTransaction and count only once its commit succeeds. Refusals
 * of input are told to the user here, and the caller receives just the result.
 */
#include "UserAdmin.h"

#include "BillNumbering.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Money.h"
#include "MsgBox.h"
#include "Passwords.h"
#include "Rights.h"
#include "SqlServices.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// The category under which this code's entries appear in the event log.
const QString kKind = QStringLiteral("用户管理");

// A query that fails to open gives the same empty list as one without rows, so callers cannot tell
// the two apart.
QStringList firstColumn(const QString& sql, const SqlParams& params)
{
    QStringList values;
    QSqlQuery q = NewQuery();
    if (OpenQuerySQL(q, sql, params))
        while (q.next())
            values << FieldText(q, 0).trimmed();
    return values;
}

// The code of the row whose name column holds name; empty when none.
QString codeOfName(const QString& table, const QString& nameField, const QString& name, const QString& keyField)
{
    return LookupFieldValue(table, nameField, name.trimmed(), keyField).trimmed();
}

// Resolves a shown name to its code; an unknown non-empty name is refused.
bool resolveName(const QString& table, const QString& nameField, const QString& keyField, const QString& name,
                 const QString& what, QString& code)
{
    // A blank name succeeds with an empty code, so the caller decides what blank means: SaveUser
    // puts department "1" in its place but leaves a warehouse empty.
    code.clear();
    if (name.trimmed().isEmpty())
        return true;
    code = codeOfName(table, nameField, name, keyField);
    if (!code.isEmpty())
        return true;
    ShowMsgBox(QStringLiteral("%1“%2”不存在,请重新选择!").arg(what, name.trimmed()), MB_OK | MB_ICONWARNING);
    return false;
}

// Replaces a user's whole list by deleting and inserting, so locateIds must hold the complete new
// set and not just the additions. An empty list removes the grants. The table and column names are
// built into the text because a placeholder can carry only values.
bool replaceLocateRows(const QString& table, const QString& userField, const QString& locateField,
                       const QString& userCode, const QStringList& locateIds)
{
    DbTransaction tx;
    if (!tx.started())
        return false;
    try {
        // Rows with an empty or NULL warehouse are left in place; COALESCE is needed because NULL
        // <> '' is not true in SQL.
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND COALESCE(%3, '') <> ''")
                       .arg(table, userField, locateField),
                   {userCode});
        for (const QString& id : locateIds)
            ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, userField, locateField),
                       {userCode, id.trimmed()});
    } catch (const SqlError&) {
        // Leaves without a commit, so the old list is not exchanged for a partly written one.
        return false;
    }
    return tx.commit();
}

} // namespace



namespace UserAdmin {

// validDeptOnly switches the join: INNER drops users whose department does not exist, LEFT keeps
// them with an empty department name. The viewing warehouse shown is the granted one with the
// lowest code, even if the user has several.
QList<UserListRow> Users(const QString& groupCode, bool validDeptOnly)
{
    QString sql = QStringLiteral(
        "SELECT Usr.UsrID, Usr.UsrNM, Dept.DeptNM,"
        " (SELECT Name FROM Locate WHERE Locate.LocateID = Usr.LocateIDEdit) AS LocateNMEdit,"
        " (SELECT Locate.Name FROM LocateGrant, Locate WHERE Locate.LocateID = LocateGrant.LocateIDView"
        " AND LocateGrant.UsrID = Usr.UsrID ORDER BY Locate.LocateID LIMIT 1) AS LocateNMView,"
        " Usr.Discount FROM Usr %1 JOIN Dept ON Usr.DeptID = Dept.DeptID")
                      .arg(validDeptOnly ? QStringLiteral("INNER") : QStringLiteral("LEFT"));
    SqlParams params;
    if (!groupCode.trimmed().isEmpty()) {
        // Whole codes only: "01" must not find the members of "001".
        sql += QStringLiteral(" WHERE ") + LikeSql(QStringLiteral("(';' || COALESCE(Usr.UsrGroupIDs, '') || ';')"));
        // The chopped character is the wildcard that ends the prefix pattern, so "01" becomes
        // "%;01;%". The column is wrapped in semicolons as well, so that the first code in the
        // list has one before it: "01;02;" is searched as ";01;02;;" and matches, ";001;;" does
        // not.
        params << QStringLiteral("%;") + LikePrefixPattern(groupCode.trimmed()).chopped(1) + QStringLiteral(";%");
    }
    sql += QStringLiteral(" ORDER BY Usr.UsrID");
    QList<UserListRow> rows;
    QSqlQuery q = NewQuery();
    // A failed query shows as an empty list.
    if (!OpenQuerySQL(q, sql, params))
        return rows;
    while (q.next()) {
        UserListRow r;
        r.UsrID = FieldText(q, 0).trimmed();
        r.UsrNM = FieldText(q, 1).trimmed();
        r.DeptNM = FieldText(q, 2).trimmed();
        r.LocateNMEdit = FieldText(q, 3).trimmed();
        r.LocateNMView = FieldText(q, 4).trimmed();
        r.Discount = FieldText(q, 5).trimmed();
        rows << r;
    }
    return rows;
}

QList<GroupRow> Groups()
{
    QList<GroupRow> rows;
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, QStringLiteral("SELECT UsrGroupID, Name, Des FROM UsrGroup ORDER BY UsrGroupID")))
        return rows;
    while (q.next())
        rows << GroupRow{FieldText(q, 0).trimmed(), FieldText(q, 1), FieldText(q, 2)};
    return rows;
}

QString NextUserCode()
{
    return GetNextCode(QStringLiteral("Usr"), QStringLiteral("UsrID"), QString(), 3);
}

QString NextGroupCode()
{
    return GetNextCode(QStringLiteral("UsrGroup"), QStringLiteral("UsrGroupID"), QString(), 3);
}

// Fills the record with names in place of codes, ready for SaveUser to resolve again. When the row
// cannot be read, user is left untouched. The indexes of v follow the field list passed to
// ReadRecordFields.
bool ReadUser(const QString& code, UserRecord& user)
{
    QStringList v;
    if (!ReadRecordFields(QStringLiteral("Usr"), QStringLiteral("UsrID"), code,
                          {QStringLiteral("UsrID"), QStringLiteral("UsrNM"), QStringLiteral("DeptID"),
                           QStringLiteral("UsrGroupIDs"), QStringLiteral("LocateIDEdit"),
                           QStringLiteral("LocateIDView"), QStringLiteral("Discount")},
                          v))
        return false;
    // Starts from a fresh record so that names which are not looked up below stay empty instead of
    // keeping an earlier user's.
    user = UserRecord();
    user.UsrID = v[0].trimmed();
    user.UsrNM = v[1];
    if (!v[2].trimmed().isEmpty())
        user.DeptName = LookupFieldValue(QStringLiteral("Dept"), QStringLiteral("DeptID"), v[2].trimmed(),
                                         QStringLiteral("DeptNM")).trimmed();
    // "001;002;" splits into three parts, the last one empty and skipped. A code without a group
    // name is dropped too, and since SaveUser rebuilds the list from GroupNames, the next save
    // removes it from the row.
    for (const QString& part : v[3].split(QLatin1Char(';'))) {
        const QString g = part.trimmed();
        if (g.isEmpty())
            continue;
        const QString name = GroupName(g);
        if (!name.isEmpty())
            user.GroupNames << name;
    }
    if (!v[4].trimmed().isEmpty())
        user.LocateEditName = LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), v[4].trimmed(),
                                               QStringLiteral("Name")).trimmed();
    if (!v[5].trimmed().isEmpty())
        user.LocateViewName = LookupFieldValue(QStringLiteral("Locate"), QStringLiteral("LocateID"), v[5].trimmed(),
                                               QStringLiteral("Name")).trimmed();
    user.Discount = v[6].trimmed();
    return true;
}

bool ReadGroup(const QString& code, GroupRow& group)
{
    QStringList v;
    if (!ReadRecordFields(QStringLiteral("UsrGroup"), QStringLiteral("UsrGroupID"), code,
                          {QStringLiteral("UsrGroupID"), QStringLiteral("Name"), QStringLiteral("Des")}, v))
        return false;
    group = GroupRow{v[0].trimmed(), v[1], v[2]};
    return true;
}

// A superuser may change any password, others just their own. The test for a non-empty login keeps
// a blank target from matching when nobody is logged in.
bool CanChangePassword(const QString& targetUserId)
{
    return gLogin.IsSuperUser
           || (!gLogin.CurrentUserId.trimmed().isEmpty() && targetUserId.trimmed() == gLogin.CurrentUserId.trimmed());
}

// Runs every check and name lookup before the transaction opens, so no message box waits on the
// user while it is held. Refused covers invalid input as well as a failed write or commit; Gone
// means the user being edited no longer exists.
AdminSave SaveUser(const UserRecord& user, bool isNew)
{
    const QString code = user.UsrID.trimmed();
    if (user.UsrNM.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("姓名不能为空，请重新输入!"), MB_OK | MB_ICONWARNING);
        return AdminSave::Refused;
    }
    // The password fields are ignored unless the change is flagged, so an ordinary edit needs no
    // password right.
    if (user.PasswordChanged) {
        if (!CanChangePassword(code)) {
            ShowMsgBox(QStringLiteral("你无权修改他人的口令!"), MB_OK | MB_ICONWARNING);
            return AdminSave::Refused;
        }
        if (user.Password.trimmed() != user.PasswordCheck.trimmed()) {
            ShowMsgBox(QStringLiteral("口令和核对口令不相符，请重新输入!"), MB_OK | MB_ICONWARNING);
            return AdminSave::Refused;
        }
    }
    // Blank stays without a value and is stored as NULL, which differs from a written 0. Both 0
    // and 100 are accepted.
    std::optional<Money> discount;
    if (!user.Discount.trimmed().isEmpty()) {
        discount = Money::parse(user.Discount.trimmed());
        if (!discount || *discount < Money() || *discount > Money::fromInt(100)) {
            ShowMsgBox(QStringLiteral("可用折扣须为0到100之间的数字!"), MB_OK | MB_ICONWARNING);
            return AdminSave::Refused;
        }
    }
    QString deptId, locateEdit, locateView;
    if (!resolveName(QStringLiteral("Dept"), QStringLiteral("DeptNM"), QStringLiteral("DeptID"), user.DeptName,
                     QStringLiteral("部门"), deptId)
        || !resolveName(QStringLiteral("Locate"), QStringLiteral("Name"), QStringLiteral("LocateID"),
                        user.LocateEditName, QStringLiteral("仓库"), locateEdit)
        || !resolveName(QStringLiteral("Locate"), QStringLiteral("Name"), QStringLiteral("LocateID"),
                        user.LocateViewName, QStringLiteral("仓库"), locateView))
        return AdminSave::Refused;
    // A user saved without a department is placed in department "1".
    if (deptId.isEmpty())
        deptId = QStringLiteral("1");
    // Builds the stored form, such as "001;003;". One unknown group refuses the whole save; blank
    // names are skipped.
    QString groupIds;
    for (const QString& name : user.GroupNames) {
        QString g;
        if (!resolveName(QStringLiteral("UsrGroup"), QStringLiteral("Name"), QStringLiteral("UsrGroupID"), name,
                         QStringLiteral("用户组"), g))
            return AdminSave::Refused;
        if (!g.isEmpty())
            groupIds += g + QLatin1Char(';');
    }
    // An UPDATE that matches no row raises no error in SQL, so without this test editing a deleted
    // user would look like a success.
    if (!isNew && !KeyValueExists(QStringLiteral("Usr"), QStringLiteral("UsrID"), code))
        return AdminSave::Gone;

    DbTransaction tx;
    if (!tx.started())
        return AdminSave::Refused;
    try {
        // Written inside the transaction, together with the change it describes.
        WriteSysEventLog(kKind, QStringLiteral("用户修改"), code, user.UsrNM);
        // The order must match the columns of both statements below. The code is appended last,
        // where it fills the final INSERT column or the WHERE of the UPDATE. TransferLocateID is
        // cleared on every save.
        const SqlParams values{user.UsrNM, deptId, locateEdit, locateView, QStringLiteral(""), groupIds,
                               discount ? discount->toVariant() : QVariant()};
        if (isNew)
            ExecuteSQL(QStringLiteral("INSERT INTO Usr (UsrNM, DeptID, LocateIDEdit, LocateIDView, TransferLocateID,"
                                      " UsrGroupIDs, Discount, UsrID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       values + SqlParams{code});
        else
            ExecuteSQL(QStringLiteral("UPDATE Usr SET UsrNM = ?, DeptID = ?, LocateIDEdit = ?, LocateIDView = ?,"
                                      " TransferLocateID = ?, UsrGroupIDs = ?, Discount = ? WHERE UsrID = ?"),
                       values + SqlParams{code});
        // Comes after the row is written, because a new user has no row to hold a password before
        // the INSERT.
        if (user.PasswordChanged)
            SetUserPassword(code, user.Password);
    } catch (const SqlError&) {
        return AdminSave::Refused;
    }
    return tx.commit() ? AdminSave::Saved : AdminSave::Refused;
}

// A blank name is allowed once the user confirms it, unlike in SaveUser. A single statement does
// the write, so no explicit transaction is opened.
AdminSave SaveGroup(const GroupRow& group, bool isNew)
{
    const QString code = group.UsrGroupID.trimmed();
    if (group.Name.trimmed().isEmpty()
        && ShowMsgBox(QStringLiteral("名称为空，确认存盘吗?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return AdminSave::Refused;
    if (!isNew && !KeyValueExists(QStringLiteral("UsrGroup"), QStringLiteral("UsrGroupID"), code))
        return AdminSave::Gone;
    try {
        // The code comes last so that the same list serves the INSERT's final column and the
        // UPDATE's WHERE.
        const SqlParams values{group.Name, group.Des, gLogin.CurrentUserName, QDateTime::currentDateTime(), code};
        if (isNew)
            ExecuteSQL(QStringLiteral("INSERT INTO UsrGroup (Name, Des, Operator, EditDate, UsrGroupID)"
                                      " VALUES (?, ?, ?, ?, ?)"),
                       values);
        else
            ExecuteSQL(QStringLiteral("UPDATE UsrGroup SET Name = ?, Des = ?, Operator = ?, EditDate = ?"
                                      " WHERE UsrGroupID = ?"),
                       values);
    } catch (const SqlError&) {
        return AdminSave::Refused;
    }
    return AdminSave::Saved;
}

// Removes the user together with the function rights and both warehouse lists, so that a later
// user given the same code does not inherit them. The built-in user is refused with a message.
bool DeleteUser(const QString& code)
{
    if (code.trimmed() == BuiltInCode) {
        ShowMsgBox(QStringLiteral("此记录是系统默认记录,不能删除,只能修改!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Read before the row is deleted, since the log entry below still needs the name.
    const QString name = UserName(code);
    DbTransaction tx;
    if (!tx.started())
        return false;
    try {
        DeleteByKey(QStringLiteral("Usr"), QStringLiteral("UsrID"), code);
        DeleteByKey(QStringLiteral("GrantFunc"), QStringLiteral("UsrID"), code);
        DeleteByKey(QStringLiteral("LocateSet"), QStringLiteral("UserID"), code);
        DeleteByKey(QStringLiteral("LocateGrant"), QStringLiteral("UsrID"), code);
        WriteSysEventLog(kKind, QStringLiteral("删除"), code, name);
    } catch (const SqlError&) {
        return false;
    }
    return tx.commit();
}

// Deletes the group and its rights, then takes its code out of every user's group list, all under
// one commit. Users themselves stay.
bool DeleteGroup(const QString& code)
{
    const QString g = code.trimmed();
    if (g == BuiltInCode) {
        ShowMsgBox(QStringLiteral("此记录是系统默认记录,不能删除,只能修改!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    DbTransaction tx;
    if (!tx.started())
        return false;
    try {
        DeleteByKey(QStringLiteral("UsrGroup"), QStringLiteral("UsrGroupID"), g);
        // Group rights share GrantFunc with user rights and are told apart by a trailing g: group
        // 003 is stored as "003g".
        DeleteByKey(QStringLiteral("GrantFunc"), QStringLiteral("UsrID"), g + QLatin1Char('g'));
        QSqlQuery q = NewQuery();
        // The pattern finds the code anywhere in the text, so 003 also brings up a user of group
        // 1003; the exact comparison below decides. A failed query is thrown as SqlError so that
        // it ends in the catch without a commit, instead of passing for a group without members.
        if (!OpenQuerySQL(q, QStringLiteral("SELECT UsrID, UsrGroupIDs FROM Usr WHERE ") + LikeSql(QStringLiteral("UsrGroupIDs")),
                          {QStringLiteral("%") + LikePrefixPattern(g)}))
            throw SqlError(QStringLiteral("用户组查询失败"), QString());
        // The new lists are collected first, so that no UPDATE of Usr runs while the query is
        // still reading that table.
        QList<QPair<QString, QString>> changes;
        while (q.next()) {
            QStringList kept;
            for (const QString& part : FieldText(q, 1).split(QLatin1Char(';'))) {
                const QString c = part.trimmed();
                // Taking 003 out of "001;003;005;" leaves "001;005;", with the closing semicolon
                // each code needs.
                if (!c.isEmpty() && c != g)
                    kept << c + QLatin1Char(';');
            }
            changes << qMakePair(FieldText(q, 0), kept.join(QString()));
        }
        for (const auto& [usr, groups] : changes)
            ExecuteSQL(QStringLiteral("UPDATE Usr SET UsrGroupIDs = ? WHERE UsrID = ?"), {groups, usr});
    } catch (const SqlError&) {
        return false;
    }
    return tx.commit();
}

bool MayGrant(const QString& userCode)
{
    if (userCode.trimmed() != BuiltInCode)
        return true;
    ShowMsgBox(QStringLiteral("系统管理员自动拥有全部权限,不必进行授权!"), MB_OK | MB_ICONINFORMATION);
    return false;
}

QStringList CopySourceNames(const QString& targetCode)
{
    return firstColumn(QStringLiteral("SELECT UsrNM FROM Usr WHERE UsrID <> ? AND UsrID <> ? ORDER BY UsrID"),
                       {BuiltInCode, targetCode.trimmed()});
}

// False covers a refusal, a cancelled question and a failed copy alike. True is returned after the
// success message has been shown.
bool CopyRightsFrom(const QString& targetCode, const QString& sourceName)
{
    const QString target = targetCode.trimmed();
    if (!MayGrant(target) || target.isEmpty())
        return false;
    const QString source = sourceName.trimmed().isEmpty() ? QString() : UserIdByName(sourceName);
    // Logged before the source is checked and the question asked, so an attempt that is refused or
    // cancelled below leaves an entry too.
    WriteSysEventLog(kKind, QStringLiteral("复制用户权限"), QStringLiteral("从") + source,
                     QStringLiteral("到") + target);
    // An unknown name resolves to an empty code and ends here without a message, as do the
    // built-in user and copying a user onto itself.
    if (source.isEmpty() || source == BuiltInCode || source == target)
        return false;
    // No, Cancel and closing the box all count as a refusal.
    if (ShowMsgBox(QStringLiteral("确定复制") + sourceName.trimmed() + QStringLiteral("的权限给选定的操作员吗？"),
                   MB_YESNOCANCEL | MB_ICONQUESTION)
        != IDYES)
        return false;
    if (!CopyUserRights(source, target)) {
        ShowMsgBox(QStringLiteral("复制权限失败!"), MB_OK | MB_ICONERROR);
        return false;
    }
    ShowMsgBox(QStringLiteral("复制权限成功!"), MB_OK | MB_ICONINFORMATION);
    return true;
}

QString UserName(const QString& code)
{
    return LookupFieldValue(QStringLiteral("Usr"), QStringLiteral("UsrID"), code.trimmed(), QStringLiteral("UsrNM"))
        .trimmed();
}

QString UserIdByName(const QString& name)
{
    return codeOfName(QStringLiteral("Usr"), QStringLiteral("UsrNM"), name, QStringLiteral("UsrID"));
}

QString GroupName(const QString& code)
{
    return LookupFieldValue(QStringLiteral("UsrGroup"), QStringLiteral("UsrGroupID"), code.trimmed(),
                            QStringLiteral("Name"))
        .trimmed();
}

QList<LocateChoice> Locates()
{
    return LoadLocates();
}

// Operating and viewing are separate grants: this list comes from LocateSet, the one in
// ViewLocates from LocateGrant, and the key columns are named differently.
QStringList OperateLocates(const QString& userCode)
{
    return firstColumn(QStringLiteral("SELECT Locateid FROM LocateSet WHERE UserID = ?"), {userCode.trimmed()});
}

QStringList ViewLocates(const QString& userCode)
{
    return firstColumn(QStringLiteral("SELECT LocateIDView FROM LocateGrant WHERE UsrID = ?"), {userCode.trimmed()});
}

bool SaveOperateLocates(const QString& userCode, const QStringList& locateIds)
{
    return replaceLocateRows(QStringLiteral("LocateSet"), QStringLiteral("UserID"), QStringLiteral("Locateid"),
                             userCode.trimmed(), locateIds);
}

// The outer transaction joins the log entry to the new list. replaceLocateRows opens its own
// DbTransaction within it, so its success is not final until the commit at the end here.
bool SaveViewLocates(const QString& userCode, const QStringList& locateIds)
{
    const QString code = userCode.trimmed();
    DbTransaction tx;
    if (!tx.started())
        return false;
    try {
        WriteSysEventLog(kKind, QStringLiteral("查看仓库授权"), code, UserName(code));
    } catch (const SqlError&) {
        return false;
    }
    if (!replaceLocateRows(QStringLiteral("LocateGrant"), QStringLiteral("UsrID"), QStringLiteral("LocateIDView"),
                           code, locateIds))
        return false;
    return tx.commit();
}

// The two paths answer the same question but differ on errors: SQLHasRows gives a plain yes or no,
// while whatever ReadPrepared throws is passed on to the caller.
bool MayOperateLocate(const QString& userCode, const QString& locateId, bool swallowFailure)
{
    const QString sql = QStringLiteral("SELECT LocateID FROM LocateSet WHERE UserID = ? AND LocateID = ?");
    const SqlParams params{userCode.trimmed(), locateId.trimmed()};
    if (swallowFailure)
        return SQLHasRows(sql, params);
    bool found = false;
    // Having one row is enough; its content is not read.
    ReadPrepared(sql, params, [&](QSqlQuery& q) { found = q.next(); });
    return found;
}

// Sets the session's warehouse back to the one stored for the logged-in user, or to "1" when none
// is stored.
void RestoreHomeLocate()
{
    const QString home = LookupFieldValue(QStringLiteral("Usr"), QStringLiteral("UsrID"), gLogin.CurrentUserId,
                                          QStringLiteral("LocateIDEdit"))
                             .trimmed();
    gLogin.HomeLocateId = home.isEmpty() ? QStringLiteral("1") : home;
}

} // namespace UserAdmin
