/*
 * Checks how joined transactions, failures inside them and retries after contention behave on both
 * engines. Statements run on the current session, and a DbScope makes another one current to play
 * a second workstation. An inner begin joins the open unit, so the outermost commit decides, and a
 * rollback or a passed-on failure inside spoils the whole. RetryDbUnit runs a unit again from its
 * start, while Contention brings about the failure in the way each engine can meet it.
 */
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "SqlErrorLog.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

SchemaModuleRegistrar testModule(SchemaModule{
    QStringLiteral("test_trans"), 9001, 1,
    [] {
        // K is the key, so putting the same value twice is the simplest way to make a statement
        // fail.
        return QList<TableDef>{TableDef{QStringLiteral("TestTx")}
                                   .add(Col::text(QStringLiteral("K"), 10).required())
                                   .key({QStringLiteral("K")})};
    },
    {}});

int rows()
{
    return SQLFirstValue("SELECT COUNT(*) FROM TestTx").toInt();
}

void put(const QString& k)
{
    ExecuteSQL("INSERT INTO TestTx (K) VALUES (?)", {k});
}

} // namespace

class Transactions : public DbTest {};

TEST_F(Transactions, BeginInsideOpenTransactionKeepsEarlierWork)
{
    ASSERT_TRUE(BeginDbTrans());
    put("a");
    ASSERT_TRUE(BeginDbTrans()); // joins
    put("b");
    // Two begins need two commits; only the second ends the transaction.
    EXPECT_TRUE(CommitDbTrans()); // inner: nothing committed yet
    EXPECT_TRUE(InDbTrans());
    EXPECT_TRUE(CommitDbTrans());
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(rows(), 2);
}

TEST_F(Transactions, FailureInsideUnitLeavesNoRow)
{
    MsgRecorder msgs;
    {
        DbTransaction tx;
        ASSERT_TRUE(tx.started());
        try {
            put("a");
            put("b");
            put("a"); // duplicate key
            tx.commit();
            FAIL() << "duplicate key was accepted";
        } catch (const SqlError&) {
            // Takes back the "a" and "b" that had already gone in before the duplicate.
            tx.rollback();
        }
    }
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(InDbTrans());
}

TEST_F(Transactions, InnerRollbackRollsBackTheWholeUnit)
{
    DbTransaction outer;
    put("a");
    {
        DbTransaction inner;
        put("b");
        // Also undoes "a", which was put before the inner unit began.
        inner.rollback();
    }
    EXPECT_FALSE(outer.commit()) << "a unit with a failed part must not commit";
    EXPECT_EQ(rows(), 0);
}

TEST_F(Transactions, PassedOnFailureMarksTheUnitEvenWhenCaught)
{
    MsgRecorder msgs;
    DbTransaction tx;
    put("a");
    // The exception is caught right here, but the unit stays marked as failed, so the commit below
    // returns false.
    EXPECT_THROW(LookupFieldValue("Missing", "K", "a", "K"), SqlError);
    EXPECT_FALSE(tx.commit());
    EXPECT_EQ(rows(), 0);
}

TEST_F(Transactions, SwallowedProbeDoesNotSpoilTheUnit)
{
    MsgRecorder msgs;
    DbTransaction tx;
    put("a");
    // The table is missing here too, but the probe just answers false. PostgreSQL refuses further
    // statements in a transaction after an error, so the put that follows shows that the probe's
    // failure was contained.
    EXPECT_FALSE(SQLHasRows("SELECT x FROM Missing"));
    put("b");
    EXPECT_TRUE(tx.commit());
    EXPECT_EQ(rows(), 2);
}

TEST_F(Transactions, UncommittedWorkIsInvisibleToAnotherWorkstationAndGuardRollsBack)
{
    auto other = TestDb::OpenSecondSession();
    ASSERT_TRUE(other);
    {
        DbTransaction tx;
        put("a");
        {
            // Ends before tx does, so the first session is current again when the unit is rolled
            // back.
            DbScope scope(other.get());
            EXPECT_EQ(rows(), 0);
        }
    } // no commit: rolled back
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(InDbTrans());
    {
        DbTransaction tx;
        put("c");
        EXPECT_TRUE(tx.commit());
    }
    DbScope scope(other.get());
    EXPECT_EQ(rows(), 1);
}

TEST_F(Transactions, DisabledRoutinesDoNothing)
{
    EXPECT_TRUE(BeginDbTrans(false));
    EXPECT_FALSE(InDbTrans());
    EXPECT_TRUE(CommitDbTrans());  // nothing open
    EXPECT_TRUE(RollbackDbTrans());
}

namespace {

// Another workstation in the way of this one's unit, as each engine meets it:
// PostgreSQL makes the unit a deadlock's victim halfway through; on SQLite
// the other workstation holds the database when the unit begins.
class Contention {
public:
    // m_other is set on SQLite only and also tells the other methods which engine is in use. The
    // timeout of 20 ms makes a blocked begin fail quickly.
    Contention()
    {
        if (!RequireSession().isPostgres()) {
            m_other = TestDb::OpenSecondSession();
            ExecuteSQL("PRAGMA busy_timeout = 20");
        }
    }
    // Lets go of the database while m_other still exists; members are destroyed after this body.
    ~Contention() { hold(false); }
    // The statement the log then keeps.
    QString statement() const
    {
        // On SQLite the begin itself fails, on PostgreSQL the raised exception does.
        return m_other ? RequireSession().dialect().beginStatement() : QStringLiteral("RAISE EXCEPTION");
    }
    void beforeUnit(bool meet) { hold(meet); }
    void insideUnit(bool meet)
    {
        // Raises the error code of a real deadlock, so no second session is needed on PostgreSQL.
        if (meet && !m_other)
            ExecuteSQL("DO $$ BEGIN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = 'deadlock_detected'; END $$");
    }

private:
    void hold(bool on)
    {
        // Asking for the state already reached does nothing, so several contended runs in a row
        // begin only one transaction on the other session.
        if (!m_other || on == m_holding)
            return;
        // Begin and rollback work on the current session, so the other one must be current for
        // them.
        DbScope scope(m_other.get());
        if (on)
            BeginDbTrans();
        else
            RollbackDbTrans();
        m_holding = on;
    }
    std::unique_ptr<DbSession> m_other;
    bool m_holding = false;
};

} // namespace

TEST_F(Transactions, AUnitMetByContentionRunsAgainWholeOrIsToldOnceAndLogged)
{
    struct Case {
        int contended;       // attempts that meet contention
        bool done;
        int runs;
        QStringList told;
    };
    // With 2, runs 1 and 2 fail and run 3 succeeds; 99 is more than the 3 attempts allowed, so
    // every run fails.
    const Case cases[] = {
        {0, true, 1, {}},
        {1, true, 2, {}},
        {2, true, 3, {}},
        {99, false, 3, {kPostingContentionMessage}},
    };
    DbRetryPolicy policy;
    policy.attempts = 3;
    policy.firstBackoffMs = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contended);
        ExecuteSQL("DELETE FROM TestTx");
        MsgRecorder msgs;
        Contention contention;
        // The log goes on growing from case to case, so only the difference counts.
        const int logged = SqlErrorLogText().count(contention.statement());
        int runs = 0;
        const bool done = RetryDbUnit(
            [&] {
                ++runs;
                const bool meet = runs <= c.contended;
                contention.beforeUnit(meet);
                DbTransaction unit;
                // This is where a run ends on SQLite while the other session holds the database.
                if (!unit.started())
                    return false;
                // Keys carry the run number: success on run 2 leaves a2 and b2, and an a1 left
                // over from run 1 would make three rows.
                put(QStringLiteral("a%1").arg(runs));
                contention.insideUnit(meet);
                put(QStringLiteral("b%1").arg(runs));
                return unit.commit();
            },
            kPostingContentionMessage, policy);
        // After the last case the other session still holds the database; it must let go before
        // the checks.
        contention.beforeUnit(false);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(runs, c.runs);
        QStringList told;
        for (const MsgBoxRequest& m : msgs.messages)
            told << m.text;
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(InDbTrans());
        // Only the last run's rows stay, both of them, or nothing at all.
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM TestTx").toInt(), c.done ? 2 : 0);
        if (c.done)
            EXPECT_TRUE(SQLHasRows("SELECT K FROM TestTx WHERE K = ?", {QStringLiteral("b%1").arg(runs)}));
        // The log keeps the statement once, for the failure told.
        EXPECT_EQ(SqlErrorLogText().count(contention.statement()), logged + (c.done ? 0 : 1));
    }
}

TEST_F(Transactions, AUnitJoinedToAnOpenOneRunsOnceAndItsContentionPassesOn)
{
    if (!RequireSession().isPostgres())
        GTEST_SKIP() << "SQLite holds the whole database for an open unit: nothing inside it meets contention";
    MsgRecorder msgs;
    Contention contention;
    DbTransaction outer;
    put("x");
    int runs = 0;
    bool passedOn = false;
    try {
        // A joined unit cannot be run again on its own, since its rollback would take "x" with it.
        // The error therefore leaves RetryDbUnit after one run.
        RetryDbUnit([&] {
            ++runs;
            DbTransaction unit;
            contention.insideUnit(true);
            return unit.commit();
        });
    } catch (const SqlError&) {
        passedOn = true;
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(passedOn);
    EXPECT_TRUE(msgs.messages.isEmpty()); // told once the outer unit has ended, not inside it
    EXPECT_FALSE(outer.commit()); // the whole outer unit is spoilt
    EXPECT_EQ(msgs.last(), kDbContentionMessage);
    EXPECT_EQ(rows(), 0);
}
