// Killed at random points while posting a red stock-out bill of a customer
// who receives by stock-in, the database holds the bill unposted without its
// copy and with the stock as before, or posted with its copy posted and the
// stock moved on both sides.

#include "CrashHarness.h"
#include "OutBillData.h"
#include "OutBillFixture.h"

class OutBillCrashDbTest : public OutBillFixture {};

TEST_F(OutBillCrashDbTest, KilledWhilePostingLeavesTheWholeUnitOrNone)
{
    ExecuteSQL("UPDATE Customer SET ISAutoInBill = '√' WHERE CustomerID = 'C01'");
    ExecuteSQL("INSERT INTO Stock (MatID, LocateID, Qty) VALUES ('M1', '101', 5), ('M1', '102', 5)");
    bill("R1", {{"NextLocateID", "102"}, {"RedBill", "√"}});
    line("R1", "M1", {{"Qty", -2}, {"Size1", -2}, {"Total", -20}, {"Price", 10}});
    auto stockAt = [](const char* locate) {
        return Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M1' AND LocateID = ?",
                                               {QString::fromLatin1(locate)}))
            .toPlainString();
    };
    // Each run starts from a posted bill, so a kill finds either state
    // whatever a posting costs on this machine.
    auto startPosted = [&] {
        if (OutBillData::StoredState("R1") != "已入帐")
            ASSERT_TRUE(OutBillData::PostBill("R1")) << qPrintable(msgs.last());
    };
    startPosted();
    int posted = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("OutBillCrashLoop")), {"R1"}, [&](int kill) {
        const QString state = OutBillData::StoredState("R1");
        const bool whole = state == "已入帐";
        ASSERT_TRUE(whole || state == "未审核") << "kill " << kill << " " << qPrintable(state);
        posted += whole ? 1 : 0;
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatIN WHERE MatIOID = 'INR1'").toInt(), whole ? 1 : 0)
            << "kill " << kill;
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatINList WHERE MatIOID = 'INR1'").toInt(), whole ? 1 : 0)
            << "kill " << kill;
        if (whole)
            EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", "INR1", "State").trimmed(), "已入帐") << "kill " << kill;
        EXPECT_EQ(stockAt("101"), whole ? "7" : "5") << "kill " << kill;
        EXPECT_EQ(stockAt("102"), whole ? "3" : "5") << "kill " << kill;
        startPosted();
    });
    EXPECT_GT(posted, 0) << "nothing was ever found posted";
}
