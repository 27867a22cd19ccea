#pragma once
// Records every ShowMsgBox request and answers from a script, so message texts
// can be checked without a screen.

#include "MsgBox.h"

#include <QList>
#include <QString>

class MsgRecorder {
public:
    MsgRecorder()
    {
        m_previous = SetMsgBoxPresenter([this](const MsgBoxRequest& r) {
            messages << r;
            if (!answers.isEmpty())
                return answers.takeFirst();
            int buttons = r.flags & 0xF;
            return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? int(IDYES) : int(IDOK);
        });
    }
    ~MsgRecorder() { SetMsgBoxPresenter(m_previous); }
    MsgRecorder(const MsgRecorder&) = delete;
    MsgRecorder& operator=(const MsgRecorder&) = delete;

    // Buttons returned in turn; when empty, the first button of the box.
    QList<int> answers;
    QList<MsgBoxRequest> messages;

    int count() const { return int(messages.size()); }
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    bool anyStartsWith(const QString& prefix) const
    {
        for (const MsgBoxRequest& m : messages)
            if (m.text.startsWith(prefix))
                return true;
        return false;
    }
    void clear() { messages.clear(); }

private:
    MsgBoxPresenter m_previous;
};
