/*
 * Runs a unit of database work, and runs it again while its failures come from contention. A
 * statement refused inside a unit is noted in a per-thread state, and the loop reads that note
 * once the attempt has ended to choose between returning, rethrowing and another run. The same
 * state counts the failures already told to the user, so a caller can compare counts and stay
 * silent. The count of reruns alone is shared by all threads.
 */
#include "DbRetry.h"

#include "DbSession.h"
#include "DbTrans.h"
#include "IniLog.h"
#include "MsgBox.h"
#include "SqlError.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

// The retried unit running on this thread, and the contention its attempt met.
struct RetryState {
    int depth = 0;
    bool met = false;
    QString statement, errorText;
    QVariantList params;
    int givenUp = 0; // outermost units that gave up, told
};
thread_local RetryState retryState;
std::atomic<int> retries{0};

} // namespace

bool IsContention(DbType engine, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (engine == DbType::PostgreSQL)
        return code == QLatin1String("40P01") || code == QLatin1String("40001");
    bool ok = false;
    // Extended codes keep the primary one in the low byte: 517 & 0xff is 5, busy. Text that is no
    // number leaves ok false.
    const int primary = code.toInt(&ok) & 0xff;
    return ok && (primary == 5 || primary == 6);
}

bool InRetriedUnit()
{
    return retryState.depth > 0;
}

bool StartsRetriedUnit()
{
    return !InDbTrans() && !InRetriedUnit();
}

void NoteContention(const QString& statement, const QVariantList& params, const QString& errorText)
{
    if (retryState.depth == 0)
        return;
    retryState.met = true;
    retryState.statement = statement;
    retryState.params = params;
    retryState.errorText = errorText;
}

ContentionWatch::ContentionWatch()
    : m_givenUp(retryState.givenUp)
{
}

bool ContentionWatch::told() const
{
    return retryState.givenUp != m_givenUp;
}

void NoteContentionTold()
{
    ++retryState.givenUp;
}

void TellConnectionLost(DbSession& s, bool atCommit)
{
    const bool reopened = s.reopenIfLost();
    ++retryState.givenUp;
    ShowMsgBox(atCommit ? kCommitLostMessage : reopened ? kConnectionLostMessage : kConnectionDownMessage,
               MB_OK | MB_ICONINFORMATION);
}

bool MetContention()
{
    // met is cleared when an attempt starts, not when the unit ends, so without the depth test an
    // old refusal would still be reported afterwards.
    return retryState.depth > 0 && retryState.met;
}

int DbUnitRetries()
{
    return retries.load();
}

bool RetryDbUnit(const std::function<bool()>& unit, const QString& failureMessage, const DbRetryPolicy& policy)
{
    // Only the owner of the outermost unit may run it again.
    if (!StartsRetriedUnit())
        return unit();
    struct Scope {
        Scope() { ++retryState.depth; }
        ~Scope() { --retryState.depth; }
    } scope;
    // At least 2, so that the halved lower bound below stays above zero. With the defaults the
    // upper bounds run 15, 30, 60, 120, 240, 400, 400: seven pauses between eight attempts.
    int pause = std::max(policy.firstBackoffMs, 2);
    for (int attempt = 1;; ++attempt) {
        retryState.met = false;
        bool done = false;
        try {
            done = unit();
        } catch (const SqlError&) {
            if (!retryState.met)
                throw;
        }
        // The unit's guard has rolled back on its way out; one left open is rolled back here.
        while (InDbTrans())
            RollbackDbTrans();
        // A unit that returns true is finished even if it met contention on the way; a plain false
        // without contention is a refusal that another run would not change.
        if (done || !retryState.met)
            return done;
        if (attempt >= std::max(policy.attempts, 1))
            break;
        ++retries;
        // A random pause, so that the two that met do not meet again at once.
        QThread::msleep(QRandomGenerator::global()->bounded(pause / 2, pause + 1));
        pause = std::min(pause * 2, std::max(policy.maxBackoffMs, 2));
    }
    LogSqlFailure(retryState.statement, retryState.params, retryState.errorText);
    ++retryState.givenUp;
    ShowMsgBox(failureMessage, MB_OK | MB_ICONINFORMATION);
    return false;
}

bool RetryDbTransaction(const std::function<bool()>& steps, const QString& failureMessage)
{
    return RetryDbUnit(
        [&] {
            DbTransaction trans;
            if (!trans.started())
                return false;
            if (!steps())
                return false;
            return trans.commit();
        },
        failureMessage);
}

QString RetriedSave(const std::function<QString()>& save)
{
    QString saved;
    // A nonempty number ends the loop, so saved is still empty whenever another run starts or the
    // attempts run out.
    RetryDbUnit([&] { return !(saved = save()).isEmpty(); }, kSaveContentionMessage);
    return saved;
}
