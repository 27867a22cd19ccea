#include "DbSession.h"
#include "DbTrans.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

namespace {

QList<TableDef> lockTables()
{
    return {TableDef{QStringLiteral("LockStock")}
                .add(Col::text(QStringLiteral("MatID"), 20).required())
                .add(Col::money(QStringLiteral("Qty")))
                .key({QStringLiteral("MatID")})};
}

const SchemaModuleRegistrar reg(SchemaModule{"dialect_test", 9650, 1, lockTables, {}});

QString lockedRead()
{
    return QStringLiteral("SELECT Qty FROM LockStock WHERE MatID = ?") + RequireSession().dialect().rowLockClause();
}

} // namespace

class DialectTest : public DbTest {};

// Posting reads a stock row under the row-lock clause and then writes it: a
// second workstation doing the same waits for the first one's commit and then
// reads what it wrote, so no quantity is lost.
TEST_F(DialectTest, ARowReadUnderTheLockClauseMakesTheSecondWorkstationWait)
{
    InsertRow(QStringLiteral("LockStock"), {{"MatID", "M1"}, {"Qty", 10}});
    const bool rowLocks = !RequireSession().dialect().rowLockClause().isEmpty();
    EXPECT_EQ(rowLocks, RequireSession().isPostgres());

    std::atomic<bool> secondStarted{false};
    std::atomic<qint64> secondWaitedMs{-1};
    QString secondRead;
    bool secondSaved = false;
    {
        DbTransaction tx;
        ASSERT_EQ(SQLFirstValue(lockedRead(), {"M1"}), "10");

        std::thread other([&] {
            auto session = TestDb::OpenSecondSession();
            if (!session)
                return;
            DbScope scope(session.get());
            QElapsedTimer waited;
            waited.start();
            secondStarted = true;
            try {
                // On SQLite the begin itself waits: the first writer holds the database.
                DbTransaction tx2;
                secondRead = SQLFirstValue(lockedRead(), {"M1"});
                secondWaitedMs = waited.elapsed();
                ExecuteSQL(QStringLiteral("UPDATE LockStock SET Qty = Qty - 3 WHERE MatID = ?"), {"M1"}, false);
                secondSaved = tx2.commit();
            } catch (const SqlError&) {
                secondSaved = false;
            }
        });
        while (!secondStarted)
            QThread::msleep(5);
        QThread::msleep(600);
        ExecuteSQL(QStringLiteral("UPDATE LockStock SET Qty = Qty - 2 WHERE MatID = ?"), {"M1"});
        EXPECT_TRUE(tx.commit());
        other.join();
    }
    EXPECT_TRUE(secondSaved);
    EXPECT_GE(secondWaitedMs.load(), 500);
    EXPECT_EQ(secondRead, "8");
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty FROM LockStock WHERE MatID = 'M1'")), "5");
}

TEST_F(DialectTest, ATransactionEndsOnTheSessionItBeganOn)
{
    auto second = TestDb::OpenSecondSession();
    ASSERT_TRUE(second);
    {
        DbTransaction tx;
        InsertRow(QStringLiteral("LockStock"), {{"MatID", "M2"}, {"Qty", 1}});
        DbScope scope(second.get());
        // Another session is current now; the unit still commits its own.
        EXPECT_TRUE(tx.commit());
        EXPECT_FALSE(InDbTrans());
    }
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM LockStock WHERE MatID = 'M2'")), "1");
    {
        DbScope scope(second.get());
        EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM LockStock WHERE MatID = 'M2'")), "1");
    }
    {
        std::unique_ptr<DbScope> scope;
        DbTransaction tx;
        InsertRow(QStringLiteral("LockStock"), {{"MatID", "M3"}, {"Qty", 1}});
        scope = std::make_unique<DbScope>(second.get());
    } // rolled back on the first session while the second is current
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM LockStock WHERE MatID = 'M3'")), "0");
}
