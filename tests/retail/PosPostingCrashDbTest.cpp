// Killed at random points while posting a POS bill with the shop's stock-in
// copy, the database holds the bill unposted with no "IN" bill and the stock
// as it was, or posted with its "IN" bill and the stock lowered.

#include "CrashHarness.h"
#include "OutBillPosData.h"
#include "OutBillPosFixture.h"
#include "UOutBill.h"

class PosPostingCrashDbTest : public OutBillPosFixture {};

TEST_F(PosPostingCrashDbTest, KilledWhilePostingLeavesTheBillWithItsStockInOrNeither)
{
    InsertRow("Customer", {{"CustomerID", "AG1"}, {"Name", "加盟商"}, {"ISAutoInBill", "√"}});
    posBill("P1", {{"CustomerID", "AG1"}, {"NextLocateID", "102"}});
    posLine("P1", "M2", {{"Qty", 2}, {"Size1", 2}, {"Price", 60}, {"Total", 120}});
    InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "101"}, {"Qty", 50}, {"Size1", 50}});
    auto count = [](const QString& sql) { return SQLFirstValue(sql).toInt(); };
    auto startPosted = [] {
        if (LookupFieldValue("MatOut", "MatIOID", "P1", "State") != "已入帐") {
            TUOutBill poster;
            ASSERT_TRUE(OutBillPosData::Post(poster, "P1"));
        }
    };
    startPosted();
    int posted = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("PosPostingCrashLoop")), {"P1"}, [&](int kill) {
        const QString state = LookupFieldValue("MatOut", "MatIOID", "P1", "State");
        const int whole = state == "已入帐" ? 1 : 0;
        ASSERT_TRUE(whole || state == "未审核") << "kill " << kill << " " << qPrintable(state);
        posted += whole;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN WHERE MatIOID = 'INP1'"), whole) << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE MatIOID = 'INP1'"), whole) << "kill " << kill;
        EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M2' AND LocateID = '101'")),
                  Money::fromInt(whole ? 48 : 50))
            << "kill " << kill;
        startPosted();
    });
    EXPECT_GT(posted, 0) << "nothing was ever found posted";
}
