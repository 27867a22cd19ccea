#include "BillNumbering.h"
#include "DbTrans.h"
#include "DistributionFixtures.h"
#include "MsgRecorder.h"
#include "TestUser.h"
#include "USupplyBill.h"

namespace {

QString supplyColumn(const QString& poid, const QString& column)
{
    return LookupFieldValue(QStringLiteral("Supply"), QStringLiteral("POID"), poid, column);
}

void setNumbering(const QString& column, const QVariant& value)
{
    ExecuteSQL(QStringLiteral("UPDATE MatIOSysOption SET %1 = ? WHERE ID = '001'").arg(column), {value});
}

} // namespace

class USupplyBillDbTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        SetDefaultGlobals();
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptAllowBillAuto = true;
        gSettings.OptBeginDay = 1;
        ExecuteSQL("INSERT INTO Supply (POID, State) VALUES ('S1', '未审核'), ('S2', '未审核')");
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        LoggedInDbTest::TearDown();
    }
    MsgRecorder msgs;
    TUSupplyBill bill;
};

TEST_F(USupplyBillDbTest, BindsItsTablesAndNumbersByTheOutWarehouse)
{
    EXPECT_EQ(bill.HeaderTable(), "Supply");
    EXPECT_EQ(bill.LineTable(), "SupplyList");
    EXPECT_EQ(bill.KeyField(), "POID");
    EXPECT_EQ(bill.Prefix(), "Sup");

    // The kind prefix comes from the numbering options ("PH" as delivered);
    // the object's own "Sup" where they give none.
    const QDate day(2026, 12, 13);
    setNumbering("CodeRule", "年月");
    setNumbering("ISUsedBarCode", 0);
    EXPECT_EQ(bill.NextBillNo("101", day), "PH2612-0001");
    setNumbering("Model3Name", "Sup");
    EXPECT_EQ(bill.NextBillNo("101", day), "Sup2612-0001");
    ExecuteSQL("INSERT INTO Supply (POID) VALUES ('Sup2612-0001')");
    EXPECT_EQ(bill.NextBillNo("101", day), "Sup2612-0002");
    setNumbering("CodeRule", "电脑流水号");
    setNumbering("Model3Name", "");
    EXPECT_EQ(bill.NextBillNo("101", day), "Sup2612-0002");
    setNumbering("CodeRule", "年月");
    setNumbering("Model3Name", "Sup");

    // With the warehouse code in the number, the out warehouse's goes in and
    // the workstation's warehouse stays.
    setNumbering("ISUsedBarCode", 1);
    ExecuteSQL("UPDATE Locate SET CodePre = '' WHERE LocateID = '101'");
    gLogin.CurrentLocateId = "102";
    EXPECT_EQ(bill.NextBillNo("101", day), "101Sup2612-0001");
    EXPECT_EQ(gLogin.CurrentLocateId, "102");
    EXPECT_EQ(msgs.count(), 0);

    // Supply bill and request numbers are in the space all bill numbers share.
    ExecuteSQL("INSERT INTO BH (POID) VALUES ('BH2612-0001')");
    for (const char* used : {"Sup2612-0001", "BH2612-0001"}) {
        EXPECT_TRUE(BillNoUsedElsewhere(used, "MatIN")) << used;
        EXPECT_EQ(msgs.last(), QStringLiteral("单号%1已经在其它单据中使用，请重输！").arg(used));
    }
    EXPECT_FALSE(BillNoUsedElsewhere("Sup2612-0001", "Supply"));
}

TEST_F(USupplyBillDbTest, AuditSetsTheStateAndTheAuditor)
{
    EXPECT_TRUE(bill.Audit(" S1 "));
    EXPECT_EQ(supplyColumn("S1", "State"), "已审核");
    EXPECT_EQ(supplyColumn("S1", "Manager"), "李四");
    EXPECT_EQ(supplyColumn("S2", "State"), "未审核");
    EXPECT_FALSE(InDbTrans());

    // No bill of that number: nothing to audit.
    EXPECT_FALSE(bill.Audit("S9"));
    EXPECT_FALSE(KeyValueExists("Supply", "POID", "S9"));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(USupplyBillDbTest, AFailingAuditKeepsTheStateAndJoinsTheCallersUnit)
{
    DistributionFixtures::RefuseUpdates("Supply");
    EXPECT_FALSE(bill.Audit("S1"));
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(supplyColumn("S1", "State"), "未审核");
    EXPECT_TRUE(msgs.anyStartsWith("SQL语句执行失败!"));

    // Inside the caller's unit the failure marks the whole unit.
    ASSERT_TRUE(BeginDbTrans());
    EXPECT_FALSE(bill.Audit("S1"));
    EXPECT_FALSE(CommitDbTrans());
    EXPECT_FALSE(InDbTrans());
    DistributionFixtures::AllowUpdates("Supply");

    // A joined audit goes with the caller's rollback.
    ASSERT_TRUE(BeginDbTrans());
    EXPECT_TRUE(bill.Audit("S1"));
    EXPECT_TRUE(InDbTrans());
    RollbackDbTrans();
    EXPECT_EQ(supplyColumn("S1", "State"), "未审核");
    EXPECT_EQ(supplyColumn("S1", "Manager"), "");
}
