/*
 * Checks which posted stock-in bills of a provider still have something to pay, and how much. The
 * rest of a bill is the sum of its InTotal lines minus the PayList amounts written off against it,
 * rounded to two decimals, and a bill whose rest is zero is left out. OpenUnpaidInBillsForPay also
 * keeps the bills that a given payment writes off, even at zero. Most tests share the rows of
 * storeCases, while the last one gets its bill through a real posting. A failing statement is both
 * reported as a message and thrown.
 */
#include "../bills/StockBookFixture.h"
#include "DbSession.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "UInBill.h"
#include "UnpaidInBills.h"

#include <optional>

namespace {

using StockBook::m;
using StockBook::mv;

// The listed bills as "number rest" texts, in their order.
QStringList restsOf(const QList<UnpaidInBill>& rows)
{
    QStringList out;
    for (const UnpaidInBill& r : rows)
        out << r.MatIOID + QLatin1Char(' ') + r.Total3.toString(2);
    return out;
}

// The pointer leads into the caller's list and is valid only as long as that list lives and stays
// unchanged, so callers keep the list in a variable. A bill that is not listed gives nullptr.
const UnpaidInBill* rowOf(const QList<UnpaidInBill>& rows, const QString& matIoId)
{
    for (const UnpaidInBill& r : rows)
        if (r.MatIOID == matIoId)
            return &r;
    return nullptr;
}

} // namespace

class UnpaidInBillsDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [id, name] : {std::pair{"P1", "甲供应商"}, {"P2", "乙供应商"}, {"A'B", "丙供应商"},
                                       {"P3", "丁供应商"}})
            InsertRow("Provider", {{"ProviderID", id}, {"Name", QString::fromUtf8(name)}});
    }

    // A stock-in bill of the provider, dated in March 2026 (day), with one
    // line per InTotal given (an invalid QVariant: a line without amounts).
    static void bill(const char* no, const char* provider, int day, const QList<QVariant>& inTotals,
                     const char* state = "已入帐", int month = 3)
    {
        InsertRow("MatIN", {{"MatIOID", QString::fromUtf8(no)},
                            {"ProviderID", provider},
                            {"FillDate", QDate(2026, month, day)},
                            {"State", QString::fromUtf8(state)},
                            {"SourID", QStringLiteral("PO-") + QString::fromUtf8(no)}});
        // An empty list leaves a header without lines, which differs from a line whose InTotal is
        // null. Both kinds are among the cases.
        for (const QVariant& t : inTotals)
            InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "A1"}, {"InTotal", t}});
    }
    // Writes the header alone. Nothing is written off until payLine links an amount to a bill.
    static void pay(const char* payId, const char* provider, const char* total, const char* state = "已入帐")
    {
        InsertRow("Pay", {{"PayID", QString::fromUtf8(payId)}, {"ProviderID", provider}, {"Total", mv(total)},
                          {"ISPrePay", 0}, {"State", QString::fromUtf8(state)}, {"PayDate", QDate(2026, 3, 20)}});
    }
    static void payLine(const char* payId, const char* matIoId, const char* total)
    {
        InsertRow("PayList", {{"PayID", QString::fromUtf8(payId)}, {"MatIOID", QString::fromUtf8(matIoId)},
                              {"Total", mv(total)}, {"PayDate", QDate(2026, 3, 20)}});
    }

    // Every case of the rest, for P1, with a bill each for P2 and A'B.
    void storeCases()
    {
        // Dated in February, so it is listed first although its number is higher than IN01: the
        // order goes by date before number.
        bill("IN10", "P1", 1, {mv("50")}, "已入帐", 2);
        // 1,000 written off in full by two payments.
        bill("IN01", "P1", 1, {mv("600"), mv("400")});
        pay("PAY1", "P1", "400");
        payLine("PAY1", "IN01", "400");
        pay("PAY2", "P1", "600");
        payLine("PAY2", "IN01", "600");
        // Adjustment records: a placeholder line without amounts, and their own line.
        for (const auto& [no, day, total] : {std::tuple{"调付0001", 2, "-100"}, {"调付0002", 3, "100"}}) {
            // Bill and payment share one number and the bill line has no amount. The rest is the
            // payment with its sign turned: 0 - (-100) = 100 for the first, -100 for the second.
            bill(no, "P1", day, {QVariant()});
            pay(no, "P1", total);
            payLine(no, no, total);
        }
        bill("IN03", "P1", 4, {QVariant(), QVariant()});   // no amounts, nothing written off
        bill("IN04", "P1", 4, {mv("300")}, "未入帐");       // not posted
        bill("IN05", "P1", 5, {mv("500")});
        pay("PAY3", "P1", "200", "未入帐");                 // saved, not posted: counts already
        payLine("PAY3", "IN05", "200");
        // The sum is rounded, not the lines: 0.0025 + 0.0025 = 0.005 gives 0.01. Rounded one by
        // one, both lines would be 0.00 and the bill would vanish from the list.
        bill("IN06", "P1", 6, {mv("0.0025"), mv("0.0025")}); // 0.005
        bill("IN07", "P1", 7, {mv("10")});
        pay("PAY4", "P1", "10.005");
        // Overpaid by half a cent: 10 - 10.005 = -0.005 rounds away from zero to -0.01, so the
        // bill remains listed.
        payLine("PAY4", "IN07", "10.005");                  // -0.005
        bill("IN08", "P1", 8, {mv("0.004")});               // rounds to 0
        bill("IN09", "P1", 9, {});                          // no line
        bill("IN20", "P2", 10, {mv("70")});
        bill("IN30", "A'B", 11, {mv("80")});
    }

    MsgRecorder msgs;
};

TEST_F(UnpaidInBillsDbTest, RestOfEachBillAndWhichAreListed)
{
    storeCases();
    const QList<UnpaidInBill> rows = OpenUnpaidInBills("P1");
    // IN01 is missing because 1000 - 400 - 600 = 0. IN03, IN08 and IN09 also come to zero, and
    // IN04 is not posted.
    EXPECT_EQ(restsOf(rows), QStringList({"IN10 50.00", "调付0001 100.00", "调付0002 -100.00", "IN05 300.00",
                                          "IN06 0.01", "IN07 -0.01"}));

    const UnpaidInBill* in05 = rowOf(rows, "IN05");
    ASSERT_TRUE(in05);
    EXPECT_EQ(in05->FillDate, QDate(2026, 3, 5));
    EXPECT_EQ(in05->Provider, "甲供应商");
    EXPECT_EQ(in05->total1, std::optional<Money>(m("500")));
    EXPECT_EQ(in05->Total2, std::optional<Money>(m("200")));
    EXPECT_EQ(in05->SourID, "PO-IN05");
    EXPECT_TRUE(in05->E1.isEmpty() && in05->E2.isEmpty() && in05->E3.isEmpty());
    // Sums keep their four decimals; only the rest is rounded.
    EXPECT_EQ(rowOf(rows, "IN06")->total1, std::optional<Money>(m("0.005")));
    // With nothing written off the field has no value at all, which is kept apart from a sum of
    // zero. The same goes for total1 of an adjustment, whose line has no amount.
    EXPECT_EQ(rowOf(rows, "IN06")->Total2, std::nullopt);
    EXPECT_EQ(rowOf(rows, "IN07")->Total2, std::optional<Money>(m("10.005")));
    const UnpaidInBill* adjust = rowOf(rows, "调付0001");
    ASSERT_TRUE(adjust);
    EXPECT_EQ(adjust->total1, std::nullopt);
    EXPECT_EQ(adjust->Total2, std::optional<Money>(m("-100")));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(UnpaidInBillsDbTest, ASavedPaymentKeepsTheBillsItWritesOff)
{
    storeCases();
    // PAY1 holds the 400 line of IN01, now paid in full: listed with rest 0 in its place.
    const QList<UnpaidInBill> forPay1 = OpenUnpaidInBillsForPay("P1", "PAY1");
    // IN01 is dated 1 March and so stands between IN10 of February and the adjustment of 2 March,
    // not at the end as an appended row would.
    EXPECT_EQ(restsOf(forPay1), QStringList({"IN10 50.00", "IN01 0.00", "调付0001 100.00", "调付0002 -100.00",
                                             "IN05 300.00", "IN06 0.01", "IN07 -0.01"}));
    const UnpaidInBill* in01 = rowOf(forPay1, "IN01");
    ASSERT_TRUE(in01);
    EXPECT_EQ(in01->total1, std::optional<Money>(m("1000")));
    EXPECT_EQ(in01->Total2, std::optional<Money>(m("1000")));

    // A payment whose bills are listed anyway, one of another provider, one that does not exist.
    const QStringList plain = restsOf(OpenUnpaidInBills("P1"));
    // PAY3 writes off IN05, which has a rest of 300 and is listed already. It must not appear a
    // second time.
    EXPECT_EQ(restsOf(OpenUnpaidInBillsForPay("P1", "PAY3")), plain);
    EXPECT_EQ(restsOf(OpenUnpaidInBillsForPay("P1", "NONE")), plain);
    // IN01 belongs to P1, so asking for P2 does not bring it in through PAY1: the provider still
    // limits the list.
    EXPECT_EQ(restsOf(OpenUnpaidInBillsForPay("P2", "PAY1")), QStringList{"IN20 70.00"});
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(UnpaidInBillsDbTest, ProviderCodeIsBoundAndTheWildcardListsEveryProvider)
{
    storeCases();
    // The percent sign means every provider only when it stands alone, blanks around it ignored.
    // An empty code lists nothing and does not count as a wildcard.
    const struct {
        const char* provider;
        QStringList listed;
    } cases[] = {
        {"%", {"IN10 50.00", "调付0001 100.00", "调付0002 -100.00", "IN05 300.00", "IN06 0.01", "IN07 -0.01",
               "IN20 70.00", "IN30 80.00"}},
        {" % ", {"IN10 50.00", "调付0001 100.00", "调付0002 -100.00", "IN05 300.00", "IN06 0.01", "IN07 -0.01",
                 "IN20 70.00", "IN30 80.00"}},
        {"A'B", {"IN30 80.00"}},
        {"a'b", {"IN30 80.00"}},   // codes compare case-insensitively
        {"P2", {"IN20 70.00"}},
        {"P3", {}},                // a provider without posted bills
        {"P%", {}},                // a wildcard inside a code is a plain character
        {"' OR '1'='1", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(restsOf(OpenUnpaidInBills(QString::fromUtf8(c.provider))), c.listed) << c.provider;
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(UnpaidInBillsDbTest, AFailingStatementIsShownAndPassedOn)
{
    // Both queries read the written-off amounts from PayList, so both fail without it.
    ExecuteSQL("DROP TABLE PayList");
    RequireSession().invalidateCatalog();
    EXPECT_THROW(OpenUnpaidInBills("P1"), SqlError);
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_THROW(OpenUnpaidInBillsForPay("P1", "PAY1"), SqlError);
    // The count runs on from the first call: one message per failed call, shown in addition to the
    // exception.
    EXPECT_EQ(msgs.count(), 2);
}

TEST_F(UnpaidInBillsDbTest, AStockInBillPostedOnAFreshDatabaseIsOwedInFull)
{
    // Delivered with the account set.
    EXPECT_TRUE(KeyValueExists("Provider", "ProviderID", "000"));
    EXPECT_EQ(LookupFieldValue("PayType", "PayTypeID", "000", "PayType"), "现金");

    goods("A1", {{"CostPrice", mv("8")}});
    InsertRow("MatIN", {{"MatIOID", "IN2603-0001"}, {"ProviderID", "P1"}, {"LocateID", "101"},
                        {"FillDate", QDate(2026, 3, 15)}, {"State", "未入帐"}});
    // Two lines at 50.5 each: 2 * 50.5 = 101 and 3 * 50.5 = 151.5, together 252.5.
    for (const char* qty : {"2", "3"})
        InsertRow("MatINList", {{"MatIOID", "IN2603-0001"}, {"MatID", "A1"}, {"Model", "红"}, {"LocateID", "101"},
                                {"Qty", mv(qty)}, {"Size1", mv(qty)}, {"Price", mv("50.5")},
                                {"Total", QVariant::fromValue(m(qty) * m("50.5"))},
                                {"InTotal", QVariant::fromValue(m(qty) * m("50.5"))}});
    // The amounts are already stored, but the bill is not posted and so is not owed yet.
    EXPECT_TRUE(OpenUnpaidInBills("P1").isEmpty());

    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("IN2603-0001"), true));
    const QList<UnpaidInBill> rows = OpenUnpaidInBills("P1");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].MatIOID, "IN2603-0001");
    EXPECT_EQ(rows[0].total1, std::optional<Money>(m("252.5")));
    // No payment exists, so the rest equals the full sum.
    EXPECT_EQ(rows[0].Total3, m("252.5"));
    EXPECT_EQ(rows[0].FillDate, QDate(2026, 3, 15));
    EXPECT_EQ(msgs.count(), 0);
}
