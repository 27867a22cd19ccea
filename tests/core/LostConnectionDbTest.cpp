// A connection the server dropped (its backend ended, the server restarted)
// opens again at the next action: a read runs on it quietly, a unit cut short
// is told one sentence and leaves nothing, the next unit runs, and the twin
// connection of the fixed plans comes back with its mode. SQLite keeps a file
// open, which does not drop: its run skips.

#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "GenericPlans.h"
#include "MsgRecorder.h"
#include "ServerDrop.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <functional>

using TestDb::ServerDrop;

namespace {

// Counts the rows that survived. Being a read, it also opens a dropped connection again, so it can
// follow a drop directly.
int probes()
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM LostProbe")).toInt();
}

} // namespace

class LostConnectionDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Leaves before the tables are made; a skip here also keeps the test body from running.
        if (!TestDb::WantsPostgres())
            GTEST_SKIP() << "SQLite keeps a file open: it does not drop, nothing opens again";
        ExecuteSQL(QStringLiteral("CREATE TABLE LostProbe (ID INTEGER)"));
        ExecuteSQL(QStringLiteral("CREATE TABLE LostRead (Code VARCHAR(10))"));
        // The one row that the reads look for; its code serves as both the search value and the
        // expected answer.
        ExecuteSQL(QStringLiteral("INSERT INTO LostRead (Code) VALUES ('000')"));
    }
    // ASSERT_TRUE needs a function returning void, hence the wrapper. A failure in it ends only
    // this helper, not the test that called it.
    static void drop(ServerDrop how) { ASSERT_TRUE(TestDb::DropConnection(how)); }
};

TEST_F(LostConnectionDbTest, AReadAfterADropRunsAgainQuietly)
{
    MsgRecorder msgs;
    struct Read {
        const char* name;
        std::function<QString()> run;
    };
    const QString user = QStringLiteral("000");
    // One entry for each way of reading. Each returns the code it found, or an empty string if the
    // statement or the row failed, so a single comparison serves them all.
    const QList<Read> reads{
        {"LookupFieldValue", [&] { return LookupFieldValue("LostRead", "Code", user, "Code"); }},
        {"SQLFirstValue", [&] { return SQLFirstValue("SELECT Code FROM LostRead WHERE Code = ?", {user}); }},
        {"SQLHasRows", [&] { return SQLHasRows("SELECT 1 FROM LostRead WHERE Code = ?", {user}) ? user : QString(); }},
        {"OpenQuerySQL",
         [&] {
             QSqlQuery q = NewQuery();
             return OpenQuerySQL(q, "SELECT Code FROM LostRead WHERE Code = ?", {user}) && q.next() ? FieldText(q, 0)
                                                                                               : QString();
         }},
        {"OpenPassedOn",
         [&] {
             QSqlQuery q = OpenPassedOn("SELECT Code FROM LostRead WHERE Code = ?", {user});
             return q.next() ? FieldText(q, 0) : QString();
         }},
    };
    for (const ServerDrop how : {ServerDrop::EndBackend, ServerDrop::Restart}) {
        for (const Read& read : reads) {
            SCOPED_TRACE(std::string(read.name) + ", " + TestDb::ServerDropName(how));
            // Dropped again before each read, because the read before it has already opened the
            // connection anew.
            drop(how);
            EXPECT_EQ(read.run(), user);
            // The recorder is never cleared, so a message from an earlier read would fail here as
            // well.
            EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        }
    }
}

TEST_F(LostConnectionDbTest, AUnitCutShortIsToldOnceLeavesNothingAndTheNextRuns)
{
    MsgRecorder msgs;
    for (const ServerDrop how : {ServerDrop::EndBackend, ServerDrop::Restart}) {
        SCOPED_TRACE(TestDb::ServerDropName(how));
        msgs.clear();
        const ContentionWatch watch;
        const bool done = RetryDbTransaction([&] {
            ExecuteSQL(QStringLiteral("INSERT INTO LostProbe (ID) VALUES (1)"));
            // The connection goes while the transaction is open. PostgreSQL rolls back what a lost
            // session had not committed, so the first insert goes with it.
            drop(how);
            try {
                // This insert cannot simply run again on a new connection: it would be stored
                // without the first half of its unit.
                ExecuteSQL(QStringLiteral("INSERT INTO LostProbe (ID) VALUES (2)"));
            } catch (const SqlError&) {
                // Returning false reports the unit as failed in the ordinary way, so the outcome
                // rests on the retry routine and not on an exception escaping it.
                return false;
            }
            return true;
        });
        EXPECT_FALSE(done);
        // The transaction state on the program's side must end too, or the next unit would take
        // itself for a nested one.
        EXPECT_FALSE(InDbTrans());
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), kConnectionLostMessage);
        // Counted as told: a step tells no failure of its own after it.
        EXPECT_TRUE(watch.told());
        EXPECT_EQ(probes(), 0);

        // The next unit runs, begun on the connection opened again.
        EXPECT_TRUE(RetryDbTransaction([] { return ExecuteSQL(QStringLiteral("INSERT INTO LostProbe (ID) VALUES (3)")); }));
        EXPECT_EQ(probes(), 1);
        // Empties the table for the second kind of drop, whose counts start from zero again.
        ExecuteSQL(QStringLiteral("DELETE FROM LostProbe"));
        // Still the one message from the unit cut short; the unit after it told nothing.
        EXPECT_EQ(msgs.count(), 1);
    }
}

TEST_F(LostConnectionDbTest, AUnitBegunAfterADropRunsQuietly)
{
    MsgRecorder msgs;
    for (const ServerDrop how : {ServerDrop::EndBackend, ServerDrop::Restart}) {
        drop(how);
        // Nothing of this unit has run when the loss is noticed, so opening the connection again
        // and beginning loses no work.
        DbTransaction unit;
        ASSERT_TRUE(unit.started());
        ExecuteSQL(QStringLiteral("INSERT INTO LostProbe (ID) VALUES (1)"));
        EXPECT_TRUE(unit.commit());
    }
    // One committed row per kind of drop. The first row also had to outlast the second drop.
    EXPECT_EQ(probes(), 2);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(LostConnectionDbTest, AWriteOutsideAnyUnitIsToldAndNotRunTwice)
{
    MsgRecorder msgs;
    drop(ServerDrop::EndBackend);
    // After a loss the program cannot know whether the server had already stored a lone write.
    // Running it again might store it twice, so the caller gets the error.
    EXPECT_THROW(ExecuteSQL(QStringLiteral("INSERT INTO LostProbe (ID) VALUES (1)")), SqlError);
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), kConnectionLostMessage);
    // The failed insert left no row, and this read finds the connection usable again.
    EXPECT_EQ(probes(), 0);
    ExecuteSQL(QStringLiteral("INSERT INTO LostProbe (ID) VALUES (1)"));
    EXPECT_EQ(probes(), 1);
    EXPECT_EQ(msgs.count(), 1);
}

TEST_F(LostConnectionDbTest, TheTwinOfFixedPlansOpensAgainWithItsMode)
{
    MsgRecorder msgs;
    // The GenericPlans object lives until the lambda returns, so the statement runs inside its
    // scope and later ones go to the main connection again.
    const auto onTwin = [](const QString& sql) {
        GenericPlans plans;
        return SQLFirstValue(sql);
    };
    const int main = TestDb::BackendPid(RequireSession());
    const int twin = onTwin(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    // Two backend ids prove two sessions; otherwise the rest would test the main connection alone.
    ASSERT_NE(twin, main);
    for (const ServerDrop how : {ServerDrop::EndBackend, ServerDrop::Restart}) {
        SCOPED_TRACE(TestDb::ServerDropName(how));
        if (how == ServerDrop::EndBackend) {
            // Ends the twin's backend by its own id and leaves the main connection up, whereas a
            // restart takes both down.
            ASSERT_TRUE(TestDb::EndBackend(onTwin(QStringLiteral("SELECT pg_backend_pid()")).toInt()));
        } else {
            drop(how);
        }
        EXPECT_EQ(onTwin(QStringLiteral("SELECT Code FROM LostRead WHERE Code = '000'")), QStringLiteral("000"));
        // The plan mode belongs to a session and a new one starts with the default, so it has to
        // be set again when the twin opens.
        EXPECT_EQ(onTwin(QStringLiteral("SELECT current_setting('plan_cache_mode')")),
                  QStringLiteral("force_generic_plan"));
        // Guards against the twin being replaced by the main connection, which would still return
        // the right row.
        EXPECT_NE(onTwin(QStringLiteral("SELECT pg_backend_pid()")).toInt(), TestDb::BackendPid(RequireSession()));
        // The forced mode must not leak into the main connection.
        EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT current_setting('plan_cache_mode')")), QStringLiteral("auto"));
    }
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}
