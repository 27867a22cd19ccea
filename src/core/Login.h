#pragma once
// The login, without its window: who may log in, the login state it sets, the
// login log row and the workstation's record of the last login.

#include <QString>
#include <QStringList>
#include <functional>

// The workstation's record of the last login (registry, FormFormatRegPath +
// "系统登录"); the main window writes the log-out time through LogFileID.
struct LastLoginRecord {
    QString UserName;
    QString LoginTime;     // "yyyy-MM-dd HH:mm:ss"
    QString ComputerName;
    QString ComputerUser;
    QString LogFileID;
};
QString LastLoginRegKey();
LastLoginRecord ReadLastLoginRecord();
void WriteLastLoginRecord(const LastLoginRecord& record);


enum class LoginResult {
    Succeeded,
    EmptyName,       // focus to the name
    UnknownName,     // focus to the name
    WrongPassword,   // focus to the password
    Failed,          // a statement failed; already shown
};

class LoginLogic {
public:
    LoginLogic();

    QString RememberedUserName() const;
    // Department names for the filter; a failure leaves the list empty.
    QStringList DepartmentNames() const;
    QStringList AllUserNames() const;
    // Users of the named department and its sub-departments (an empty name
    // stands for all). False, after "此部门不存在,请重新选择!", when no
    // department has that name; names is then untouched.
    bool UserNamesOfDepartment(const QString& deptName, QStringList& names) const;
    // Department name of the user with that name; empty when not known.
    QString DepartmentOfUser(const QString& userName) const;

    // One press of 确认. On success gLogin holds the new login, one LogFile row
    // and the last-login record are written and the notices are shown;
    // otherwise gLogin is left as it was.
    LoginResult Confirm(const QString& userName, const QString& password);

    // Milliseconds the next try waits: nothing until a password was wrong,
    // then a growing pause, reset by a successful login.
    int NextTryDelayMs() const;
    // Carries out a pause; tests put a recorder here.
    std::function<void(int ms)> Delay;
    // The option "bill numbers start with the warehouse's code".
    bool BillPrefixWithLocate = false;

private:
    LoginResult wrongPassword();
    int m_failedPasswords = 0;
};
