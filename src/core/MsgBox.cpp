#include "MsgBox.h"

#include "DbTrans.h"
#include "Globals.h"

#include <QDebug>
#include <QList>

namespace {

int defaultAnswer(const MsgBoxRequest& r)
{
    // Without a screen nobody can answer: note the message and decline.
    qWarning().noquote() << "[message]" << r.text;
    int buttons = r.flags & 0xF;
    if (buttons == MB_YESNO)
        return IDNO;
    if (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL)
        return IDCANCEL;
    return IDOK;
}

MsgBoxPresenter& presenter()
{
    // Never destroyed: held messages may still be shown as sessions close at exit.
    static auto* p = new MsgBoxPresenter(defaultAnswer);
    return *p;
}

// Held for the thread that asked, as its units are.
QList<MsgBoxRequest>& deferred()
{
    thread_local auto* messages = new QList<MsgBoxRequest>;
    return *messages;
}

void logFault(const QString& dialog)
{
    qCritical().noquote() << "[dialog inside an open unit]" << dialog;
}

DialogInUnitHandler& faultHandler()
{
    static auto* h = new DialogInUnitHandler(logFault);
    return *h;
}

} // namespace

int ShowMsgBox(const QString& text, int flags)
{
    return ShowMsgBox(text, flags, gSettings.AppTitle);
}

int ShowMsgBox(const QString& text, int flags, const QString& caption)
{
    MsgBoxRequest r{text, flags, caption};
    if (AnyUnitOpen()) {
        if ((flags & 0xF) == MB_OK) {
            deferred().append(r);
            return IDOK;
        }
        CheckNoUnitOpen(text);
    }
    return presenter()(r);
}

void ShowDeferredMessages()
{
    // Taken one at a time: a presenter may open a unit of its own.
    while (!deferred().isEmpty() && !AnyUnitOpen())
        presenter()(deferred().takeFirst());
}

void CheckNoUnitOpen(const QString& dialog)
{
    if (AnyUnitOpen())
        faultHandler()(dialog);
}

DialogInUnitHandler SetDialogInUnitHandler(DialogInUnitHandler handler)
{
    DialogInUnitHandler old = faultHandler();
    faultHandler() = handler ? std::move(handler) : DialogInUnitHandler(logFault);
    return old;
}

MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter p)
{
    MsgBoxPresenter old = presenter();
    presenter() = p ? std::move(p) : MsgBoxPresenter(defaultAnswer);
    return old;
}
