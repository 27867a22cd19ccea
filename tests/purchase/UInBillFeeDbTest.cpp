/*
 * Posts fee bills against a test database and reads back what each posting leaves behind. A test
 * saves a bill through the fixture, hands the number it gets to PostBill, and then compares MatIN,
 * Pay, PayList and Voucher with what it expects. The keys of the payment and its voucher are built
 * from the bill number, so that number finds every row checked here. PostBill either runs in a
 * transaction of its own or joins the caller's, and both ways are tried for success and for
 * failure. Messages for the user go to a recording prompt, which is how a refusal is recognised.
 */
#include "FeeBillFixture.h"

#include "AccountingPeriod.h"
#include "BillNumbering.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "RecordingPrompt.h"
#include "SqlError.h"
#include "TableChecksum.h"

namespace {

class TUInBillFeeDbTest : public FeeBillFixture {
protected:
    // A fee bill of two lines, 100 and 60, paid at once.
    QString twoLines(const char* paid)
    {
        // PayTotal sits in the header, apart from the lines, which add up to 160. "150" leaves 10
        // open and "0" means nothing was paid, so the tests can tell the billed amount from the
        // paid one.
        return saveFee({{"PayTotal", QVariant::fromValue(StockBook::m(paid))}},
                       {feeLine("MYF", "100"), feeLine("MYF", "60", "装卸费")});
    }
    static QString payValue(const QString& payId, const char* column)
    {
        return LookupFieldValue("Pay", "PayID", payId, QString::fromLatin1(column));
    }

    // Declared before the poster, which keeps its address: members are built in this order and
    // destroyed in reverse, so the prompt outlives the poster.
    RecordingPrompt prompt;
    TUInBillFee poster{&prompt};
};

} // namespace

TEST_F(TUInBillFeeDbTest, NumbersAreFixedPrefixWithoutWarehouseCode)
{
    // The warehouse code goes into drawn numbers by option; never into a fee number.
    ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = 1 WHERE ID = '001'");
    // Gives the workstation's warehouse a code that could show up, so a fee number without W is
    // not due to an empty code.
    ExecuteSQL("UPDATE Locate SET CodePre = 'W' WHERE LocateID = '101'");
    const QString period = BillNumbering::periodPart(QDate::currentDate());
    EXPECT_EQ(poster.NextBillNo(), "F" + period + "-0001");
    // The counter-check: a stock-in number does carry W, so the option is really in force.
    EXPECT_TRUE(GetNewBillNo("MatIN", "MatIOID", "IN").startsWith("W"));
    // Asking for the next number reserves nothing: 0001 was offered above, the save still gets
    // 0001, and once that bill is stored the offer moves on to 0002.
    const QString no = twoLines("0");
    EXPECT_EQ(no, "F" + period + "-0001");
    EXPECT_EQ(poster.NextBillNo(), "F" + period + "-0002");
    EXPECT_EQ(gLogin.CurrentLocateId, "101");
}

TEST_F(TUInBillFeeDbTest, PostingWritesThePaymentMadeAtOnce)
{
    // Without a payment there is no voucher even with the option on, because the voucher belongs
    // to the payment and not to the bill.
    const struct {
        const char* paid;
        bool autoVoucher;
        int payments, vouchers;
    } cases[] = {{"0", true, 0, 0}, {"150", false, 1, 0}, {"150", true, 1, 1}};
    // Gives the checksum a row of M1 that a wrong posting could change.
    ExecuteSQL("INSERT INTO Stock (MatID, LocateID, Qty) VALUES ('M1', '101', 3)");
    const QString stock = TableChecksum("Stock");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paid) + (c.autoVoucher ? " voucher" : ""));
        gSettings.OptAutoVoucher = c.autoVoucher;
        const QString no = twoLines(c.paid);
        ASSERT_FALSE(no.isEmpty());
        ASSERT_TRUE(poster.PostBill(no, true));
        EXPECT_FALSE(InDbTrans());
        EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "State"), "已入帐");
        EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "Manager"), "李四");
        EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "ConfirmNM"), "李四");
        // A bill F…-0001 is paid by 付F…-0001, whose voucher is 记付F…-0001.
        const QString payId = "付" + no;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID = ?", {payId}), c.payments);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = ?", {payId}), c.payments);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {"记" + payId}), c.vouchers);
        if (c.payments == 0)
            continue;
        EXPECT_EQ(Money::fromString(payValue(payId, "Total")), Money::fromInt(150));
        // The payment settles this bill, so it must not count as money paid in advance.
        EXPECT_EQ(payValue(payId, "ISPrePay"), "0");
        EXPECT_EQ(Money::fromString(payValue(payId, "PrePay")), Money());
        EXPECT_EQ(payValue(payId, "Des"), "进货即付");
        EXPECT_EQ(payValue(payId, "State"), "已入帐");
        EXPECT_EQ(payValue(payId, "SubjectIDOther"), "1001");
        EXPECT_EQ(payValue(payId, "ProviderID"), "P01");
        EXPECT_EQ(payValue(payId, "PayTypeID"), "现金");
        EXPECT_EQ(payValue(payId, "PayNM"), "王五");
        EXPECT_EQ(payValue(payId, "TabNM"), "李四");
        EXPECT_EQ(payValue(payId, "Operator"), "李四");
        // Compares the first ten characters, the date, so a time stored behind it does no harm.
        EXPECT_EQ(payValue(payId, "PayDate").left(10), QDate::currentDate().toString("yyyy-MM-dd"));
        EXPECT_FALSE(payValue(payId, "EditDate").isEmpty());
        QSqlQuery q = OpenPassedOn("SELECT MatIOID, InTotal, Total, Des, Operator FROM PayList WHERE PayID = ?", {payId});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(FieldText(q, 0), no);
        // InTotal is the whole bill, 100 + 60, and Total what was paid on it; the 10 between them
        // stay owed.
        EXPECT_EQ(Money::fromString(FieldText(q, 1)), Money::fromInt(160));
        EXPECT_EQ(Money::fromString(FieldText(q, 2)), Money::fromInt(150));
        EXPECT_EQ(FieldText(q, 3), "进货即付");
        EXPECT_EQ(FieldText(q, 4), "李四");
    }
    // Posting never touches the stock book.
    EXPECT_EQ(TableChecksum("Stock"), stock);
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(TUInBillFeeDbTest, PostingAgainIsRefusedWithoutASecondPayment)
{
    const QString no = twoLines("150");
    ASSERT_TRUE(poster.PostBill(no, true));
    prompt.clear();
    // A refusal comes back as false with a message, not as an exception.
    EXPECT_FALSE(poster.PostBill(no, true));
    EXPECT_EQ(prompt.last(), "此单已入帐,不能重复入帐");
    // Counts without a filter, so a second payment under another number would show as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 1);
    // There is no unposting of fee bills.
    EXPECT_THROW(poster.CheckBeforeUnpost(no), SqlError);
}

TEST_F(TUInBillFeeDbTest, AFailingVoucherLeavesTheBillUnposted)
{
    // Both the option and a payment above zero are needed, or the posting would not reach the
    // voucher table dropped below.
    gSettings.OptAutoVoucher = true;
    const QString no = twoLines("150");
    ExecuteSQL("DROP TABLE VoucherList");
    RequireSession().invalidateCatalog();
    auto nothingWritten = [&](const char* how) {
        EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "State"), "未入帐") << how;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0) << how;
        EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 0) << how;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 0) << how;
    };
    {
        MsgRecorder quiet;
        EXPECT_THROW(poster.PostBill(no, true), SqlError);
    }
    EXPECT_FALSE(InDbTrans());
    nothingWritten("own transaction");
    {
        MsgRecorder quiet;
        // With false as second argument PostBill works inside this transaction; it passes the
        // error on, and undoing the writes is the caller's part.
        DbTransaction tx;
        EXPECT_THROW(poster.PostBill(no, false), SqlError);
        tx.rollback();
    }
    nothingWritten("caller's transaction");
    // The attempt's event-log row, written before its own transaction, stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = ? AND EventName = ? AND Database = ?",
                    {"费用单", "入帐", no}),
              1);
}

TEST_F(TUInBillFeeDbTest, FreeLinesPostAndTheCallersUnitCarriesThePosting)
{
    // A line whose code names no goods record posts all the same.
    const QString no = saveFee({{"PayTotal", QVariant::fromValue(StockBook::m("30"))}}, {feeLine("快递", "30")});
    ASSERT_FALSE(no.isEmpty());
    // The check runs ahead of the transaction, and its consent is handed to PostBill in place of
    // the flag. It is dereferenced below, hence the assertion that it holds a value.
    const std::optional<PostingConsent> consent = poster.CheckBeforePost(no);
    ASSERT_TRUE(consent.has_value());
    {
        DbTransaction tx;
        ASSERT_TRUE(poster.PostBill(no, *consent));
        // Success must leave the caller's transaction open, so that the rollback can still take
        // back both the state and the payment.
        EXPECT_TRUE(InDbTrans());
        tx.rollback();
    }
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "State"), "未入帐");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0);
    {
        DbTransaction tx;
        // The same consent serves again, since the rollback has put the bill back to 未入帐.
        ASSERT_TRUE(poster.PostBill(no, *consent));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", no, "State"), "已入帐");
    EXPECT_EQ(Money::fromString(LookupFieldValue("PayList", "PayID", "付" + no, "InTotal")), Money::fromInt(30));
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(TUInBillFeeDbTest, AClosedPayablesMonthTakesNoFeeBill)
{
    // The payables close counts a fee bill as it counts a stock-in: its month, once
    // closed or opened with balances, takes no fee posting, nor the payment made at once.
    const QString yearMonth = GetPeriodYearMonthStr(QDate::currentDate().toString("yyyy-MM-dd"), 0);
    const struct {
        const char* state;
        bool refused;
    } cases[] = {{"月结成功", true}, {"初始化", true}, {"月结失败", false}};
    const QStringList tables{"MatIN", "MatINList", "Pay", "PayList"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Leaves the row of this case alone in the table; an older closed row would refuse the
        // third case too.
        ExecuteSQL("DELETE FROM PayMonth");
        InsertRow("PayMonth", {{"YearMonth", yearMonth}, {"ProviderID", "P01"}, {"State", QString::fromUtf8(c.state)}});
        // Saving in a closed month is allowed; it is the posting that is refused.
        const QString no = twoLines("150");
        ASSERT_FALSE(no.isEmpty());
        // Taken after the save, so any difference later on comes from the refused posting.
        const QStringList before = TableChecksums(tables);
        prompt.clear();
        EXPECT_EQ(poster.PostBill(no, true), !c.refused);
        EXPECT_FALSE(InDbTrans());
        if (!c.refused) {
            // Filters by number, because the bills of the first two cases were posted in the end
            // and their payments are still there.
            EXPECT_EQ(count("SELECT COUNT(*) FROM Pay WHERE PayID = ?", {"付" + no}), 1);
            continue;
        }
        EXPECT_EQ(prompt.last(), "本月已作月结或初始化,不能再入帐或撤消入帐!");
        EXPECT_EQ(TableChecksums(tables), before);
        // The next month is open.
        ExecuteSQL("UPDATE MatIN SET FillDate = ? WHERE MatIOID = ?", {QDate::currentDate().addMonths(1), no});
        // The bill's FillDate decides the month: the bill refused above posts once it is dated a
        // month later.
        EXPECT_TRUE(poster.PostBill(no, true)) << qPrintable(prompt.last());
    }
}
