// Payables steps that must exclude each other, made by two workstations at
// the same instant and one after the other: two payments never write off
// more than a stock-in bill owes, and a payables month close and a posting
// into that month end as if one had run wholly before the other, so a closed
// balance plus the later movements always equals the ledger. Every table the
// steps write is compared by checksum with the picture of one order.

#include "../bills/StockBookFixture.h"
#include "FinanceRaceCalls.h"
#include "MsgRecorder.h"
#include "RaceWorkstations.h"
#include "TableChecksum.h"

#include <functional>

using namespace StockBook;

namespace {

constexpr int kRounds = 20;
const QString kMonthLocked = QStringLiteral("本月已作月结或初始化,不能再入帐或撤消入帐!");

} // namespace

class FinanceRaceDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.OptAllowNegativeStock = false;
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        goods("G1", {{"Model", "红"}});
        stock("G1", "01", "100", {{"Model", "红"}, {"Size1", mv("100")}, {"CostPrice", mv("10")}});
        // IN1 owes 100; IN2 (5 of G1 for 50) waits to be posted; both dated in March.
        stockIn("IN1", "已入帐", "100");
        stockIn("IN2", "未入帐", "50");
        InsertRow("Pay", {{"PayID", "PAYC"}, {"ProviderID", "P01"}, {"Total", mv("50")}, {"PrePay", mv("0")},
                          {"ISPrePay", 0}, {"PayDate", QDate(2026, 3, 15)}, {"SubjectIDOther", "100201"},
                          {"State", "未入帐"}});
    }
    static void stockIn(const char* no, const char* state, const char* total)
    {
        InsertRow("MatIN", {{"MatIOID", no}, {"ProviderID", "P01"}, {"FillDate", QDate(2026, 3, 10)}, {"State", state}});
        InsertRow("MatINList", {{"MatIOID", no}, {"MatID", "G1"}, {"LocateID", "01"}, {"Model", "红"},
                                {"Qty", mv("5")}, {"Size1", mv("5")}, {"Price", mv("10")}, {"Total", mv(total)},
                                {"InTotal", mv(total)}});
    }
    static PayBillData::Check save(const char* number, const char* bill, const char* amount)
    {
        return SaveRacePayment(QString::fromLatin1(number), QString::fromLatin1(bill), QString::fromLatin1(amount));
    }
    static void deletePayments()
    {
        ExecuteSQL("DELETE FROM PayList WHERE PayID <> 'PAYC'");
        ExecuteSQL("DELETE FROM Pay WHERE PayID <> 'PAYC'");
    }
    static QString beyond(const char* bill, const char* rest)
    {
        return QStringLiteral("进货单%1:冲帐金额不能大于本进货单的未付款金额(未付款 %2)，请重输!")
            .arg(QString::fromLatin1(bill), QString::fromLatin1(rest));
    }
};

TEST_F(FinanceRaceDbTest, TwoPaymentsNeverWriteOffMoreThanTheBillOwes)
{
    MsgRecorder msgs;
    const QStringList tables{"Pay", "PayList", "MatIN", "MatINList"};
    ASSERT_EQ(save("PAYA", "IN1", "70"), PayBillData::Check::Ok);
    const QStringList aStands = TableChecksums(tables);
    // One after the other: the second finds only 30 left.
    EXPECT_EQ(save("PAYB", "IN1", "70"), PayBillData::Check::Total);
    EXPECT_EQ(msgs.last(), beyond("IN1", "30.00"));
    EXPECT_EQ(TableChecksums(tables), aStands);
    deletePayments();
    ASSERT_EQ(save("PAYB", "IN1", "70"), PayBillData::Check::Ok);
    const QStringList bStands = TableChecksums(tables);
    deletePayments();

    RaceWorkstation a(QStringLiteral("FinanceRaceHelper")), b(QStringLiteral("FinanceRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    int broken = 0;
    for (int round = 1; round <= kRounds; ++round) {
        RaceOutcome first, second;
        RaceOnce(a, "save PAYA IN1 70", b, "save PAYB IN1 70", first, second);
        const bool ok = first.done() != second.done() &&
                        (first.done() ? second.messages == QStringList{beyond("IN1", "30.00")} &&
                                            TableChecksums(tables) == aStands
                                      : first.messages == QStringList{beyond("IN1", "30.00")} &&
                                            TableChecksums(tables) == bStands);
        if (!ok) {
            ++broken;
            ADD_FAILURE() << "round " << round << ": " << first.result << " " << qPrintable(first.messages.join('/'))
                          << " | " << second.result << " " << qPrintable(second.messages.join('/'));
        }
        deletePayments();
    }
    EXPECT_EQ(broken, 0);
}

TEST_F(FinanceRaceDbTest, PostingRefusesWriteOffsBeyondWhatTheBillOwes)
{
    // Two payments saved before the save held the rests: 70 and 70 on a bill of 100.
    for (const char* id : {"PAYA", "PAYB"}) {
        InsertRow("Pay", {{"PayID", id}, {"ProviderID", "P01"}, {"Total", mv("70")}, {"PrePay", mv("0")},
                          {"ISPrePay", 0}, {"PayDate", QDate(2026, 3, 20)}, {"SubjectIDOther", "100201"},
                          {"State", "未入帐"}});
        InsertRow("PayList", {{"PayID", id}, {"MatIOID", "IN1"}, {"Total", mv("70")}});
    }
    MsgRecorder msgs;
    EXPECT_FALSE(TUPayBill().PostBill("PAYA", true));
    EXPECT_EQ(msgs.last(), beyond("IN1", "30.00"));
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "PAYA", "State"), "未入帐");
    // Once the other gives up its write-off the first one posts.
    ExecuteSQL("UPDATE PayList SET Total = 30 WHERE PayID = 'PAYB'");
    EXPECT_TRUE(TUPayBill().PostBill("PAYA", true)) << qPrintable(msgs.last());
}

TEST_F(FinanceRaceDbTest, AClosedPayablesMonthTakesNoStockInNorPayment)
{
    ASSERT_TRUE(TUInBill().PostBill("IN2", true));
    MsgRecorder msgs;
    ASSERT_TRUE(PayMonthData::CloseMonth("202603"));
    const QStringList tables{"Stock", "MatIN", "MatINList", "Pay", "PayList", "PayMonth"};
    // Unposting the stock-in, or posting another one or a payment of March.
    EXPECT_FALSE(TUInBill().UnpostBill("IN2", true));
    ExecuteSQL("UPDATE MatIN SET State = '未入帐' WHERE MatIOID = 'IN1'");
    const QStringList before = TableChecksums(tables);
    EXPECT_FALSE(TUInBill().PostBill("IN1", true));
    EXPECT_FALSE(TUPayBill().PostBill("PAYC", true));
    ASSERT_EQ(msgs.count(), 3);
    for (const MsgBoxRequest& m : msgs.messages)
        EXPECT_EQ(m.text, kMonthLocked);
    EXPECT_EQ(TableChecksums(tables), before);
    // A supply bill's stock-in is no payable: the close leaves it out, so it posts.
    ExecuteSQL("UPDATE MatIN SET IsSupply = '√' WHERE MatIOID = 'IN1'");
    EXPECT_TRUE(TUInBill().PostBill("IN1", true)) << qPrintable(msgs.last());
    // April is open.
    ExecuteSQL("UPDATE MatIN SET IsSupply = '', State = '未入帐', FillDate = ? WHERE MatIOID = 'IN1'",
               {QDate(2026, 4, 2)});
    EXPECT_TRUE(TUInBill().PostBill("IN1", true)) << qPrintable(msgs.last());
}

TEST_F(FinanceRaceDbTest, AMonthCloseAndAPostingIntoItEndAsOneAfterTheOther)
{
    MsgRecorder msgs;
    const QStringList tables{"Stock", "MatIN", "MatINList", "Pay", "PayList", "PayMonth", "Voucher", "VoucherList"};
    struct Posting {
        QByteArray call;
        std::function<bool()> post, unpost;
    };
    const Posting postings[] = {
        {"post PAYC", [] { return TUPayBill().PostBill("PAYC", true); },
         [] { return TUPayBill().UnpostBill("PAYC", true); }},
        {"inpost IN2", [] { return TUInBill().PostBill("IN2", true); },
         [] { return TUInBill().UnpostBill("IN2", true); }},
    };
    RaceWorkstation a(QStringLiteral("FinanceRaceHelper")), b(QStringLiteral("FinanceRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    for (const Posting& p : postings) {
        SCOPED_TRACE(p.call.constData());
        // Once posted and taken back, as every round leaves it.
        ASSERT_TRUE(p.post());
        ASSERT_TRUE(p.unpost());
        const QStringList start = TableChecksums(tables);
        // The two orders: posted, then closed; closed, then refused.
        ASSERT_TRUE(p.post());
        ASSERT_TRUE(PayMonthData::CloseMonth("202603"));
        const QStringList postedFirst = TableChecksums(tables);
        ASSERT_TRUE(PayMonthData::UndoMonthClose("202603"));
        ASSERT_TRUE(p.unpost());
        ASSERT_EQ(TableChecksums(tables), start);
        ASSERT_TRUE(PayMonthData::CloseMonth("202603"));
        const QStringList closedFirst = TableChecksums(tables);
        ASSERT_TRUE(PayMonthData::UndoMonthClose("202603"));
        ASSERT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        int broken = 0;
        for (int round = 1; round <= kRounds; ++round) {
            RaceOutcome closing, post;
            RaceOnce(a, "close 202603", b, p.call, closing, post);
            const bool ok = closing.done() && closing.messages.isEmpty() &&
                            (post.done() ? post.messages.isEmpty() && TableChecksums(tables) == postedFirst
                                         : post.messages == QStringList{kMonthLocked} &&
                                               TableChecksums(tables) == closedFirst);
            if (!ok) {
                ++broken;
                ADD_FAILURE() << "round " << round << ": " << closing.result << " "
                              << qPrintable(closing.messages.join('/')) << " | " << post.result << " "
                              << qPrintable(post.messages.join('/'));
            }
            ASSERT_TRUE(PayMonthData::UndoMonthClose("202603"));
            if (post.done())
                ASSERT_TRUE(p.unpost());
            ASSERT_EQ(TableChecksums(tables), start) << "round " << round;
        }
        EXPECT_EQ(broken, 0);
    }
}

TEST_F(FinanceRaceDbTest, ARefusedPaymentWhoseBoxStandsHoldsNoOtherWorkstation)
{
    // A writes off more than the bill owes; while its refusal stands, B writes
    // off the same bill.
    RaceWorkstation a(QStringLiteral("FinanceRaceHelper")), b(QStringLiteral("FinanceRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    for (int round = 1; round <= 5; ++round) {
        const StandingBoxOutcome o = RaceWhileBoxStands(a, "save PAYA IN1 170", b, "save PAYB IN1 70");
        EXPECT_EQ(o.box, beyond("IN1", "100.00")) << "round " << round;
        EXPECT_TRUE(o.secondInTime) << "round " << round << ": the other workstation waited on the box";
        EXPECT_TRUE(o.second.done()) << "round " << round << ": " << qPrintable(o.second.messages.join('/'));
        EXPECT_EQ(o.first.result, 5) << "round " << round;
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM Pay WHERE PayID = 'PAYA'").toInt(), 0);
        deletePayments();
    }
}
