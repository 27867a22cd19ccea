#pragma once
// The main window over a fresh database with user "007" 李四 logged in; the
// window is closed quietly and deleted after each case.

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
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TMainForm* form = nullptr;
};
