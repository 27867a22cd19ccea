// Killed at random points while posting and unposting payables rows, the
// rows' states, the adjustment record and the vouchers agree: fully posted or
// fully unposted.

#include "../bills/StockBookFixture.h"
#include "CrashHarness.h"

using namespace StockBook;

class FinanceCrashDbTest : public StockBookFixture {};

TEST_F(FinanceCrashDbTest, KilledWhilePostingLeavesWholePostings)
{
    InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
    for (const auto& [id, subject] : {std::pair{"调付0001", "510201"}, {"Pay0001", "10020101"}})
        InsertRow("Pay", {{"PayID", QString::fromUtf8(id)}, {"ProviderID", "P01"}, {"Total", mv("100")},
                          {"PrePay", mv("0")}, {"ISPrePay", 0}, {"PayDate", QDate(2026, 12, 10)},
                          {"SubjectIDOther", subject}, {"State", "未入帐"}});
    int posted = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("FinanceCrashHelper")), {}, [&](int kill) {
        for (const char* id : {"调付0001", "Pay0001"}) {
            const QString payId = QString::fromUtf8(id);
            const QString state = LookupFieldValue("Pay", "PayID", payId, "State");
            const int whole = state == "已入帐" ? 1 : 0;
            ASSERT_TRUE(whole || state == "未入帐") << id << " kill " << kill;
            posted += whole;
            EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE ID = ?", {payId}), whole) << id << " kill " << kill;
            EXPECT_EQ(count("SELECT COUNT(*) FROM VoucherList WHERE VoucherID = ?", {"记" + payId}), 2 * whole)
                << id << " kill " << kill;
            const int record = payId.startsWith("调付") ? whole : 0;
            EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN WHERE MatIOID = ?", {payId}), record) << id << " kill " << kill;
            EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE MatIOID = ?", {payId}), record)
                << id << " kill " << kill;
        }
    });
    EXPECT_GT(posted, 0) << "nothing was ever found posted";
}

TEST_F(FinanceCrashDbTest, KilledWhileSavingLeavesPaymentAndCompanionTogether)
{
    InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
    int saved = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("FinanceCrashHelper")), {QStringLiteral("save")}, [&](int kill) {
        const int payment = count("SELECT COUNT(*) FROM Pay WHERE PayID = ?", {"PAYK"});
        saved += payment;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID = ? AND ISPrePay = 1", {"PAYKP"}), payment)
            << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = ?", {"PAYK"}), 2 * payment) << "kill " << kill;
    });
    EXPECT_GT(saved, 0) << "no payment was ever found saved";
}
