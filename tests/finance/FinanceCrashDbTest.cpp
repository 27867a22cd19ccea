// Killed at random points while posting and unposting payables rows, the
// rows' states, the adjustment record and the vouchers agree: fully posted or
// fully unposted. The same holds for the opening balances.

#include "../bills/StockBookFixture.h"
#include "CrashHarness.h"
#include "PayMonthData.h"

using namespace StockBook;

class FinanceCrashDbTest : public StockBookFixture {};

TEST_F(FinanceCrashDbTest, KilledWhilePostingLeavesWholePostings)
{
    // The helper process works on these same rows, so the IDs here must match the ones it posts.
    InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
    for (const auto& [id, subject] : {std::pair{"调付0001", "510201"}, {"Pay0001", "10020101"}})
        InsertRow("Pay", {{"PayID", QString::fromUtf8(id)}, {"ProviderID", "P01"}, {"Total", mv("100")},
                          {"PrePay", mv("0")}, {"ISPrePay", 0}, {"PayDate", QDate(2026, 12, 10)},
                          {"SubjectIDOther", subject}, {"State", "未入帐"}});
    // Counts the postings found after kills. Without it the test would also pass if every kill had
    // found both rows unposted.
    int posted = 0;
    // With no mode argument the helper posts and unposts the two rows in turn. Each row is judged
    // alone, since one may be posted while the other is not.
    killAtRandomPoints(CrashProgramPath(QStringLiteral("FinanceCrashHelper")), {}, [&](int kill) {
        for (const char* id : {"调付0001", "Pay0001"}) {
            const QString payId = QString::fromUtf8(id);
            const QString state = LookupFieldValue("Pay", "PayID", payId, "State");
            const int whole = state == "已入帐" ? 1 : 0;
            // A state that is neither of the two ends the checks for this kill only, because
            // ASSERT returns from the lambda and not from the test.
            ASSERT_TRUE(whole || state == "未入帐") << id << " kill " << kill;
            posted += whole;
            // A posted row has one voucher under its own ID and two voucher lines under that ID
            // prefixed with 记. An unposted row must have none of them, so multiplying by whole
            // covers both cases.
            EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE ID = ?", {payId}), whole) << id << " kill " << kill;
            EXPECT_EQ(count("SELECT COUNT(*) FROM VoucherList WHERE VoucherID = ?", {"记" + payId}), 2 * whole)
                << id << " kill " << kill;
            // Only the 调付 row creates a stock-in record with one line. For Pay0001 the expected
            // count stays 0 even when it is posted.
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
        // The count found, 0 or 1, is itself the expectation for the rest: 1 demands the companion
        // row PAYKP and both write-off lines, 0 demands that none of them is left behind.
        const int payment = count("SELECT COUNT(*) FROM Pay WHERE PayID = ?", {"PAYK"});
        saved += payment;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID = ? AND ISPrePay = 1", {"PAYKP"}), payment)
            << "kill " << kill;
        EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = ?", {"PAYK"}), 2 * payment) << "kill " << kill;
    });
    EXPECT_GT(saved, 0) << "no payment was ever found saved";
}

TEST_F(FinanceCrashDbTest, KilledWhilePostingOpeningBalancesLeavesThemWhole)
{
    for (const char* id : {"A", "B", "C"})
        InsertRow("Provider", {{"ProviderID", id}, {"Name", id}});
    // Saved before the helper starts, for the same month 202605 that it posts. The amounts cover a
    // positive, a zero and a negative balance.
    ASSERT_EQ(PayMonthData::SaveOpeningBalances("202605", {{"A", "1000"}, {"B", "0"}, {"C", "-50"}}),
              PayMonthData::SaveResult::Saved);
    // Counted rather than assumed to be three, so the checks hold for whatever providers the table
    // contains.
    const int providers = count("SELECT COUNT(*) FROM Provider");
    int posted = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("FinanceCrashHelper")), {QStringLiteral("opening")},
                       [&](int kill) {
                           const int marked = count("SELECT COUNT(*) FROM Provider WHERE State = '已入帐'");
                           // Posting marks all providers together, so a number in between means a
                           // half-finished posting.
                           ASSERT_TRUE(marked == 0 || marked == providers) << "kill " << kill;
                           const int whole = marked ? 1 : 0;
                           posted += whole;
                           // Provider B counts here too, despite its zero balance. This total and
                           // the filtered count below must agree, which rules out rows of another
                           // month or state.
                           EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth"), whole * providers) << "kill " << kill;
                           EXPECT_EQ(count("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = '202605' "
                                           "AND State = '初始化'"),
                                     whole * providers)
                               << "kill " << kill;
                           // A and C have balances other than zero and leave one row each in both
                           // tables, so 2 when posted and 0 when undone. A table name cannot be a
                           // bound parameter, so it is put into the text.
                           for (const char* table : {"MatIN", "MatINList"})
                               EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MatIOID IN "
                                                              "('初始化A', '初始化C')")
                                                   .arg(QString::fromLatin1(table))),
                                         2 * whole)
                                   << table << " kill " << kill;
                       });
    EXPECT_GT(posted, 0) << "the opening balances were never found posted";
}
