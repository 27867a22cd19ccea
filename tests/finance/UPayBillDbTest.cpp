/*
 * Posts and unposts payables rows through TUPayBill on a test database and checks what that leaves
 * in Pay, MatIN, MatINList, Voucher and VoucherList. Most tests insert a Pay row directly, set the
 * voucher option in gSettings and then call PostBill or UnpostBill. A refusal comes back as false,
 * with a text in the prompt if a month is locked, while a failing statement throws SqlError. The
 * tests also cover the row helpers, the prepayment balance, two connections at once, and one
 * payment taken from its stock-in bill to its voucher.
 */
#include "../bills/StockBookFixture.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "RecordingPrompt.h"
#include "SqlError.h"
#include "SystemParams.h"
#include "UInBill.h"
#include "UPayBill.h"

using namespace StockBook;

namespace {

// Posting a row with this kind of number also creates a MatIN record under the same number, which
// a plain payment such as Pay01 does not.
const QString kAdjust = QStringLiteral("调付0001");

QString payState(const QString& payId)
{
    return LookupFieldValue("Pay", "PayID", payId, "State");
}

// An empty number counts the vouchers of the whole table, so callers that mean one voucher must
// pass its number.
int voucherCount(const QString& voucherId = QString())
{
    return voucherId.isEmpty() ? count("SELECT COUNT(*) FROM Voucher")
                               : count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {voucherId});
}

int voucherLineCount()
{
    return count("SELECT COUNT(*) FROM VoucherList");
}

// A voucher's lines in order: ledger|detail|counter|debit|credit|summary.
QStringList payVoucherLines(const QString& voucherId)
{
    QStringList rows;
    // The order by ID keeps the lines as they were written, debit line first, so that tests can
    // compare whole lists or take first().
    QSqlQuery q = OpenPassedOn("SELECT LedgerID, SubjectID, SubjectIDOther, DebitTotal, LenderTotal, Summary "
                               "FROM VoucherList WHERE VoucherID = ? ORDER BY ID",
                               {voucherId});
    while (q.next())
        rows << QStringList{FieldText(q, 0), FieldText(q, 1), FieldText(q, 2),
                            Money::fromString(FieldText(q, 3)).toPlainString(),
                            Money::fromString(FieldText(q, 4)).toPlainString(), FieldText(q, 5)}
                    .join('|');
    return rows;
}

} // namespace

class TUPayBillDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // A generated voucher takes this text as its State. The adjustment test looks for it
        // there.
        gSettings.OptAutoConfirmVoucher = QStringLiteral("未审核");
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
    }

    // Builds an unposted payment of P01; entries in more replace the defaults of the same name,
    // since insert overwrites an existing key.
    static void payRow(const QString& id, const char* total, const QVariantMap& more = {})
    {
        QVariantMap v{{"PayID", id},
                      {"ProviderID", "P01"},
                      {"Total", mv(total)},
                      {"PrePay", mv("0")},
                      {"PayDate", QDate(2026, 12, 10)},
                      {"TabNM", "王会计"},
                      {"SubjectIDOther", "10020101"},
                      {"ISPrePay", 0},
                      {"State", "未入帐"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow("Pay", v);
    }
    static void adjustRow() { payRow(kAdjust, "100", {{"SubjectIDOther", "510201"}, {"Des", "冲减"}}); }

    // With true the call runs in its own transaction; false leaves the transaction to the caller,
    // as the test of the failed voucher line does.
    bool post(const QString& id) { return bill.PostBill(id, true); }
    bool unpost(const QString& id) { return bill.UnpostBill(id, true); }

    MsgRecorder msgs;
    // The prompt must be declared before the bill: members are built in this order and destroyed
    // in reverse, so the bill's pointer stays valid throughout.
    RecordingPrompt prompt;
    TUPayBill bill{&prompt};
};

TEST_F(TUPayBillDbTest, AdjustmentRecordPostsItsRecordAndVoucherAndUnpostsThem)
{
    // The option is off on purpose: a payables adjustment gets its voucher regardless of it.
    gSettings.OptAutoVoucher = false;
    adjustRow();
    ASSERT_TRUE(post(kAdjust));
    EXPECT_EQ(payState(kAdjust), "已入帐");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", kAdjust, "Des"), "应付帐款调整生成记录");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", kAdjust, "State"), "已入帐");
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", kAdjust, "ProviderID"), "P01");
    // The generated record has one line, and its MatID holds the state text in place of an article
    // number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList WHERE MatIOID = ? AND MatID = '已入帐'", {kAdjust}), 1);
    const QString v = "记" + kAdjust;
    EXPECT_EQ(voucherCount(v), 1);
    EXPECT_EQ(LookupFieldValue("Voucher", "VoucherID", v, "State"), "未审核");
    // The voucher's subject is the four-digit ledger 5102, taken from the row's detail subject
    // 510201.
    EXPECT_EQ(LookupFieldValue("Voucher", "VoucherID", v, "SubjectID"), "5102");
    EXPECT_EQ(LookupFieldValue("Voucher", "VoucherID", v, "Summary"), "冲减");
    EXPECT_EQ(LookupFieldValue("Voucher", "VoucherID", v, "KeyID").size(), 8);
    // The two lines balance at 100 and name each other's ledger as counter. The detail field of
    // the 2121 line holds a single space, not an empty text.
    EXPECT_EQ(payVoucherLines(v), (QStringList{"2121| |5102|100|0|调整应付款宏达鞋业",
                                               "5102|510201|2121|0|100|调整应付款宏达鞋业"}));

    // Unposting must take back everything that posting created, even with the option still off, so
    // the four tables checked below end up empty.
    ASSERT_TRUE(unpost(kAdjust));
    EXPECT_EQ(payState(kAdjust), "未入帐");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList"), 0);
    EXPECT_EQ(voucherCount(), 0);
    EXPECT_EQ(voucherLineCount(), 0);
    EXPECT_TRUE(prompt.entries.isEmpty());
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TUPayBillDbTest, VouchersFollowTheKindOfRowAndTheOption)
{
    // A PrePay of as little as 0.01 brings a second voucher with the suffix c. With the option
    // off, payments and prepayments get none, but a row with the bill-matching remark still gets
    // its own.
    const struct {
        const char* id;
        bool autoVoucher;
        QVariantMap more;
        QStringList vouchers;
    } cases[] = {
        {"Pay01", true, {}, {"记Pay01"}},
        {"Pay02", true, {{"PrePay", mv("0.01")}}, {"记Pay02", "记Pay02c"}},
        {"Pay03", true, {{"ISPrePay", 1}}, {"记Pay03"}},
        {"Pay04", false, {}, {}},
        {"Pay05", false, {{"ISPrePay", 1}}, {}},
        {"Pay06", false, {{"Des", "应付款对单调整"}, {"SubjectIDOther", "510201"}}, {"记Pay06"}},
        {"Pay07", true, {{"Des", " 应付款对单调整 A"}, {"SubjectIDOther", "510201"}}, {"记Pay07"}},
    };
    for (const auto& c : cases) {
        gSettings.OptAutoVoucher = c.autoVoucher;
        payRow(c.id, "80", c.more);
        ASSERT_TRUE(post(c.id)) << c.id;
        QStringList got;
        // The voucher's ID begins with the bill number while its VoucherID puts 记 in front. The
        // pattern Pay02% therefore finds both vouchers of Pay02, and sorting puts the plain one
        // before the one with c.
        QSqlQuery q = OpenPassedOn("SELECT VoucherID FROM Voucher WHERE ID LIKE ? ORDER BY VoucherID",
                                   {QString::fromLatin1(c.id) + "%"});
        while (q.next())
            got << FieldText(q, 0);
        EXPECT_EQ(got, c.vouchers) << c.id;
        EXPECT_EQ(payState(c.id), "已入帐") << c.id;
    }
    // A prepayment books on 1151, an adjustment on its subject.
    EXPECT_EQ(payVoucherLines("记Pay03").first().section('|', 0, 0), "1151");
    // Pay06 has an ordinary payment number, so it is the remark that makes its voucher an
    // adjustment, with ledger 5102 as the counter.
    EXPECT_EQ(payVoucherLines("记Pay06").first(), "2121| |5102|80|0|调整应付款宏达鞋业");

    // Unposting a bill-matched adjustment with the option off removes its voucher.
    gSettings.OptAutoVoucher = false;
    // The removal mirrors the posting: this voucher was made without the option, so it also goes
    // without it.
    ASSERT_TRUE(unpost("Pay06"));
    EXPECT_EQ(voucherCount("记Pay06"), 0);
    // A payment's vouchers go only with the option on.
    ASSERT_TRUE(unpost("Pay01"));
    // Pay01 was posted with the option on and is unposted with it off. Its voucher stays behind,
    // so the option at the time of unposting decides.
    EXPECT_EQ(voucherCount("记Pay01"), 1);
    gSettings.OptAutoVoucher = true;
    ASSERT_TRUE(unpost("Pay02"));
    // Both vouchers of Pay02 have to go; a leftover of either would make the sum 1.
    EXPECT_EQ(voucherCount("记Pay02") + voucherCount("记Pay02c"), 0);
    EXPECT_EQ(payState("Pay02"), "未入帐");
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(TUPayBillDbTest, LockedMonthsAreRefusedWithTheirMessages)
{
    gSettings.OptAutoVoucher = true;
    payRow("Pay01", "50");
    // The closed month belongs to provider P99, yet it locks December 2026 for P01 too: one
    // PayMonth row is enough for the whole month.
    InsertRow("PayMonth", {{"YearMonth", "202612"}, {"ProviderID", "P99"}, {"State", "初始化"}});
    EXPECT_FALSE(post("Pay01"));
    EXPECT_EQ(prompt.last(), "本月已作月结或初始化,不能再入帐或撤消入帐!");
    // The prompt records whether a transaction was open when it was shown. A message that waits
    // for the user inside one would hold its locks for that long.
    EXPECT_FALSE(prompt.entries.last().inTransaction) << "shown after the unit has ended";
    EXPECT_EQ(payState("Pay01"), "未入帐");
    EXPECT_EQ(voucherCount(), 0);

    // The state is set by SQL because posting is refused in this month. Unposting then has a
    // posted row to refuse, and its message names the module.
    ExecuteSQL("UPDATE Pay SET State = '已入帐' WHERE PayID = 'Pay01'");
    EXPECT_FALSE(unpost("Pay01"));
    EXPECT_EQ(prompt.last(), "应收应付模块本月已作月结或初始化,不能再入帐或撤消入帐!");
    EXPECT_EQ(payState("Pay01"), "已入帐");

    // Locked by the general ledger only: posting goes on, unposting is refused.
    ExecuteSQL("DELETE FROM PayMonth");
    ExecuteSQL("UPDATE Pay SET State = '未入帐' WHERE PayID = 'Pay01'");
    InsertRow("SubjectBegin", {{"TreeID", "2121"}, {"BeginMonth", "202612"}, {"State", "月结成功"}});
    // Clearing the earlier refusals lets the checks below see only what comes from here on: no
    // entry for the posting, one for the unposting.
    prompt.clear();
    EXPECT_TRUE(post("Pay01"));
    EXPECT_TRUE(prompt.entries.isEmpty());
    EXPECT_FALSE(unpost("Pay01"));
    EXPECT_EQ(prompt.last(), "财务总帐模块本月已作月结或初始化,不能再入帐或撤消入帐!");
    EXPECT_EQ(payState("Pay01"), "已入帐");
    // The refused unposting must leave the voucher in place as well as the state.
    EXPECT_EQ(voucherCount("记Pay01"), 1);
    EXPECT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TUPayBillDbTest, SecondPostOrUnpostChangesNothingAndSaysNothing)
{
    gSettings.OptAutoVoucher = true;
    payRow("Pay01", "50");
    adjustRow();
    // A payment and an adjustment go through the same steps, since they write different rows. Both
    // stay posted until the second loop, so the counts between the loops cover the two together.
    for (const QString& id : {QStringLiteral("Pay01"), kAdjust}) {
        ASSERT_TRUE(post(id));
        EXPECT_FALSE(post(id)) << qPrintable(id);
    }
    // One voucher for each of the two rows; a repeated posting would raise this number. The single
    // MatIN record belongs to the adjustment.
    EXPECT_EQ(voucherCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList"), 1);
    for (const QString& id : {QStringLiteral("Pay01"), kAdjust}) {
        ASSERT_TRUE(unpost(id));
        EXPECT_FALSE(unpost(id)) << qPrintable(id);
    }
    EXPECT_EQ(voucherCount(), 0);
    // An unknown number is treated like a row in the wrong state: the result is false, with no
    // exception and no message.
    EXPECT_FALSE(post("NoSuchBill"));
    EXPECT_FALSE(unpost("NoSuchBill"));
    EXPECT_TRUE(prompt.entries.isEmpty());
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TUPayBillDbTest, FailedVoucherLineLeavesNothingWritten)
{
    gSettings.OptAutoVoucher = true;
    // An adjustment suits this test because its posting writes to MatIN, MatINList and Voucher as
    // well as Pay, so a partial result would show in one of them.
    adjustRow();
    ExecuteSQL("DROP TABLE VoucherList");
    // The table was dropped by a plain statement, so the session's catalog has to be invalidated
    // before it is used again.
    RequireSession().invalidateCatalog();
    EXPECT_THROW(post(kAdjust), SqlError);
    // The exception must not leave the posting's own transaction open, or later statements would
    // run inside it.
    EXPECT_FALSE(InDbTrans());
    auto nothingWritten = [&](const char* how) {
        EXPECT_EQ(payState(kAdjust), "未入帐") << how;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatIN"), 0) << how;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatINList"), 0) << how;
        EXPECT_EQ(voucherCount(), 0) << how;
    };
    nothingWritten("own transaction");
    {
        // Here PostBill does not own the transaction. The error has to reach the caller, whose
        // rollback undoes the writes, and the check runs only after that.
        DbTransaction tx;
        EXPECT_THROW(bill.PostBill(kAdjust, false), SqlError);
        tx.rollback();
    }
    nothingWritten("caller's transaction");
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(TUPayBillDbTest, AdjustmentVouchersFromTwoConnectionsGetDifferentKeys)
{
    adjustRow();
    payRow("调付0002", "30", {{"SubjectIDOther", "510201"}});
    ASSERT_TRUE(post(kAdjust));
    {
        auto other = TestDb::OpenSecondSession();
        // The scope makes the second session the current one for this block. It is declared after
        // the session and so ends first, which puts the original session back before the other is
        // closed.
        DbScope scope(other.get());
        TUPayBill second(&prompt);
        ASSERT_TRUE(second.PostBill("调付0002", true));
    }
    const QString a = LookupFieldValue("Voucher", "VoucherID", "记" + kAdjust, "KeyID");
    const QString b = LookupFieldValue("Voucher", "VoucherID", "记调付0002", "KeyID");
    // Both keys are checked for content first, because an empty key beside a filled one would also
    // count as different.
    EXPECT_FALSE(a.isEmpty());
    EXPECT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
}

TEST_F(TUPayBillDbTest, PrepayBalanceSumsThePrepaymentRowsOfTheProvider)
{
    // Without any rows the balance is the text "0.00", not an empty one.
    EXPECT_EQ(bill.PrepayBalance("P01"), "0.00");
    payRow("Pay01", "500", {{"ISPrePay", 1}, {"State", "已入帐"}});
    // The write-off is negative and still unposted, yet it counts: 500 - 300 = 200. The 70 of a
    // plain payment and the 9 of P02 stay out.
    payRow("Pay02P", "-300", {{"ISPrePay", 1}, {"Des", "预付款冲帐"}});
    payRow("Pay03", "70"); // not a prepayment
    payRow("Pay04", "9", {{"ISPrePay", 1}, {"ProviderID", "P02"}});
    EXPECT_EQ(bill.PrepayBalance("P01"), "200.00");
    // The code is compared as one value, quotes included, so it matches no provider. Built into
    // the statement text it would change the condition.
    EXPECT_EQ(bill.PrepayBalance("P01' OR '1'='1"), "0.00");
}

TEST_F(TUPayBillDbTest, RowHelpersWriteAndReadTheRowsInTheirKinds)
{
    const QStringList fields{"ProviderID", "PayDate", "Total", "ISPrePay", "Des", "State"};
    // True inserts a new row, false updates the existing one. Values travel as texts: dates as
    // year-month-day, flags as True or False, and money comes back with two decimals, 120.5 as
    // 120.50.
    ASSERT_TRUE(bill.WriteHeader("Pay01", true, fields, {"P01", "2026-12-10", "120.5", "True", "付款", "未入帐"}));
    QStringList values;
    ASSERT_TRUE(bill.ReadHeader("Pay01", fields, values));
    EXPECT_EQ(values, (QStringList{"P01", "2026-12-10", "120.50", "True", "付款", "未入帐"}));
    // An empty text for an amount reads back empty, not as 0.00, so "no amount" and zero remain
    // distinct.
    ASSERT_TRUE(bill.WriteHeader("Pay01", false, {"ISPrePay", "Total", "PrePay"}, {"False", "99", ""}));
    ASSERT_TRUE(bill.ReadHeader("Pay01", {"ISPrePay", "Total", "PrePay"}, values));
    EXPECT_EQ(values, (QStringList{"False", "99.00", ""}));
    EXPECT_FALSE(bill.ReadHeader("Nope", fields, values));

    const QStringList lineFields{"MatIOID", "InTotal", "Total"};
    ASSERT_TRUE(bill.WriteDetail("Pay01", lineFields, {"IN01", "60", "60"}));
    ASSERT_TRUE(bill.WriteDetails("Pay01", lineFields, {{"IN02", "70", "39.5"}, {"IN03", "5", "0"}}));
    // Single and multiple writes add to the same bill: 60 + 39.5 + 0 = 99.5.
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT SUM(Total) FROM PayList WHERE PayID = 'Pay01'")), m("99.5"));
    ASSERT_TRUE(bill.DeleteDetails("Pay01"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 0);

    // Names and values that are not of the table are refused before anything is written.
    EXPECT_THROW(bill.WriteHeader("Pay02", true, {"Total; DROP TABLE Pay"}, {"1"}), SqlError);
    EXPECT_THROW(bill.WriteHeader("Pay02", true, {"Total"}, {"abc"}), SqlError);
    EXPECT_THROW(bill.WriteHeader("Pay02", true, {"PayDate"}, {"31.12.2026"}), SqlError);
    // Two names with one value are refused as a whole; the row is not written with the fields that
    // do match.
    EXPECT_THROW(bill.WriteHeader("Pay02", true, {"Total", "Des"}, {"1"}), SqlError);
    // The one row is Pay01 from above, so none of the refused calls left a Pay02.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 1);
}

// Inserts no rows and sets no options in a SetUp of its own, so the test works with the parameters
// loaded from the database.
class TUPayBillFreshDbTest : public StockBookFixture {};

TEST_F(TUPayBillFreshDbTest, PaymentAgainstAPostedStockInPostsWithItsVoucher)
{
    LoadSystemParams();
    // Set after the load, so that a loaded value cannot replace it.
    gSettings.OptAutoVoucher = true;
    InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
    goods("A1", {{"CostPrice", mv("8")}});
    InsertRow("MatIN", {{"MatIOID", "IN01"}, {"ProviderID", "P01"}, {"LocateID", "01"}, {"State", "未入帐"},
                        {"FillDate", QDate(2026, 12, 5)}});
    InsertRow("MatINList", {{"MatIOID", "IN01"}, {"MatID", "A1"}, {"Model", "红"}, {"LocateID", "01"},
                            {"Qty", mv("10")}, {"Price", mv("8")}, {"Total", mv("80")}});
    MsgRecorder msgs;
    // The stock-in is posted first, so that the payment below refers to a bill that is already in
    // the books.
    ASSERT_TRUE(TUInBill().PostBill("IN01", true));

    RecordingPrompt prompt;
    TUPayBill bill(&prompt);
    const QString payId = bill.NextBillNo();
    EXPECT_TRUE(payId.startsWith("Pay")) << qPrintable(payId);
    // Pay is still empty, so the first number ends in 1. Once the payment is saved, the next
    // number must differ.
    EXPECT_TRUE(payId.endsWith("1")) << qPrintable(payId);
    ASSERT_TRUE(bill.WriteHeader(payId, true,
                                 {"ProviderID", "PayDate", "Total", "PrePay", "ISPrePay", "SubjectIDOther", "TabNM",
                                  "State"},
                                 {"P01", "2026-12-10", "80", "0", "False", "10020101", "王会计", "未入帐"}));
    ASSERT_TRUE(bill.WriteDetail(payId, {"MatIOID", "InTotal", "Total", "FillDate"}, {"IN01", "80", "80", "2026-12-05"}));
    ASSERT_TRUE(bill.PostBill(payId, true));
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", payId, "State"), "已入帐");
    // The credit side comes from the SubjectIDOther written above: 10020101 is the detail and its
    // first four digits, 1002, are the ledger.
    EXPECT_EQ(payVoucherLines("记" + payId),
              (QStringList{"2121| |1002|80|0|采购付款:宏达鞋业", "1002|10020101|2121|0|80|采购付款:宏达鞋业"}));
    EXPECT_NE(bill.NextBillNo(), payId);
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_TRUE(prompt.entries.isEmpty());
}
