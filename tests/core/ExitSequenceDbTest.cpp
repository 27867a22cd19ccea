/*
 * Runs the whole exit sequence against a test database, with the clock, the backup folder and the
 * answers to its questions all under the test's control. Each test scripts the answers in a
 * MsgRecorder, calls Run(), and compares the outcome with what was left behind: the log row,
 * backup files, the stored backup date and scratch files. The login record written in SetUp ties
 * the run to one LogFile row. Global settings and registry values are shared between tests, so
 * SetUp puts them in a known state first.
 */
#include "ExitSequence.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "Login.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QDateTime kLogin(QDate(2024, 3, 8), QTime(9, 0, 10));
const QDateTime kExit(QDate(2024, 3, 8), QTime(17, 30, 40));

class Exit : public DbTest {
protected:
    QTemporaryDir bak;
    ExitSequence exit;

    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp does not end this function, so it has to return before it
        // touches the database.
        if (IsSkipped())
            return;
        gSettings.OptAutoBak = false;
        gSettings.OptAutoBakDate = 7;
        // Without a stored date the program counts as never backed up; a value left by an earlier
        // test would change which questions appear.
        RegDeleteValue(RegRoot::CurrentUser, gSettings.RegBasePath + "\\数据备份", gSettings.ProjectName);
        exit.Now = [] { return kExit; };
        exit.BakDir = bak.path();
        ExecuteSQL("INSERT INTO LogFile (LogFileID, UserName, LoginTime) VALUES ('000000042', '张三', ?)", {kLogin});
        // Carries the same LogFileID as the row inserted above, which is how the exit finds the
        // row to complete.
        WriteLastLoginRecord({"张三", kLogin.toString(Formats::DateTimeSeconds), "pc", "user", "000000042"});
    }
    void TearDown() override
    {
        // Removes the pointer to the test's log row, so nothing later takes it for a real login.
        RegDeleteValue(RegRoot::CurrentUser, LastLoginRegKey(), "LogFileID");
        DbTest::TearDown();
    }
    static QString logOut() { return SQLFirstValue("SELECT LogOutTime FROM LogFile WHERE LogFileID = '000000042'"); }
    static QString timeCount() { return SQLFirstValue("SELECT TimeCount FROM LogFile WHERE LogFileID = '000000042'"); }
    void lastBackupDaysAgo(int days)
    {
        // Counted back from the fixed exit time, not from today, so the due dates never drift.
        ExitSequence::StoreLastBackupDate(kExit.date().addDays(-days));
    }
    int backupFiles() const
    {
        // Each backup has its checksum file beside it.
        int n = 0;
        for (const QString& f : QDir(bak.path()).entryList(QDir::Files))
            n += f.endsWith(".sha256") ? 0 : 1;
        return n;
    }
};

} // namespace

TEST_F(Exit, ConfirmedExitWritesLogOutTimeAndMinutesOfThisLogin)
{
    MsgRecorder msgs;
    EXPECT_EQ(exit.Run(), ExitSequence::Outcome::Quit);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), "确认退出本系统吗?");
    EXPECT_EQ(msgs.messages[0].flags, MB_OKCANCEL | MB_ICONQUESTION);
    // Stored to the minute: the 40 seconds of the exit time are dropped here, though they count in
    // the minutes below.
    EXPECT_EQ(logOut(), "2024-03-08 17:30");
    // 8 h 30 min 30 s: a started minute counts.
    EXPECT_EQ(timeCount(), "511");
}

TEST_F(Exit, CancelKeepsTheProgramAndTheLogRowUntouched)
{
    MsgRecorder msgs;
    msgs.answers = {IDCANCEL};
    EXPECT_EQ(exit.Run(), ExitSequence::Outcome::Stay);
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(logOut(), "");
    EXPECT_EQ(timeCount(), "");
}

TEST_F(Exit, BackupIsOfferedOnceItIsDue)
{
    const QString question = "确认现在进行备份吗?";
    // The limit is the 7 days set in SetUp: 6 days is not yet due, 7 is. With the option off, even
    // 30 days raises no question.
    const struct {
        bool autoBak;
        int daysAgo;   // -1: never backed up
        bool asked;
    } cases[] = {
        {true, 3, false}, {true, 6, false}, {true, 7, true}, {true, 30, true}, {true, -1, true}, {false, 30, false},
    };
    for (const auto& c : cases) {
        gSettings.OptAutoBak = c.autoBak;
        RegDeleteValue(RegRoot::CurrentUser, gSettings.RegBasePath + "\\数据备份", gSettings.ProjectName);
        if (c.daysAgo >= 0)
            lastBackupDaysAgo(c.daysAgo);
        MsgRecorder msgs;
        // The first answer confirms the exit, the second declines the backup. Declining still
        // quits, and where no backup is due the second answer stays unused.
        msgs.answers = {IDOK, IDCANCEL};
        EXPECT_EQ(exit.Run(), ExitSequence::Outcome::Quit);
        EXPECT_EQ(msgs.anyStartsWith("上次备份日期是:"), c.asked) << c.daysAgo;
        if (c.asked)
            EXPECT_TRUE(msgs.last().endsWith(question));
        EXPECT_EQ(backupFiles(), 0);
    }
}

TEST_F(Exit, AcceptedBackupWritesTheFileAndTheDate)
{
    gSettings.OptAutoBak = true;
    lastBackupDaysAgo(7);
    MsgRecorder msgs;
    // No answers are scripted, and the recorder's default accepts both questions. The three
    // messages are the exit question, the backup question and the success notice.
    EXPECT_EQ(exit.Run(), ExitSequence::Outcome::Quit);
    ASSERT_EQ(msgs.count(), 3);
    EXPECT_EQ(msgs.messages[1].text,
              "上次备份日期是:2024-03-01, Kovi软件工作室提醒你注意数据备份工作!\r\r确认现在进行备份吗?");
    EXPECT_EQ(msgs.last(), "数据库备份成功!");
    EXPECT_EQ(backupFiles(), 1);
    EXPECT_EQ(ExitSequence::LastBackupDate(), "2024-03-08");
}

TEST_F(Exit, FailedBackupKeepsTheProgramAndTheOldDate)
{
    gSettings.OptAutoBak = true;
    // Ten days before 8 March 2024 is 27 February, as that year has a 29th; the same date must
    // still be stored after the failure.
    lastBackupDaysAgo(10);
    // The backup folder cannot be made: a file stands in its way.
    QFile blocker(bak.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    exit.BakDir = blocker.fileName() + "/Bak";
    MsgRecorder msgs;
    EXPECT_EQ(exit.Run(), ExitSequence::Outcome::Stay);
    EXPECT_TRUE(msgs.last().startsWith("数据库备份失败!")) << qPrintable(msgs.last());
    EXPECT_EQ(ExitSequence::LastBackupDate(), "2024-02-27");
}

TEST_F(Exit, ScratchFilesAreRemovedAtTheEnd)
{
    for (const QString& f : ExitSequence::ScratchFiles()) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(f);
    }
    MsgRecorder msgs;
    // The first run is cancelled, so the files must survive it; only the confirmed second run may
    // remove them.
    msgs.answers = {IDCANCEL};
    exit.Run();
    for (const QString& f : ExitSequence::ScratchFiles())
        EXPECT_TRUE(QFile::exists(f)) << "kept while the program stays";
    msgs.answers = {IDOK};
    EXPECT_EQ(exit.Run(), ExitSequence::Outcome::Quit);
    for (const QString& f : ExitSequence::ScratchFiles())
        EXPECT_FALSE(QFile::exists(f)) << qPrintable(f);
}

TEST_F(Exit, LostDatabaseAsksWhetherToEndAtOnce)
{
    for (int answer : {int(IDOK), int(IDCANCEL)}) {
        MsgRecorder msgs;
        // The first answer confirms the exit; the second goes to the question about the lost
        // connection and decides between ForceQuit and Stay.
        msgs.answers = {IDOK, answer};
        {
            // Takes the session away for this block only. logOut() below needs it back to read the
            // row, which must be untouched whichever answer was given.
            DbScope none(nullptr);
            const auto out = exit.Run();
            EXPECT_EQ(out, answer == IDOK ? ExitSequence::Outcome::ForceQuit : ExitSequence::Outcome::Stay);
        }
        ASSERT_EQ(msgs.count(), 2);
        EXPECT_EQ(msgs.last(), "数据库连接不成功，是否强行退出？");
        EXPECT_EQ(logOut(), "");
    }
}
