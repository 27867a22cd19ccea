#pragma once
// The main window over a fresh database with user "007" 李四 logged in (over
// the program's bindings or the test's own); the window is closed quietly and
// deleted after each case.

#include "Globals.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SystemParams.h"
#include "TestUser.h"
#include "fMain.h"

#include <QCoreApplication>

class MainWindowTest : public LoggedInDbTest {
protected:
    void TearDown() override
    {
        if (form) {
            MsgRecorder quiet;
            form->close();
            delete form;
        }
        LoggedInDbTest::TearDown();
    }
    TMainForm* makeForm()
    {
        form = new TMainForm;
        return form;
    }
    // The frame over the test's own bindings (kept alive by the test).
    TMainForm* makeForm(const WindowRegistry& windows)
    {
        form = new TMainForm(windows);
        return form;
    }
    // A super user at the head warehouse "101" over the system parameters as
    // stored, with a second warehouse "102".
    static void superUserWithTwoWarehouses()
    {
        LoadSystemParams();
        gLogin.HomeLocateId = QStringLiteral("101");
        gLogin.IsSuperUser = true;
        InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
        InsertRow("Locate", {{"LocateID", "102"}, {"TreeID", "102"}, {"Name", "二仓"}});
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TMainForm* form = nullptr;
};
