#include "DbTrans.h"

#include "DbRetry.h"
#include "DbSession.h"
#include "MsgBox.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

void reportTransFailure(const QString& op)
{
    ShowMsgBox(QStringLiteral("事务\"%1\" 执行异常，请联系软件供应商!").arg(op), MB_OK | MB_ICONERROR);
}

bool execTx(DbSession& s, const QString& sql)
{
    QSqlQuery q(s.db());
    return q.exec(sql);
}

// Runs a transaction statement; a refusal for contention inside a retried
// unit is noted instead of being told. False on failure, with contended set
// when it was such a refusal.
bool execTxNoting(DbSession& s, const QString& sql, bool* contended)
{
    QSqlQuery q(s.db());
    if (q.exec(sql))
        return true;
    *contended = InRetriedUnit() && IsContention(s.dialect().type(), q.lastError());
    if (*contended)
        NoteContention(sql, {}, q.lastError().text());
    return false;
}

// The sessions of this thread whose outermost unit is open. When the last one
// ends, the messages this thread asked for meanwhile are shown. A thread is a
// workstation of its own (the races run two in one process): another's unit
// neither holds its messages back nor shows them.
QSet<const DbSession*>& openUnits()
{
    // Never destroyed: sessions still close at exit.
    thread_local auto* sessions = new QSet<const DbSession*>;
    return *sessions;
}

void unitOpened(const DbSession* s)
{
    static const bool listening = [] {
        // A session closed with its unit open ends the unit with it.
        DbSession::AddCloseListener([](const DbSession& closing) {
            if (openUnits().remove(&closing) && openUnits().isEmpty())
                ShowDeferredMessages();
        });
        return true;
    }();
    Q_UNUSED(listening);
    openUnits().insert(s);
}

void unitEnded(const DbSession* s)
{
    if (openUnits().remove(s) && openUnits().isEmpty())
        ShowDeferredMessages();
}

QString savepointName(int level)
{
    return QStringLiteral("kovi_sp_%1").arg(level);
}

} // namespace

bool InDbTrans()
{
    DbSession* s = CurrentSession();
    return s && s->txDepth > 0;
}

bool AnyUnitOpen()
{
    return !openUnits().isEmpty();
}

namespace {

bool beginOn(DbSession* s)
{
    if (!s) {
        reportTransFailure(QStringLiteral("StartTransactio"));
        return false;
    }
    if (s->txDepth == 0) {
        bool contended = false;
        bool begun = execTxNoting(*s, s->dialect().beginStatement(), &contended);
        // Dropped by the server since the last action: nothing was lost, it opens again.
        if (!begun && s->connectionLost() && s->reopenIfLost())
            begun = execTxNoting(*s, s->dialect().beginStatement(), &contended);
        if (!begun) {
            if (s->connectionLost())
                TellConnectionLost(*s);
            else if (!contended)
                reportTransFailure(QStringLiteral("StartTransactio"));
            return false;
        }
        s->txPoisoned = false;
        unitOpened(s);
    } else if (!execTx(*s, QStringLiteral("SAVEPOINT ") + savepointName(s->txDepth))) {
        s->txPoisoned = true;
        reportTransFailure(QStringLiteral("StartTransactio"));
        return false;
    }
    ++s->txDepth;
    return true;
}

bool commitOn(DbSession* s)
{
    if (!s || s->txDepth == 0)
        return true;
    if (s->txDepth > 1) {
        --s->txDepth;
        execTx(*s, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(s->txDepth));
        return !s->txPoisoned;
    }
    s->txDepth = 0;
    if (s->txPoisoned) {
        // A failure inside the unit: nothing of it may stay.
        execTx(*s, QStringLiteral("ROLLBACK"));
        s->txPoisoned = false;
        unitEnded(s);
        if (s->connectionLost())
            TellConnectionLost(*s);
        return false;
    }
    bool contended = false;
    if (!execTxNoting(*s, QStringLiteral("COMMIT"), &contended)) {
        if (s->connectionLost()) {
            unitEnded(s);
            TellConnectionLost(*s, true);
            return false;
        }
        execTx(*s, QStringLiteral("ROLLBACK"));
        unitEnded(s);
        if (!contended)
            reportTransFailure(QStringLiteral("Commit"));
        return false;
    }
    unitEnded(s);
    return true;
}

bool rollbackOn(DbSession* s)
{
    if (!s || s->txDepth == 0)
        return true;
    if (s->txDepth > 1) {
        --s->txDepth;
        QString sp = savepointName(s->txDepth);
        bool ok = execTx(*s, QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        execTx(*s, QStringLiteral("RELEASE SAVEPOINT ") + sp);
        s->txPoisoned = true;
        if (!ok && !s->connectionLost())
            reportTransFailure(QStringLiteral("Rollback"));
        return ok;
    }
    s->txDepth = 0;
    s->txPoisoned = false;
    const bool ok = execTx(*s, QStringLiteral("ROLLBACK"));
    unitEnded(s);
    if (!ok) {
        // A unit cut short by a dropped connection: the server has rolled it back.
        if (s->connectionLost()) {
            TellConnectionLost(*s);
            return true;
        }
        reportTransFailure(QStringLiteral("Rollback"));
        return false;
    }
    return true;
}

} // namespace

bool BeginDbTrans(bool enabled)
{
    return !enabled || beginOn(CurrentSession());
}

bool CommitDbTrans(bool enabled)
{
    return !enabled || commitOn(CurrentSession());
}

bool RollbackDbTrans(bool enabled)
{
    return !enabled || rollbackOn(CurrentSession());
}

DbTransaction::DbTransaction() : m_session(CurrentSession())
{
    m_started = beginOn(m_session);
}

DbTransaction::~DbTransaction()
{
    if (m_started && !m_done)
        rollbackOn(m_session);
}

bool DbTransaction::commit()
{
    if (!m_started || m_done)
        return false;
    m_done = true;
    return commitOn(m_session);
}

void DbTransaction::rollback()
{
    if (!m_started || m_done)
        return;
    m_done = true;
    rollbackOn(m_session);
}

