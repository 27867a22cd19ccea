// Killed at random points while deleting a card-paid POS bill, the database
// holds the bill with its pay rows, spent vouchers and the lowered card
// balance, or no bill, the vouchers free and the card refunded with its
// reversing ledger row; never a mixture.

#include "CrashHarness.h"
#include "OutBillPosFixture.h"
#include "PosDeleteCrashBill.h"

class PosDeleteCrashDbTest : public OutBillPosFixture {};

TEST_F(PosDeleteCrashDbTest, KilledWhileDeletingLeavesTheBillWholeOrGivenBack)
{
    ExecuteSQL("UPDATE Customer SET VipTotal = 150, VipNumber = 'V-0001' WHERE CustomerID = 'V01'");
    for (const char* q : {"Q1", "Q2"})
        InsertRow("CashPaper", {{"CashPaperID", q}, {"TOtal", 50}, {"IsUsed", 0}});
    ASSERT_TRUE(PosDeleteCrashBill::Write("D1"));
    auto count = [](const QString& sql) { return SQLFirstValue(sql).toInt(); };
    int whole = 0, gone = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("PosDeleteCrashLoop")), {"D1"}, [&](int kill) {
        const int present = count("SELECT COUNT(*) FROM MatOut WHERE MatIOID = 'D1'");
        (present ? whole : gone) += 1;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = 'D1'"), present) << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatOutPayType WHERE MatIOID = 'D1'"), 2 * present) << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatoutListSize WHERE Matioid = 'D1'"), present) << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM CashPaper WHERE IsUsed = 1 AND UsedDate IS NOT NULL"), 2 * present)
            << "kill " << kill;
        EXPECT_EQ(Money::fromString(LookupFieldValue("Customer", "CustomerID", "V01", "VipTotal")),
                  Money::fromInt(present ? 30 : 150))
            << "kill " << kill;
        // Every payment of the card has its reversal once the bill is gone.
        EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT COALESCE(SUM(Total), 0) FROM VipFull WHERE CustomerID = 'V01'")),
                  Money::fromInt(present ? 120 : 0))
            << "kill " << kill;
        if (!present)
            ASSERT_TRUE(PosDeleteCrashBill::Write("D1"));
    });
    EXPECT_GT(whole + gone, 0);
}
