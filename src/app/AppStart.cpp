/*
 * Takes the program from process entry to exit. RunKoviPos prepares the globals, the Qt
 * application, its translations and the message boxes, then hands over to StartupSequence::run,
 * which goes through the instance check, account set, database name, connection, login and main
 * window in that order. A refused or failed step ends the start early, except the database name,
 * which is asked for until one is stored. The steps pass the database name and server on through
 * gSettings. NotifyGuarded stands apart from this path: it delivers events and reports exceptions
 * that escape their handlers.
 */
#include "GeneralRoutines.h"
#include "AppStart.h"

#include "fLogin.h"
#include "PickerBindings.h"
#include "fMain.h"

#include "AccountSets.h"
#include "EventLog.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Schema.h"
#include "SingleInstance.h"
#include "WidgetMsgBox.h"
#include "fSetDatabase.h"
#include "fSplash.h"
#include "fWelCome.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QApplication>
#include <QInputDialog>
#include <functional>

namespace {

// Tells the user and the event log about an exception no handler caught.
void reportEscaped(const QString& what)
{
    ShowMsgBox(QStringLiteral("程序运行出错,本次操作未完成:\r") + what, MB_OK | MB_ICONERROR);
    // Before a connection exists there is no database to log to, so the message box is all.
    if (!CurrentSession())
        return;
    // This runs inside the catch blocks of NotifyGuarded; a second exception leaving here would
    // pass on into Qt's event loop.
    try {
        WriteSysEventLog(QStringLiteral("程序"), QStringLiteral("程序错误"), QString(), what.left(200));
    } catch (...) {
        // The log failed as well; its own message has been shown.
    }
}

// Goes by the wording of the error, as in libpq's "no password supplied". A message without the
// word leads to no prompt.
bool wantsPassword(const QString& error)
{
    return error.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

// Connects to the account set's database and brings its schema and delivered
// rows up to date. Asks for a PostgreSQL password once when the server wants
// one and none is known. Shows the connection message and returns false on failure.
bool connectWithPasswordPrompt(ConnectionProfile profile, const std::function<bool(QString*)>& askPassword)
{
    QString error;
    bool ok = dtmSys().Connect(profile, &error);
    // A password already in the profile is never asked for again, even when the server rejects it.
    if (!ok && profile.type == DbType::PostgreSQL && profile.password.isEmpty() && wantsPassword(error) &&
        askPassword) {
        QString password;
        // Cancelling or leaving the password blank keeps ok false, so the common failure message
        // below follows.
        if (askPassword(&password) && !password.isEmpty()) {
            profile.password = password;
            ok = dtmSys().Connect(profile, &error);
            // Kept only once the server has accepted it, so a mistyped password is not remembered.
            if (ok)
                SetSessionPassword(gSettings.ProjectName, password);
        }
    }
    if (!ok) {
        ShowMsgBox(QStringLiteral("数据库连接出错,请在登陆时点\"配置\"进行数据库创建及配置!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (!EnsureSchema(&error)) {
        ShowMsgBox(QStringLiteral("数据库结构建立失败!\r") + error, MB_OK | MB_ICONERROR);
        // The connection was already open here; closing it means a false return leaves none
        // behind.
        dtmSys().Disconnect();
        return false;
    }
    // Set only after both connection and schema have succeeded, from the profile really used.
    gSettings.CurrentDatabase = profile.database;
    gSettings.ServerName = profile.server;
    return true;
}

} // namespace

// Success is read from the form's LoginSucceeded, not from the result of exec(). The prefix option
// has to be handed over before the dialog runs.
bool RunLogin()
{
    TfrmLogin login;
    login.logic().BillPrefixWithLocate = gSettings.OptBillPrefixWithLocate;
    login.exec();
    return login.LoginSucceeded;
}

// The pickers are bound before the main form is built. The caller takes over the returned window.
QWidget* CreateFirstWindow()
{
    BindProgramPickers();
    return new TMainForm;
}

StartupSequence::StartupSequence() = default;

// CloseSplash keeps the pointer, and the early returns in run never call it, so the splash is
// freed here on every path.
StartupSequence::~StartupSequence()
{
    delete m_splash;
}

void StartupSequence::ShowSplash()
{
    m_splash = new TfrmSplash;
    m_splash->showNow();
}

void StartupSequence::CloseSplash(QWidget* mainWindow)
{
    if (!m_splash)
        return;
    if (mainWindow)
        m_splash->finish(mainWindow);
    else
        m_splash->close();
}

bool StartupSequence::ChooseAccountSet()
{
    TfrmWelCome form;
    return form.exec() == QDialog::Accepted;
}

void StartupSequence::ShowSetDatabase()
{
    TfrmSetDatabase form;
    form.exec();
}

// On cancel the password is overwritten with an empty text, so callers must look at the return
// value.
bool StartupSequence::AskDbPassword(const ConnectionProfile& profile, QString* password)
{
    bool ok = false;
    *password = QInputDialog::getText(nullptr, gSettings.AppTitle,
                                      profile.describe() + QStringLiteral("\n登录密码:"), QLineEdit::Password,
                                      QString(), &ok);
    return ok;
}

bool StartupSequence::Login()
{
    return RunLogin();
}

QWidget* StartupSequence::CreateMainWindow()
{
    return CreateFirstWindow();
}

int StartupSequence::RunMessageLoop(QWidget*)
{
    return QApplication::exec();
}

// Reads the stored name afresh on each round and returns only when it is not empty, so the result
// is never false.
bool StartupSequence::waitForDatabaseName()
{
    for (;;) {
        gSettings.CurrentDatabase = StoredDatabaseName(gSettings.OdbcKeyPath);
        if (!gSettings.CurrentDatabase.isEmpty())
            return true;
        bool hasServer = false;
        ReadStoredProfile(gSettings.OdbcKeyPath, &hasServer);
        // Holds only for the default account set with no server stored. The embedded profile is
        // written to the same key path, and the next round reads the name from there without
        // showing the dialog.
        if (gSettings.ProjectName == gSettings.DataSourceName && !hasServer) {
            // First start: the default set works at once on the embedded database.
            ConnectionProfile p = EmbeddedDefaultProfile(gSettings.ProjectName);
            AddOdbcDataSource(gSettings.ProjectName, p.database, p.type);
            WriteStoredProfile(gSettings.OdbcKeyPath, p);
            continue;
        }
        ShowSetDatabase();
    }
}

bool StartupSequence::connect()
{
    ConnectionProfile stored = ReadStoredProfile(gSettings.OdbcKeyPath);
    ConnectionProfile profile = ConnectableProfile(stored, gSettings.ProjectName);
    // The callback sees this profile, not the copy that connectWithPasswordPrompt changes.
    // Capturing by reference is enough because the callback is used only during the call.
    return connectWithPasswordPrompt(profile, [this, &profile](QString* password) {
        return AskDbPassword(profile, password);
    });
}

// Returns 0 when the user backs out, 1 when the connection or schema fails, and otherwise the
// event loop's exit code.
int StartupSequence::run()
{
    SetDefaultGlobals();
    SingleInstanceGuard guard(gSettings.DataSourceName, lockFolder);
    // The question appears only when the guard is not acquired, and any answer but Yes ends the
    // start. The guard is a local, so it lives until run returns, after the message loop.
    if (!guard.acquire() &&
        ShowMsgBox(gSettings.AppTitle + QStringLiteral("已经运行，你确认再运行一次吗?"), MB_YESNOCANCEL | MB_ICONQUESTION) !=
            IDYES)
        return 0;

    ShowSplash();
    if (!ChooseAccountSet())
        return 0;
    waitForDatabaseName();
    if (!connect())
        return 1;
    if (!Login()) {
        dtmSys().Disconnect();
        return 0;
    }
    QWidget* mainWindow = CreateMainWindow();
    // The window deletes itself when closed, so mainWindow must not be used once the message loop
    // has returned.
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    CloseSplash(mainWindow);
    int rc = RunMessageLoop(mainWindow);
    dtmSys().Disconnect();
    return rc;
}

// The application owns the translator once it is loaded; a failed one is deleted at once.
// RunKoviPos ignores the result, so missing translations do not stop the start.
bool LoadQtChineseTranslations(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

bool NotifyGuarded(QObject* receiver, QEvent* event)
{
    QCoreApplication* core = QCoreApplication::instance();
    auto* app = qobject_cast<QApplication*>(core);
    try {
        // The qualified calls bypass virtual dispatch, so an application class whose notify calls
        // this function is not entered again without end.
        return app ? app->QApplication::notify(receiver, event) : core->QCoreApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportEscaped(QString::fromStdString(e.what()));
    } catch (...) {
        reportEscaped(QStringLiteral("未知错误"));
    }
    // After an exception the event counts as not handled, and the event loop goes on.
    return false;
}

int RunKoviPos(int argc, char** argv)
{
    PinLocalTimeZone();
    SetDefaultGlobals();
    TKoviApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KVSoft"));
    QApplication::setApplicationName(QStringLiteral("KoviPOS"));
    LoadQtChineseTranslations(app);
    InstallWidgetMsgBox();
    // Declared after app and so destroyed before it: the splash it owns is a widget and must go
    // before the QApplication does.
    StartupSequence startup;
    return startup.run();
}
