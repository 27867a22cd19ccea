/*
 * Takes the user from the exit question to the point where the program may end. Run calls the
 * steps in turn and stops at the first one that does not let the exit go on. The login record in
 * the registry links the session to its LogFile row, and a second registry value remembers the
 * last backup day. Time is read through Now, so durations and due dates follow whatever clock is
 * set there.
 */
#include "ExitSequence.h"

#include "AppPaths.h"
#include "DatabaseBackup.h"
#include "DbSession.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "Login.h"
#include "MsgBox.h"
#include "Registry.h"
#include "SqlError.h"
#include "SqlServices.h"

#include <QFile>
#include <QSqlQuery>

namespace {

QString backupRegKey()
{
    return gSettings.RegBasePath + QStringLiteral("\\数据备份");
}

// Whether the LogFile table answers; silent, the caller asks what to do.
bool logFileReachable(const QString& logFileId)
{
    if (!CurrentSession())
        return false;
    QSqlQuery q = NewQuery();
    // Success means only that the statement ran; a missing row still counts as reachable, because
    // no record is fetched.
    return q.prepare(QStringLiteral("SELECT LogFileID FROM LogFile WHERE LogFileID = ?")) &&
           (q.addBindValue(logFileId), q.exec());
}

} // namespace

ExitSequence::ExitSequence() : Now([] { return QDateTime::currentDateTime(); }) {}

ExitSequence::Outcome ExitSequence::Run()
{
    if (!ConfirmExit())
        return Outcome::Stay;
    // ForceQuit leaves here as well, so with the database gone neither the backup nor the removal
    // of scratch files is tried.
    const Outcome logged = WriteLogOut();
    if (logged != Outcome::Quit)
        return logged;
    if (!OfferBackup())
        return Outcome::Stay;
    DeleteScratchFiles();
    return Outcome::Quit;
}

bool ExitSequence::ConfirmExit() const
{
    return ShowMsgBox(QStringLiteral("确认退出本系统吗?"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

ExitSequence::Outcome ExitSequence::WriteLogOut() const
{
    // Without a recorded LogFileID there is no row to close, so the exit goes on without touching
    // the database.
    if (!RegValueExists(RegRoot::CurrentUser, LastLoginRegKey(), QStringLiteral("LogFileID")))
        return Outcome::Quit;
    const LastLoginRecord record = ReadLastLoginRecord();
    if (!logFileReachable(record.LogFileID)) {
        if (ShowMsgBox(QStringLiteral("数据库连接不成功，是否强行退出？"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            return Outcome::ForceQuit;
        return Outcome::Stay;
    }
    const QDateTime now = Now();
    const QDateTime loginTime = QDateTime::fromString(record.LoginTime, Formats::DateTimeSeconds);
    // A started minute counts in full: 10:00:30 to 10:05:40 gives 6. A login time that cannot be
    // parsed gives 0.
    const int minutes = loginTime.isValid() ? int(DateTimeDiff(QStringLiteral("M"), loginTime, now)) : 0;
    try {
        ExecuteSQL(QStringLiteral("UPDATE LogFile SET LogOutTime = ?, TimeCount = ? WHERE LogFileID = ?"),
                   {now.toString(Formats::DateTime), minutes, record.LogFileID});
    } catch (const SqlError&) {
        // Shown and logged; the log-out time is lost but the program may end.
    }
    return Outcome::Quit;
}

QString ExitSequence::LastBackupDate()
{
    return RegReadString(RegRoot::CurrentUser, backupRegKey(), gSettings.ProjectName).trimmed();
}

void ExitSequence::StoreLastBackupDate(const QDate& day)
{
    // The project name is the value's name, so projects sharing this key keep separate dates.
    RegWriteString(RegRoot::CurrentUser, backupRegKey(), gSettings.ProjectName, day.toString(Formats::Date));
}

bool ExitSequence::BackupDue() const
{
    if (!gSettings.OptAutoBak)
        return false;
    const QDate last = QDate::fromString(LastBackupDate(), Formats::Date);
    // With 7 days configured and a last backup on the 1st, it is due from the 8th on. A missing or
    // unreadable date counts as due.
    return !last.isValid() || last.daysTo(Now().date()) >= gSettings.OptAutoBakDate;
}

bool ExitSequence::OfferBackup() const
{
    if (!BackupDue())
        return true;
    // Declining returns true and stores no date, so the reminder comes back at the next exit.
    if (ShowMsgBox(QStringLiteral("上次备份日期是:") + LastBackupDate() +
                       QStringLiteral(", Kovi软件工作室提醒你注意数据备份工作!\r\r确认现在进行备份吗?"),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return true;
    QString error;
    // An empty result from backup() is the sign of failure; Run then answers Stay and the window
    // remains open.
    if (DatabaseBackup(BakDir).backup(dtmSys().Profile(), &error).isEmpty()) {
        ShowMsgBox(QStringLiteral("数据库备份失败!\r\r") + error, MB_OK | MB_ICONERROR);
        return false;
    }
    ShowMsgBox(QStringLiteral("数据库备份成功!"), MB_OK | MB_ICONINFORMATION);
    StoreLastBackupDate(Now().date());
    return true;
}

QStringList ExitSequence::ScratchFiles()
{
    return {IniFilePath(QStringLiteral("查找条件中间文件")), IniFilePath(QStringLiteral("单据中间文件")),
            AppDataFile(QStringLiteral("ErrStr.ini"))};
}

void ExitSequence::DeleteScratchFiles() const
{
    for (const QString& file : ScratchFiles())
        QFile::remove(file);
}
