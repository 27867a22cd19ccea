/*
 * Checks a name and password, builds the login state and publishes it in gLogin, and fills the
 * name lists a login window offers. Confirm collects everything in a local state, writes the
 * LogFile row and then the registry record, and only then assigns gLogin; notices and two clean-up
 * statements follow and can no longer undo the login. The count of wrong passwords is kept in the
 * LoginLogic object between calls and sets the pause before the next try.
 */
#include "Login.h"

#include "BillNumbering.h"
#include "GeneralRoutines.h"

#include "DbSession.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Passwords.h"
#include "Registry.h"
#include "SqlServices.h"

#include <QDateTime>
#include <QSysInfo>
#include <QThread>
#include <optional>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Reading and writing the record both go by position, so this order must match the value lists in
// ReadLastLoginRecord and WriteLastLoginRecord.
const QStringList kRecordNames{QStringLiteral("UserName"), QStringLiteral("LoginTime"), QStringLiteral("ComputerName"),
                               QStringLiteral("ComputerUser"), QStringLiteral("LogFileID")};

// Clears the goods ticks this user left at this workstation; other
// workstations keep theirs. Nothing while the marks table is absent.
void clearPickMarks(const QString& userId)
{
    if (ColumnExists(QStringLiteral("MMFCheck"), QStringLiteral("ComputerName")))
        ExecuteSQL(QStringLiteral("DELETE FROM MMFCheck WHERE UsrID = ? AND ComputerName = ?"),
                   {userId, GetComputerNameStr()});
}

// Sales lines without a cost price take the goods' current cost.
void repairSaleCosts()
{
    if (!ColumnExists(QStringLiteral("MatOutList"), QStringLiteral("CostTotal")) ||
        !ColumnExists(QStringLiteral("MMF"), QStringLiteral("CostPrice")))
        return;
    // CostTotal multiplies the goods' price, not the line's own CostPrice, because standard SQL
    // evaluates the right-hand sides with the old row, where that is still 0 or null. With a goods
    // cost of 12.50 and Qty 3 the line gets 12.50 and 37.50. EXISTS leaves lines without a goods
    // record alone; otherwise they would be set to null.
    ExecuteSQL(QStringLiteral(
        "UPDATE MatOutList SET"
        " CostPrice = (SELECT MMF.CostPrice FROM MMF WHERE MMF.MatID = MatOutList.MatID),"
        " CostTotal = (SELECT MMF.CostPrice * MatOutList.Qty FROM MMF WHERE MMF.MatID = MatOutList.MatID)"
        " WHERE COALESCE(CostPrice, 0) = 0 AND EXISTS (SELECT 1 FROM MMF WHERE MMF.MatID = MatOutList.MatID)"));
}

// Appends the login's LogFile row and returns its key. Another workstation
// may take the same number at the same moment; the key refuses the second
// insert and the number is drawn again.
QString appendLogFileRow(const QString& userName, const QDateTime& loginTime)
{
    const int attempts = 5;
    // The loop has no end condition: it leaves by the return after a successful insert or by the
    // rethrow on the fifth failure.
    for (int i = 1;; ++i) {
        // Drawn inside the loop so that each retry gets a fresh number, but outside the try, so an
        // error here goes to the caller at once.
        const QString id = GetNextCode(QStringLiteral("LogFile"), QStringLiteral("LogFileID"), QString(), 9);
        try {
            ExecuteSQL(QStringLiteral("INSERT INTO LogFile (LogFileID, ComputerName, LoginUser, UserName, LoginTime)"
                                      " VALUES (?, ?, ?, ?, ?)"),
                       {id, GetComputerNameStr(), GetWinUserName(), userName, loginTime}, i == attempts);
            return id;
        } catch (const SqlError&) {
            if (i == attempts)
                throw;
        }
    }
}

} // namespace

QString LastLoginRegKey()
{
    return gSettings.FormFormatRegPath + QStringLiteral("系统登录");
}

LastLoginRecord ReadLastLoginRecord()
{
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, LastLoginRegKey(), kRecordNames, v, false);
    // value() gives an empty string for a missing position, so a short list yields empty fields
    // instead of an invalid access.
    return {v.value(0), v.value(1), v.value(2), v.value(3), v.value(4)};
}

void WriteLastLoginRecord(const LastLoginRecord& r)
{
    QStringList v{r.UserName, r.LoginTime, r.ComputerName, r.ComputerUser, r.LogFileID};
    ReadWriteRegStrings(RegRoot::CurrentUser, LastLoginRegKey(), kRecordNames, v, true);
}


// The default pause blocks the calling thread for its whole length.
LoginLogic::LoginLogic()
    : Delay([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
}

QString LoginLogic::RememberedUserName() const
{
    return ReadLastLoginRecord().UserName;
}

QStringList LoginLogic::DepartmentNames() const
{
    QStringList names;
    try {
        FillComboFromSQL(QStringLiteral("SELECT DeptNM FROM Dept ORDER BY DeptID"), {}, names);
    } catch (const SqlError&) {
    }
    return names;
}

QStringList LoginLogic::AllUserNames() const
{
    QStringList names;
    // Unlike in DepartmentNames, an SqlError here reaches the caller.
    FillComboFromSQL(QStringLiteral("SELECT UsrNM FROM Usr ORDER BY UsrID"), {}, names);
    return names;
}

bool LoginLogic::UserNamesOfDepartment(const QString& deptName, QStringList& names) const
{
    // With no department chosen the prefix search starts from "1", so it finds the users whose
    // DeptID begins with 1.
    QString deptId = QStringLiteral("1");
    if (!deptName.isEmpty()) {
        deptId = LookupFieldValue(QStringLiteral("Dept"), QStringLiteral("DeptNM"), deptName, QStringLiteral("DeptID"));
        if (deptId.isEmpty()) {
            ShowMsgBox(QStringLiteral("此部门不存在,请重新选择!"));
            return false;
        }
    }
    names.clear();
    // Sub-departments are found by code prefix: "102" also takes in "10203". The code is trimmed
    // because trailing blanks would become part of the prefix.
    FillComboFromSQL(QStringLiteral("SELECT UsrNM FROM Usr WHERE %1 ORDER BY UsrID").arg(LikeSql(QStringLiteral("DeptID"))),
                     {LikePrefixPattern(deptId.trimmed())}, names);
    return true;
}

QString LoginLogic::DepartmentOfUser(const QString& userName) const
{
    if (userName.isEmpty())
        return QString();
    const QString deptId = LookupFieldValue(QStringLiteral("Usr"), QStringLiteral("UsrNM"), userName, QStringLiteral("DeptID"));
    if (deptId.isEmpty())
        return QString();
    return LookupFieldValue(QStringLiteral("Dept"), QStringLiteral("DeptID"), deptId, QStringLiteral("DeptNM"));
}

int LoginLogic::NextTryDelayMs() const
{
    if (m_failedPasswords <= 0)
        return 0;
    // One failure gives 250 ms, two 500, three 1000, four 2000, five or more 4000. The cap also
    // keeps the shift from overflowing.
    const int shift = qMin(m_failedPasswords - 1, 4);
    return 250 << shift; // 250 ms, doubling, at most 4 s
}

// Both password checks in Confirm end here, so built-in and stored users share one count; an empty
// or unknown name does not raise it.
LoginResult LoginLogic::wrongPassword()
{
    ++m_failedPasswords;
    ShowMsgBox(QStringLiteral("口令错误!"));
    return LoginResult::WrongPassword;
}

LoginResult LoginLogic::Confirm(const QString& userName, const QString& password)
{
    // The pause comes before any check, so it is the same whatever is typed now. An empty Delay is
    // skipped, since calling an empty std::function throws.
    if (int ms = NextTryDelayMs(); ms > 0 && Delay)
        Delay(ms);

    const QString name = userName.trimmed();
    LoginState s;
    bool committed = false;
    try {
        // Built-in names are tried first and never reach the password query on Usr.
        if (std::optional<QString> builtIn = BuiltInLoginHash(name)) {
            if (!PasswordMatches(*builtIn, password))
                return wrongPassword();
            s.CurrentUserId = QStringLiteral("SysAdmin");
            s.CurrentUserName = QStringLiteral("超级用户");
            s.IsSuperUser = true;
        } else if (name.isEmpty()) {
            ShowMsgBox(QStringLiteral("姓名不能为空"));
            return LoginResult::EmptyName;
        } else {
            // The constant 1 in the third column marks a found row. It tells a user with an empty
            // Pswd from a name that does not exist, where row[2] stays empty.
            QStringList row{QString(), QString(), QString()};
            SQLFirstValues(QStringLiteral("SELECT UsrID, Pswd, 1 FROM Usr WHERE UsrNM = ? ORDER BY UsrID") +
                               RequireSession().dialect().limit(1),
                           {name}, row);
            if (row[2].isEmpty()) {
                ShowMsgBox(QStringLiteral("无此用户姓名"));
                return LoginResult::UnknownName;
            }
            if (!PasswordMatches(row[1], password))
                return wrongPassword();
            s.CurrentUserId = row[0];
            s.CurrentUserName = name;
            s.IsSuperUser = row[0].trimmed() == QLatin1String("000");
        }

        s.HomeLocateId =
            LookupFieldValue(QStringLiteral("Usr"), QStringLiteral("UsrID"), s.CurrentUserId, QStringLiteral("LocateIDEdit"))
                .trimmed();
        // Super users see every warehouse; the others what LocateGrant gives them.
        s.VisibleLocatesSql =
            s.IsSuperUser ? SqlCondition(QStringLiteral("(SELECT LocateID FROM Locate)"))
                          : SqlCondition(QStringLiteral("(SELECT LocateGrant.LocateIDView FROM LocateGrant"
                                                        " WHERE LocateGrant.UsrID = ?)"),
                                         {s.CurrentUserId});
        // Held back until the login is committed, so a login that fails later does not show it.
        QString notice;
        s.CurrentLocateId = s.HomeLocateId;
        if (s.CurrentLocateId.isEmpty()) {
            notice = QStringLiteral("操作员对应的门店/仓库为空!\r\r请进入系统|用户设置,指定操作员对应的门店/仓库.");
            s.CurrentLocateId = QStringLiteral("1");
        } else if (!KeyValueExists(QStringLiteral("Locate"), QStringLiteral("LocateID"), s.CurrentLocateId)) {
            notice = QStringLiteral("操作员对应的门店/仓库不存在!\r\r请进入系统设置|用户设置,指定操作员对应的门店/仓库.");
            s.CurrentLocateId = QStringLiteral("1");
        }
        // Only an empty home warehouse is replaced. If the user's warehouse is "205" and Locate
        // has no such row, HomeLocateId stays "205" while CurrentLocateId becomes "1".
        if (s.HomeLocateId.isEmpty())
            s.HomeLocateId = QStringLiteral("1");

        const QDateTime now = QDateTime::currentDateTime();
        // Must come before the registry record, which stores this key, and before gLogin is set,
        // so that a failed insert leaves the old login in place.
        const QString logFileId = appendLogFileRow(s.CurrentUserName, now);
        WriteLastLoginRecord({s.CurrentUserName, now.toString(kTimeFormat), GetComputerNameStr(), GetWinUserName(),
                              logFileId});
        gLogin = s;
        // From here on an SqlError in this block no longer turns the result into Failed.
        committed = true;
        m_failedPasswords = 0;

        if (!notice.isEmpty())
            ShowMsgBox(notice);
        // Preset with two empty strings so that both positions can be read even when no row is
        // found.
        QStringList locate{QString(), QString()};
        SQLFirstValues(QStringLiteral("SELECT Name, CodePre FROM Locate WHERE LocateID = ?"), {s.CurrentLocateId}, locate);
        if (BillPrefixWithLocate && locate[1].trimmed().isEmpty())
            ShowMsgBox(QStringLiteral("在参数设定中,勾选了按仓库代号生成单据前缀选项,\r\r但仓库档案中代号为空,请进入仓库档案修改代号!"));
        ShowMsgBox(QStringLiteral("用户") + s.CurrentUserName + QStringLiteral("登录成功!") + QStringLiteral("\r\r") +
             QStringLiteral("可操作的仓库为:") + locate[0]);
    } catch (const SqlError&) {
        // Before gLogin is set nothing has changed; after it, only the notices are missing.
        if (!committed)
            return LoginResult::Failed;
    }

    // Each clean-up has its own try, so a failure in the first does not skip the second.
    try {
        clearPickMarks(gLogin.CurrentUserId);
    } catch (const SqlError&) {
        // Shown and logged; the login itself stands.
    }
    try {
        repairSaleCosts();
    } catch (const SqlError&) {
        // Shown and logged; the login itself stands.
    }
    return LoginResult::Succeeded;
}
