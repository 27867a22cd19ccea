#pragma once
// Users, user groups and their warehouse scopes, without windows.
//
// "000" is the built-in administrator (user) and the built-in group: neither can
// be deleted, and the administrator is never granted rights (he has them all).
// Passwords are stored hashed; a user changes only his own password unless he
// is a super user.
#include "Locates.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct UserListRow {
    QString UsrID;
    QString UsrNM;
    QString DeptNM;
    QString LocateNMEdit;
    QString Discount;
    QString LocateNMView;
};

struct GroupRow {
    QString UsrGroupID;
    QString Name;
    QString Des;
};

// A user as the user editor shows it: names in place of codes. The password
// is never read back; it is written only when PasswordChanged is set.
struct UserRecord {
    QString UsrID;
    QString UsrNM;
    QString DeptName;
    QString LocateEditName;
    QString LocateViewName;
    QString Discount;
    QStringList GroupNames;
    bool PasswordChanged = false;
    QString Password;
    QString PasswordCheck;
};

// A warehouse of the choosers, indented by its tree level for display.

enum class AdminSave {
    Saved,
    Refused, // a check failed; the user was told
    Gone,    // the row to edit no longer exists
};

namespace UserAdmin {

inline const QString BuiltInCode = QStringLiteral("000");

// All users, or those of one group. With validDeptOnly users whose department
// is unknown are left out (the list the window shows before a group is chosen).
QList<UserListRow> Users(const QString& groupCode = QString(), bool validDeptOnly = false);
QList<GroupRow> Groups();

QString NextUserCode();
QString NextGroupCode();

// False when the user does not exist.
bool ReadUser(const QString& code, UserRecord& user);
bool ReadGroup(const QString& code, GroupRow& group);

// May the logged-in user set the password of that user?
bool CanChangePassword(const QString& targetUserId);

// Checks, logs and stores a user. Unknown department, warehouse or group names
// are refused with a message; nothing is written then.
AdminSave SaveUser(const UserRecord& user, bool isNew);
// An empty name is confirmed with the user before saving.
AdminSave SaveGroup(const GroupRow& group, bool isNew);

// Removes the user with its grant rows and warehouse rows, in one transaction.
// "000" is refused. No confirmation is asked here.
bool DeleteUser(const QString& code);
// Removes the group, its grant rows and its code from the users' group lists.
bool DeleteGroup(const QString& code);

// Whether rights may be granted to the user; "000" is refused with a message.
bool MayGrant(const QString& userCode);

// Names offered as sources when copying rights to target.
QStringList CopySourceNames(const QString& targetCode);
// Copies the own grant rows of the user named sourceName to target after
// asking; the event is logged even when nothing is chosen. True when copied.
bool CopyRightsFrom(const QString& targetCode, const QString& sourceName);

QString UserName(const QString& code);
QString UserIdByName(const QString& name);
QString GroupName(const QString& code);

// Warehouses a user may operate on (LocateSet) and view (LocateGrant).
QList<LocateChoice> Locates();
QStringList OperateLocates(const QString& userCode);
QStringList ViewLocates(const QString& userCode);
// Whether the user may operate on the warehouse: a LocateSet row of the
// user's code and the warehouse's, both trimmed as the rows are written. A
// failing read passes on (SqlError), or with swallowFailure is told
// ("查找出错!") and answers false.
bool MayOperateLocate(const QString& userCode, const QString& locateId, bool swallowFailure = false);
// Replace the user's rows in one transaction; false (old rows kept) on failure.
bool SaveOperateLocates(const QString& userCode, const QStringList& locateIds);
bool SaveViewLocates(const QString& userCode, const QStringList& locateIds);

// The logged-in user's working warehouse, read again ("1" when empty).
void RestoreHomeLocate();

} // namespace UserAdmin
