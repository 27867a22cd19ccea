#include "MsgBox.h"

#include "Globals.h"

#include <QDebug>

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
    static MsgBoxPresenter p = defaultAnswer;
    return p;
}

} // namespace

int ShowMsgBox(const QString& text, int flags)
{
    return ShowMsgBox(text, flags, gSettings.AppTitle);
}

int ShowMsgBox(const QString& text, int flags, const QString& caption)
{
    MsgBoxRequest r{text, flags, caption};
    return presenter()(r);
}

MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter p)
{
    MsgBoxPresenter old = presenter();
    presenter() = p ? std::move(p) : MsgBoxPresenter(defaultAnswer);
    return old;
}
