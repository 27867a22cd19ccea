#pragma once
// The program's one message box. The core has no widgets: the window layer
// installs a presenter at start-up; tests install an answerer that records
// every message and returns scripted buttons.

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
