#include "DbSession.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

SchemaModuleRegistrar testModule(SchemaModule{
    QStringLiteral("test_trans"), 9001, 1,
    [] {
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
    EXPECT_THROW(LookupFieldValue("Missing", "K", "a", "K"), SqlError);
    EXPECT_FALSE(tx.commit());
    EXPECT_EQ(rows(), 0);
}

TEST_F(Transactions, SwallowedProbeDoesNotSpoilTheUnit)
{
    MsgRecorder msgs;
    DbTransaction tx;
    put("a");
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
