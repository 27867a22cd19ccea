#pragma once
// Units of work run again after contention.
//
// Under several workstations the engine may refuse a statement of a unit for
// contention alone: PostgreSQL chooses a deadlock's victim (SQLSTATE 40P01)
// or refuses a serialization (40001), SQLite finds the database busy or
// locked. The unit has been rolled back whole and nothing of it stayed, so it
// is simply run again from its start, as PostgreSQL's documentation advises.
// RetryDbUnit does so for the outermost unit only: a unit joined to a caller's
// transaction runs once and the failure passes on to whoever owns the
// transaction, so half a unit is never run twice.
//
// While a retried unit runs, a statement refused for contention is neither
// shown nor logged, only noted: the unit may catch the SqlError and return
// false, or let it pass. After the last attempt the user is told one Chinese
// sentence (never SQL) and the SQL error log gets the statement that failed.
// Outside a retried unit such a refusal is told as that sentence as well.

#include "Dialect.h"

#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <functional>

// The sentences told when every attempt met contention.
inline const QString kDbContentionMessage = QStringLiteral("其他工作站正在使用相同的数据,本次操作未完成,请稍后重试!");
inline const QString kPostingContentionMessage = QStringLiteral("单据入帐失败，其他工作站正在使用相同的库存，请稍后重试");
inline const QString kSaveContentionMessage = QStringLiteral("单据保存失败，其他工作站正在使用相同的数据，请稍后重试");

// A connection the server dropped (it restarted, or ended the backend) is
// opened again at the next action, once. A read outside any unit then runs
// again on it, quietly: nothing was lost. A unit cut short was rolled back
// whole by the server; it ends as a failure and the user is told one
// sentence that the step was not done and may be run again.
inline const QString kConnectionLostMessage =
    QStringLiteral("与数据库服务器的连接中断过,本次操作没有完成,请重新操作!");
// The same when the server cannot be reached yet.
inline const QString kConnectionDownMessage =
    QStringLiteral("与数据库服务器的连接已中断,本次操作没有完成,请检查网络和服务器后重新操作!");
// The connection dropped at the commit itself: the server may have committed.
inline const QString kCommitLostMessage =
    QStringLiteral("与数据库服务器的连接在提交时中断,无法确认本次操作是否完成,请查看后再操作!");

class DbSession;
// For the transactions and the SQL services: a step on s (a unit, or a
// write outside any unit) ended on a dropped connection. Opens it again and
// tells its sentence, which ContentionWatch counts as told.
void TellConnectionLost(DbSession& s, bool atCommit = false);

struct DbRetryPolicy {
    int attempts = 8;        // runs in all
    int firstBackoffMs = 15; // the longest pause after the first failure; it doubles each time
    int maxBackoffMs = 400;
};

// Runs unit (which begins and commits its own transaction) and runs it again
// after contention, up to the policy's attempts, with a random pause that
// grows. unit's result otherwise; false after the last attempt (told and
// logged). Any other SqlError passes on. Inside an open transaction, or
// inside another retried unit, unit runs once and contention passes on.
bool RetryDbUnit(const std::function<bool()>& unit, const QString& failureMessage = kDbContentionMessage,
                 const DbRetryPolicy& policy = DbRetryPolicy());
// RetryDbUnit over steps run in a transaction of their own: committed when
// they return true, rolled back when they return false or the transaction
// does not begin (false).
bool RetryDbTransaction(const std::function<bool()>& steps, const QString& failureMessage = kDbContentionMessage);

// Whether a use case that is a unit by itself (a bill's save) is called
// outside any unit, so that it runs itself through RetryDbUnit.
bool StartsRetriedUnit();
// A bill's save (its number, empty after a refusal) run through RetryDbUnit,
// told kSaveContentionMessage when every attempt met contention. A save
// calls itself through it when StartsRetriedUnit():
//     if (StartsRetriedUnit())
//         return RetriedSave([&] { return Save(request); });
QString RetriedSave(const std::function<QString()>& save);

// True while a retried unit runs on this thread.
bool InRetriedUnit();

// Whether a retried unit of this thread gave up after contention, and so told
// the user its sentence, since the watch was made (or a statement outside
// any unit was told so, or a dropped connection was told). A step that tells a failure
// of its own after a unit asks it first, so that the user reads one sentence.
class ContentionWatch {
public:
    ContentionWatch();
    bool told() const;

private:
    int m_givenUp;
};

// Whether the engine refused a statement for contention with another
// workstation: PostgreSQL's deadlock_detected and serialization_failure,
// SQLite's BUSY and LOCKED with their extended codes (the low byte).
bool IsContention(DbType engine, const QSqlError& error);

// For the SQL services: a statement refused for contention inside a retried
// unit; kept for the log of the last attempt.
void NoteContention(const QString& statement, const QVariantList& params, const QString& errorText);
// Whether the running attempt of the retried unit has met contention.
bool MetContention();
// For the SQL services: a statement outside any retried unit met contention
// and its sentence was told (ContentionWatch counts it as a unit given up).
void NoteContentionTold();

// How many units were run again by this process (benchmarks report it).
int DbUnitRetries();

// Any other step that owns its unit (an audit, a delete, a workflow step)
// run through RetryDbUnit, its result that of its last run. The step calls
// itself through it when StartsRetriedUnit(), as a save does:
//     if (StartsRetriedUnit())
//         return RetriedStep([&] { return AuditBill(poid); });
// A step that tells a failure of its own after a SqlError does so only
// unless MetContention(): the sentence after the last attempt is the one told.
// Questions to the user belong before the retried unit, not inside it.
template <class Step>
auto RetriedStep(const Step& step, const QString& failureMessage = kDbContentionMessage) -> decltype(step())
{
    decltype(step()) result{};
    RetryDbUnit(
        [&] {
            result = step();
            return !MetContention();
        },
        failureMessage);
    return result;
}
