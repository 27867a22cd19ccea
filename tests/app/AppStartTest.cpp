/*
 * Runs StartupSequence::run() with the interactive steps replaced by overrides that append a name
 * to a list, so a case can compare the order of the steps along with the return value and the
 * recorded messages. Splash and main window are still the real ones. The account set picked in the
 * chooser step decides which stored profile the rest of the run works on. Profiles, gSettings and
 * the dtmSys() connection are shared by the whole process, so the fixture resets them around each
 * case.
 */
#include "AccountSets.h"
#include "AppStart.h"
#include "Globals.h"
#include "MainWindowTest.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "SingleInstance.h"
#include "SqlServices.h"
#include "fMain.h"
#include "fSplash.h"
#include "fWelCome.h"

#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QStringList kProfileValues{"Server", "Database", "LastUser", "Port", "Driver"};

// Removes the listed values one by one from the key of this data source, so that a profile stored
// by one case is not found by the next.
void forgetDataSource(const QString& dsn)
{
    for (const QString& v : kProfileValues)
        RegDeleteValue(RegRoot::LocalMachine, "\\Software\\ODBC\\ODBC.INI\\" + dsn, v);
}

// Records the windows the start-up would show, in order.
class RecordingStartup : public StartupSequence {
public:
    QStringList steps;
    int chooseSet = 0;          // the account set the chooser picks
    bool chooserAccepts = true;
    std::function<void(int)> onSetDatabase; // called with the number of the showing
    bool splashVisibleAtChooser = false;
    // Starts true, unlike its neighbours, so that a run which never reaches the loop fails the
    // check that the splash has gone.
    bool splashVisibleAtLoop = true;
    bool mainWasMainForm = false;

protected:
    void ShowSplash() override
    {
        steps << "splash";
        // The base call keeps the real splash, whose visibility the chooser and loop steps read
        // through splash().
        StartupSequence::ShowSplash();
    }
    bool ChooseAccountSet() override
    {
        steps << "chooser";
        splashVisibleAtChooser = splash() && splash()->isVisible();
        // The base chooser is not called here, so the set has to be selected by hand; this happens
        // even when the step then reports a cancel.
        SelectAccountSet(chooseSet);
        return chooserAccepts;
    }
    void ShowSetDatabase() override
    {
        steps << "setdatabase";
        // The step is appended before it is counted, so the first showing passes 1.
        if (onSetDatabase)
            onSetDatabase(int(steps.count("setdatabase")));
    }
    bool AskDbPassword(const ConnectionProfile&, QString*) override
    {
        steps << "password";
        return false;
    }
    bool Login() override
    {
        steps << "login";
        return true;
    }
    QWidget* CreateMainWindow() override
    {
        steps << "main";
        return CreateFirstWindow();
    }
    // Stands in for the event loop: the window is examined while still open, then closed at once,
    // which raises the exit question a MsgRecorder has to answer.
    int RunMessageLoop(QWidget* mainWindow) override
    {
        steps << "loop";
        splashVisibleAtLoop = splash() && splash()->isVisible();
        EXPECT_TRUE(mainWindow->isVisible());
        mainWasMainForm = qobject_cast<TMainForm*>(mainWindow) != nullptr;
        mainWindow->close();
        return 0;
    }
};

class AppStartTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    void SetUp() override
    {
        SetDefaultGlobals();
        // Positions 0 to 2 cover every set the cases choose, so each case starts with no stored
        // profile.
        for (int i = 0; i < 3; ++i)
            forgetDataSource(DataSourceForPosition(i));
    }
    void TearDown() override
    {
        // The main window closed by the run goes now, not under a later case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Runs after the deferred deletes above, so the closed window is destroyed while the
        // connection is still there.
        dtmSys().Disconnect();
    }
    // The pickers the main window binds, its opener and the settings a run
    // stores go with the case.
    KeptProgramState kept;
};

} // namespace

// With nothing stored for set 0, the run stores a SQLite profile by itself, so no "setdatabase"
// step appears.
TEST_F(AppStartTest, FirstRunReachesTheMainWindowOnTheEmbeddedDefault)
{
    MsgRecorder rec;
    RecordingStartup s;
    s.lockFolder = runtime.path();
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps, (QStringList{"splash", "chooser", "login", "main", "loop"}));
    // Closing the main window asks once; nothing else is said.
    ASSERT_EQ(rec.count(), 1) << qPrintable(rec.last());
    EXPECT_EQ(rec.last(), "确认退出本系统吗?");
    EXPECT_TRUE(s.mainWasMainForm);
    EXPECT_TRUE(s.splashVisibleAtChooser);
    EXPECT_FALSE(s.splashVisibleAtLoop);
    ConnectionProfile stored = ReadStoredProfile(gSettings.OdbcKeyPath);
    EXPECT_EQ(stored.type, DbType::SQLite);
    EXPECT_EQ(stored.database, "KVPOSTY");
    EXPECT_EQ(stored.server, DefaultSqliteFolder());
    EXPECT_EQ(gSettings.CurrentDatabase, "KVPOSTY");
}

TEST_F(AppStartTest, SecondCopyAsksAndRunsOnlyOnYes)
{
    // Holds the lock under the same folder the runs are given, which makes each of them the second
    // copy.
    SingleInstanceGuard first("KVPOSTY", runtime.path());
    ASSERT_TRUE(first.acquire());
    for (int answer : {int(IDNO), int(IDCANCEL), int(IDYES)}) {
        MsgRecorder rec;
        rec.answers = {answer};
        RecordingStartup s;
        s.lockFolder = runtime.path();
        EXPECT_EQ(s.run(), 0);
        // The Yes run goes on to show more messages, such as the exit question, so only the first
        // one is compared.
        ASSERT_GE(rec.count(), 1);
        EXPECT_EQ(rec.messages.first().text, gSettings.AppTitle + "已经运行，你确认再运行一次吗?");
        EXPECT_EQ(rec.messages.first().flags, MB_YESNOCANCEL | MB_ICONQUESTION);
        // No and Cancel leave the list empty because the question comes even before the splash.
        if (answer == IDYES)
            EXPECT_EQ(s.steps.last(), "loop");
        else
            EXPECT_TRUE(s.steps.isEmpty()) << qPrintable(s.steps.join(','));
    }
}

TEST_F(AppStartTest, ChooserCancelEndsBeforeAnyDatabaseWork)
{
    MsgRecorder rec;
    RecordingStartup s;
    s.lockFolder = runtime.path();
    s.chooserAccepts = false;
    // A cancelled chooser is a normal end and returns 0, unlike the failed connection further
    // down.
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps, (QStringList{"splash", "chooser"}));
    EXPECT_FALSE(dtmSys().Connected());
}

TEST_F(AppStartTest, SettingsWindowReturnsUntilADatabaseIsStored)
{
    QTemporaryDir data;
    MsgRecorder rec;
    RecordingStartup s;
    s.lockFolder = runtime.path();
    s.chooseSet = 1;
    // Showings 1 and 2 store nothing, so the window comes back; the third writes a profile, which
    // gives exactly three "setdatabase" steps before the login. The key path is read inside the
    // callback, once the chooser has selected set 1.
    s.onSetDatabase = [&](int showing) {
        if (showing < 3)
            return; // cancelled
        ConnectionProfile p = EmbeddedDefaultProfile("Shop1");
        // For SQLite the server field holds the folder, so the file becomes Shop1.db inside the
        // temporary directory.
        p.server = data.path();
        WriteStoredProfile(gSettings.OdbcKeyPath, p);
    };
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps, (QStringList{"splash", "chooser", "setdatabase", "setdatabase", "setdatabase", "login",
                                    "main", "loop"}));
    EXPECT_EQ(gSettings.ProjectName, "KVPOSTY1");
    EXPECT_EQ(dtmSys().Profile().sqliteFilePath(), QDir(data.path()).filePath("Shop1.db"));
}

TEST_F(AppStartTest, UnreachableServerShowsTheMessageOnceAndFails)
{
    MsgRecorder rec;
    RecordingStartup s;
    s.lockFolder = runtime.path();
    s.chooseSet = 2;
    ConnectionProfile p;
    p.type = DbType::PostgreSQL;
    p.server = "127.0.0.1";
    p.port = 1; // nothing listens there
    p.database = "shop";
    p.user = "sa";
    // Written before the run under the key of set 2, spelled out because that set is not selected
    // yet. With a profile present the settings window is not shown, and the run stops right after
    // the chooser.
    WriteStoredProfile("\\Software\\ODBC\\ODBC.INI\\KVPOSTY2", p);
    EXPECT_NE(s.run(), 0);
    EXPECT_EQ(s.steps, (QStringList{"splash", "chooser"}));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last(), "数据库连接出错,请在登陆时点\"配置\"进行数据库创建及配置!");
    EXPECT_FALSE(dtmSys().Connected());
    // The settings stay as they were for the next start.
    EXPECT_EQ(ReadStoredProfile("\\Software\\ODBC\\ODBC.INI\\KVPOSTY2").server, "127.0.0.1");
}

namespace {
// The real chooser, answered by pressing its 确认 once it is up.
class RealChooserStartup : public RecordingStartup {
protected:
    bool ChooseAccountSet() override
    {
        // Queued before the base call, since that call blocks in the modal chooser; the timer
        // fires inside its event loop and presses the button there.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<TfrmWelCome*>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            form->btnOK->click();
        });
        return StartupSequence::ChooseAccountSet();
    }
};
} // namespace

TEST_F(AppStartTest, TheChooserWindowLeadsToTheMainWindow)
{
    MsgRecorder rec;
    RealChooserStartup s;
    s.lockFolder = runtime.path();
    EXPECT_EQ(s.run(), 0);
    // There is no "chooser" entry because the override goes straight to StartupSequence and skips
    // the recording step.
    EXPECT_EQ(s.steps, (QStringList{"splash", "login", "main", "loop"}));
    EXPECT_EQ(gSettings.ProjectName, "KVPOSTY");
}

TEST(QtTranslations, StandardButtonsSpeakChinese)
{
    ASSERT_TRUE(LoadQtChineseTranslations(*QCoreApplication::instance()));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
    // Checks only that the English word is gone, so the exact wording of the translation does not
    // matter.
    EXPECT_FALSE(box.button(QMessageBox::Yes)->text().contains("Yes"));
    EXPECT_FALSE(box.button(QMessageBox::Cancel)->text().contains("Cancel"));
}
