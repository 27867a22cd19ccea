// Killed at random points while posting a fee bill paid at once, the database
// holds the bill unposted without payment, write-off or voucher, or posted
// with all of them.

#include "CrashHarness.h"
#include "FeeBillFixture.h"

class FeePostingCrashDbTest : public FeeBillFixture {};

TEST_F(FeePostingCrashDbTest, KilledWhilePostingLeavesTheWholePostingOrNone)
{
    const QString no = saveFee({{"PayTotal", QVariant::fromValue(StockBook::m("150"))}},
                               {feeLine("MYF", "100"), feeLine("MYF", "60")});
    ASSERT_FALSE(no.isEmpty());
    const QString payId = TUInBillFee::PaymentId(no);
    // Each run starts from a posted bill: it holds it a moment, takes the
    // posting back and posts again, so a kill finds either state whatever a
    // posting costs on this machine.
    gSettings.OptAutoVoucher = true;
    auto startPosted = [&] {
        if (LookupFieldValue("MatIN", "MatIOID", no, "State") != "已入帐")
            ASSERT_TRUE(TUInBillFee().PostBill(no, true));
    };
    startPosted();
    int posted = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("FeePostingCrashLoop")), {no}, [&](int kill) {
        const QString state = LookupFieldValue("MatIN", "MatIOID", no, "State");
        const int whole = state == "已入帐" ? 1 : 0;
        ASSERT_TRUE(whole || state == "未入帐") << "kill " << kill;
        posted += whole;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID = ?", {payId}), whole) << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = ?", {payId}), whole) << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {"记" + payId}), whole) << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM VoucherList WHERE VoucherID = ?", {"记" + payId}) > 0, whole == 1)
            << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID <> ?", {payId}), 0) << "kill " << kill;
        startPosted();
    });
    EXPECT_GT(posted, 0) << "nothing was ever found posted";
}
