#pragma once
// The main window over a fresh database with user "007" 李四 logged in (over
// the program's bindings or the test's own); the window is closed quietly and
// deleted after each case.

#include "MsgRecorder.h"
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
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TMainForm* form = nullptr;
};
