#pragma once
// The program's one message box. The core has no widgets: the window layer
// installs a presenter at start-up; tests install an answerer that records
// every message and returns scripted buttons.
//
// No dialog stands while a unit of work is open (DbTrans.h): its locks would
// hold every other workstation until the user answers. A message asked for
// inside a unit waits until the last open unit ends (committed or rolled
// back) and is shown then, in order; a box with a choice, a picker or any
// other dialog inside a unit is a fault of the program: ask before the unit,
// or end it and run it again after the answer.

#include <QString>
#include <functional>

// Windows message-box flags and results, kept so that callers read as the
// business rules are written.
enum MsgBoxFlags : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum MsgBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MsgBoxRequest {
    QString text;     // "\r" already turned into line breaks is up to the presenter
    int flags = 0;
    QString caption;  // the program title unless the caller names one
};

using MsgBoxPresenter = std::function<int(const MsgBoxRequest&)>;

// Shows Text with AppTitle as caption; returns the pressed button.
int ShowMsgBox(const QString& text, int flags = MB_OK | MB_ICONINFORMATION);
// The same box under its own caption (an error box of one operation).
int ShowMsgBox(const QString& text, int flags, const QString& caption);

// Replaces the presenter; returns the previous one.
MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter);

// Shows the messages held back while a unit was open; called when the last
// open unit ends.
void ShowDeferredMessages();

// Every dialog that waits for a user (a box with a choice, a picker, a file
// or input dialog) calls this before it opens; inside an open unit it tells
// the fault handler, whose default logs the fault (the dialog still opens,
// as it cannot be answered otherwise). The test build fails the test.
void CheckNoUnitOpen(const QString& dialog);
using DialogInUnitHandler = std::function<void(const QString& dialog)>;
DialogInUnitHandler SetDialogInUnitHandler(DialogInUnitHandler handler);
