#pragma once

class QCoreApplication;
// The program's start-up, kept out of main() so that tests can drive it.

#include "DbSession.h"

#include <QApplication>
#include <QString>

class QWidget;
class TfrmSplash;

// The login window; true when a user is logged in.
bool RunLogin();

// The main window the user sees after the login (not yet shown).
QWidget* CreateFirstWindow();

// The start-up sequence; each window step is virtual so tests can stand in.
class StartupSequence {
public:
    StartupSequence();
    virtual ~StartupSequence();

    // Runs every step up to the end of the message loop; the program's exit status.
    int run();

    // Folder of the single-instance marker (the runtime folder when empty).
    QString lockFolder;

protected:
    virtual void ShowSplash();
    // Once the main window is shown.
    virtual void CloseSplash(QWidget* mainWindow);
    // The account-set chooser; false when cancelled.
    virtual bool ChooseAccountSet();
    // The database settings window, shown modally.
    virtual void ShowSetDatabase();
    // Asks the database password for this session; false when cancelled.
    virtual bool AskDbPassword(const ConnectionProfile& profile, QString* password);
    virtual bool Login();
    virtual QWidget* CreateMainWindow();
    TfrmSplash* splash() const { return m_splash; }
    // Runs with the main window shown (it deletes itself on close).
    virtual int RunMessageLoop(QWidget* mainWindow);

private:
    bool waitForDatabaseName();
    bool connect();

    TfrmSplash* m_splash = nullptr;
};

// Installs Qt's own Chinese translations, so that standard buttons and the
// file, print and font dialogs speak Chinese. False when they are not found.
bool LoadQtChineseTranslations(QCoreApplication& app);

// Delivers an event as QApplication does. An exception that a window's
// handler or slot lets escape ends that action only: it is shown as a message,
// written to the event log, and the program goes on. False for such an event.
bool NotifyGuarded(QObject* receiver, QEvent* event);

// The program's application object: every event goes through NotifyGuarded.
class TKoviApplication : public QApplication {
public:
    TKoviApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override { return NotifyGuarded(receiver, event); }
};

int RunKoviPos(int argc, char** argv);
