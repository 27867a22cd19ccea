#pragma once
// A posting prompt for tests: answers questions from a script (Yes when it is
// empty) and records every message and question, with whether a database
// transaction was open when it came. Header only: the posting classes it
// derives from live in bills, above this folder's library.

#include "DbTrans.h"
#include "MsgBox.h"
#include "PostingBill.h"

#include <QList>
#include <QString>

class RecordingPrompt : public PostingPrompt {
public:
    struct Entry {
        QString text;
        bool question = false;
        bool inTransaction = false;
    };

    void inform(const QString& text) override { entries << Entry{text, false, InDbTrans()}; }
    int ask(const QString& text) override
    {
        entries << Entry{text, true, InDbTrans()};
        return answers.isEmpty() ? int(IDYES) : answers.takeFirst();
    }

    // The questions asked, in order.
    QList<Entry> questions() const
    {
        QList<Entry> asked;
        for (const Entry& e : entries)
            if (e.question)
                asked << e;
        return asked;
    }
    QString last() const { return entries.isEmpty() ? QString() : entries.last().text; }
    void clear() { entries.clear(); }

    QList<int> answers;
    QList<Entry> entries;
};
