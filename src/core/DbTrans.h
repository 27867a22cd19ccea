#pragma once
// Transactions. A begin inside an open transaction joins it through a savepoint
// and never discards earlier work; only the outermost commit commits. A
// rollback or a passed-on failure anywhere inside marks the whole unit, and the
// outermost commit then rolls back and returns false. Failures of the
// transaction statements themselves are shown ("事务\"%S\" 执行异常...") and
// answered with false.

bool BeginDbTrans(bool enabled = true);
bool CommitDbTrans(bool enabled = true);
bool RollbackDbTrans(bool enabled = true);
bool InDbTrans();
// Whether any session of this thread (the program's, or a workstation's in
// the races) holds an open unit: no dialog may stand then (MsgBox.h), since
// another workstation would wait on its locks.
bool AnyUnitOpen();

class DbSession;

// One unit of work: commits on commit(), rolls back in its destructor otherwise.
// It ends on the session it began on, whichever session is current by then.
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    bool started() const { return m_started; }
    // False when the unit was rolled back instead (a failure inside it, or the
    // commit itself failed).
    bool commit();
    void rollback();

private:
    DbSession* m_session = nullptr;
    bool m_started = false;
    bool m_done = false;
};
