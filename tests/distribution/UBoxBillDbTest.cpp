/*
 * Runs the box bill object's audit against the test database, on two boxes of one supply bill: one
 * audit stands alone, and one joins a transaction that the test opened and rolls back.
 */
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "UBoxBill.h"

namespace {

QString boxState(const QString& boxId)
{
    return LookupFieldValue(QStringLiteral("Box"), QStringLiteral("BoxID"), boxId, QStringLiteral("State"));
}

} // namespace

class UBoxBillDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base set-up does not stop this function, so it has to be asked for before
        // any SQL runs.
        if (!IsSkipped())
            ExecuteSQL("INSERT INTO Box (BoxID, SupplyID, State) VALUES ('A1001', 'A1', '新单'), ('A1002', 'A1', '未审核')");
    }
    MsgRecorder msgs;
    TUBoxBill box;
};

TEST_F(UBoxBillDbTest, AuditLocksOneBoxInItsOwnOrTheCallersUnit)
{
    EXPECT_EQ(box.HeaderTable(), "Box");
    EXPECT_EQ(box.LineTable(), "BoxList");
    EXPECT_EQ(box.KeyField(), "BoxID");
    EXPECT_EQ(box.BillKind(), "Box");

    EXPECT_TRUE(box.Audit("A1001"));
    EXPECT_EQ(boxState("A1001"), "已审核");
    EXPECT_EQ(boxState("A1002"), "未审核");
    // No box has this number: the audit returns false and raises no message.
    EXPECT_FALSE(box.Audit("A1009"));
    EXPECT_EQ(msgs.count(), 0);

    // The same unit as the supply bill's audit: joined, it goes with the caller's rollback.
    ASSERT_TRUE(BeginDbTrans());
    EXPECT_TRUE(box.Audit("A1002"));
    RollbackDbTrans();
    EXPECT_EQ(boxState("A1002"), "未审核");
}
