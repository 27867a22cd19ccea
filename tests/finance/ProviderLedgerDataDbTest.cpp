// The payables ledger's rows: opening balance, movements in date order with
// the running balance and its side, month and year totals, and what is left
// out of the listing.

#include "../bills/StockBookFixture.h"
#include "Globals.h"
#include "ProviderLedgerData.h"

using namespace StockBook;
using namespace ProviderLedgerData;

// Provider A starts with a June 2026 closing of 1200 in PayMonth, so a July ledger opens at 1200
// on the 贷 side. Stock-ins raise that balance and payments lower it; once it falls below zero, the
// side turns to 借 and the amount is shown without a sign.
class ProviderLedgerDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip in the base SetUp ends only that function, so this one has to return by itself
        // before it inserts rows.
        if (IsSkipped())
            return;
        InsertRow("Provider", {{"ProviderID", "A"}, {"Name", "甲"}});
        InsertRow("PayMonth", {{"YearMonth", "202606"}, {"ProviderID", "A"}, {"TotalEnd", mv("1200")},
                               {"State", "月结成功"}});
    }
    void TearDown() override
    {
        // gSettings outlives the test. The reset stands here rather than at the end of a test
        // body, so it also happens when an ASSERT leaves the body early.
        gSettings.OptBeginDay = 1;
        StockBookFixture::TearDown();
    }
    // The minute sets the EditDate to 09:minute, which decides the order of movements on one day.
    // Total and InTotal get the same amount.
    static void stockIn(const char* no, const QDate& date, const char* total, int minute = 0)
    {
        InsertRow("MatIN", {{"MatIOID", QString::fromUtf8(no)}, {"ProviderID", "A"}, {"FillDate", date},
                            {"EditDate", QDateTime(date, QTime(9, minute))}, {"State", "已入帐"}});
        InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "M1"}, {"Total", mv(total)},
                                {"InTotal", mv(total)}});
    }
    // Without a des the remark is a null value. Such a payment must still be listed, although the
    // listing drops payments by their remark.
    static void pay(const char* id, const QDate& date, const char* total, const QVariant& des = {}, int minute = 0)
    {
        InsertRow("Pay", {{"PayID", QString::fromUtf8(id)}, {"ProviderID", "A"}, {"PayDate", date},
                          {"EditDate", QDateTime(date, QTime(9, minute))}, {"Total", mv(total)}, {"ISPrePay", 0},
                          {"State", "已入帐"}, {"Des", des}});
    }
    // Row texts joined by "|", one string per row.
    static QStringList ledger(int month, bool all = false)
    {
        QStringList out;
        // The fields of a row are month, day, number, text, debit, credit, side and balance, so an
        // empty debit shows as two bars in a row.
        for (const QStringList& r : LedgerRows(2026, month, all, "A"))
            out << r.join('|');
        return out;
    }
};

TEST_F(ProviderLedgerDataDbTest, ListsTheMonthWithRunningBalanceAndTotals)
{
    // The balance runs 1200 + 300 = 1500 after this stock-in and 1500 - 500 = 1000 after the
    // payment.
    stockIn("IN1", QDate(2026, 7, 3), "300");
    pay("P1", QDate(2026, 7, 10), "500");
    // Left out: a zero payment, prepayment write-offs, an adjustment record,
    // an unposted payment and another month's payment.
    pay("P0", QDate(2026, 7, 11), "0");
    // All three remarks keep a payment out of the listing and out of the month total of 500.00.
    // The year total takes in the 90 of the automatic one: 500 + 90 = 590.
    pay("PW1", QDate(2026, 7, 12), "70", "预付款冲帐");
    pay("PW2", QDate(2026, 7, 12), "80", "预付款冲帐2");
    pay("PW3", QDate(2026, 7, 12), "90", "预付款自动冲帐");
    // The number's prefix marks the adjustment record. Its 40 is missing from the month's 300.00
    // but is in the year's 300 + 40 = 340.
    stockIn("调付1", QDate(2026, 7, 13), "40");
    InsertRow("Pay", {{"PayID", "PU"}, {"ProviderID", "A"}, {"PayDate", QDate(2026, 7, 14)}, {"Total", mv("5")},
                      {"State", "未入帐"}});
    pay("P8", QDate(2026, 8, 1), "7");
    const QStringList rows = ledger(7);
    EXPECT_EQ(rows, (QStringList{
                        "07|01||期初余额|||贷|1200.00",
                        "07|03|IN1|进货:甲||300.00|贷|1500.00",
                        "07|10|P1|付款:甲|500.00||贷|1000.00",
                        "07|31||本月合计|500.00|300.00|贷|1000.00",
                        // The year counts the automatic write-off and the adjustment record.
                        "07|31||本年累计|590.00|340.00||",
                    }));
}

TEST_F(ProviderLedgerDataDbTest, EdgeCases)
{
    struct Case {
        const char* name;
        // Each case brings its rows as a function, because they may be inserted only after the
        // tables have been emptied.
        std::function<void()> setUp;
        int month;
        QStringList rows;
    };
    const QList<Case> cases{
        {"month without movements", [] {}, 7,
         {"07|01||期初余额|||贷|1200.00", "07|31||本月合计|0.00|0.00|贷|1200.00", "07|31||本年累计|0.00|0.00||"}},
        {"red stock-in, then payments above the payable",
         [] {
             // A negative stock-in stays in the credit column with its sign and lowers the
             // balance: 1200 - 400 = 800.
             stockIn("IN1", QDate(2026, 7, 3), "-400");
             pay("P1", QDate(2026, 7, 4), "1000.005");
         },
         7,
         {"07|01||期初余额|||贷|1200.00", "07|03|IN1|进货:甲||-400.00|贷|800.00",
          // 800.00 - 1000.005 rounds to two decimals only when shown.
          "07|04|P1|付款:甲|1000.01||借|200.01", "07|31||本月合计|1000.01|-400.00|借|200.01",
          "07|31||本年累计|1000.01|-400.00||"}},
        {"same day in edit order; a payment without remark is listed",
         [] {
             // The payment is inserted first but edited at 09:30, after the stock-in at 09:10.
             // Insertion order would give 1190 and then 1210 instead of 1220 and 1210.
             pay("P2", QDate(2026, 7, 5), "10", {}, 30);
             stockIn("IN2", QDate(2026, 7, 5), "20", 10);
         },
         7,
         {"07|01||期初余额|||贷|1200.00", "07|05|IN2|进货:甲||20.00|贷|1220.00", "07|05|P2|付款:甲|10.00||贷|1210.00",
          "07|31||本月合计|10.00|20.00|贷|1210.00", "07|31||本年累计|10.00|20.00||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so movements of the previous case have to go here.
        // Provider and PayMonth stay, and each case opens at 1200 again.
        ExecuteSQL("DELETE FROM Pay");
        ExecuteSQL("DELETE FROM MatIN");
        ExecuteSQL("DELETE FROM MatINList");
        c.setUp();
        EXPECT_EQ(ledger(c.month), c.rows);
    }
}

TEST_F(ProviderLedgerDataDbTest, EveryMonthOfTheYearAndTheClosingDay)
{
    pay("P1", QDate(2026, 6, 10), "200");
    const QStringList all = ledger(7, true);
    // January to May and July have three rows each, and June has a fourth for its payment: 6 * 3 +
    // 4 = 22.
    ASSERT_EQ(all.size(), 6 * 3 + 4);
    EXPECT_EQ(all.mid(0, 3), (QStringList{"01|01||期初余额|||平|0.00", "01|31||本月合计|||平|0.00",
                                          "01|31||本年累计|||平|0.00"}));
    // Five months of three rows put June at index 15. June ends at 200 on the 借 side, yet July
    // opens at 贷 1200: the opening comes from the PayMonth closing and not from the row above.
    EXPECT_EQ(all.mid(15), (QStringList{
                               "06|01||期初余额|||平|0.00",
                               "06|10|P1|付款:甲|200.00||借|200.00",
                               "06|30||本月合计|200.00||借|200.00",
                               "06|30||本年累计|200.00||平|0.00",
                               "07|01||期初余额|||贷|1200.00",
                               "07|31||本月合计|0.00|0.00|贷|1200.00",
                               "07|31||本年累计|200.00|0.00||",
                           }));

    // With 26 as the first day, the ledger of March opens on 26 February, so the opening row
    // carries month 02.
    gSettings.OptBeginDay = 26;
    const QList<QStringList> march = LedgerRows(2026, 3, false, "A");
    ASSERT_EQ(march.size(), 3);
    EXPECT_EQ(march[0].mid(0, 2), (QStringList{"02", "26"}));
    // A provider that does not exist: an empty ledger with zero balances.
    gSettings.OptBeginDay = 1;
    const QList<QStringList> none = LedgerRows(2026, 7, false, "ZZ");
    ASSERT_EQ(none.size(), 3);
    EXPECT_EQ(none[1].join('|'), "07|31||本月合计|0.00|0.00|平|0.00");
}
