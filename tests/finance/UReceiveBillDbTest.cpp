/*
 * Posts receivables rows through TUReceiveBill and checks the state in Receive, the generated
 * records in MatOut and MatOutList, and the vouchers. Adjustments with a 调收 number create a MatOut
 * record, whereas ordinary receipts and advance receipts create vouchers alone. The tests switch
 * the voucher option in gSettings before each posting that depends on it, and a closed month in
 * RecMonth makes PostBill return false with a message.
 */
#include "../bills/StockBookFixture.h"
#include "MsgRecorder.h"
#include "RecordingPrompt.h"
#include "UReceiveBill.h"

using namespace StockBook;

class TUReceiveBillDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // This text becomes the State of each generated voucher; the adjustment test finds it
        // there.
        gSettings.OptAutoConfirmVoucher = QStringLiteral("已入帐");
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "张三"}});
    }

    static void receiveRow(const QString& id, const QVariantMap& more = {})
    {
        QVariantMap v{{"ReceiveID", id},       {"CustomerID", "C01"}, {"Total", mv("100")},
                      {"PreReceive", mv("0")}, {"PayDate", QDate(2026, 12, 10)}, {"TabNM", "王会计"},
                      {"SubjectIDOther", "550101"}, {"IsPreReceive", 0}, {"State", "未入帐"}};
        // Entries in more replace defaults of the same name, so a test states only what differs.
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        InsertRow("Receive", v);
    }

    MsgRecorder msgs;
    RecordingPrompt prompt;
    // Keeps a pointer to the prompt, which therefore has to be declared first and outlive it.
    TUReceiveBill bill{&prompt};
};

TEST_F(TUReceiveBillDbTest, AdjustmentRecordPostsItsRecordAndItsVoucherOnlyWithTheOption)
{
    // Two equal rows differ only in the option at posting. Both get their MatOut record, but
    // unlike a payables adjustment, a receivables one gets no voucher while the option is off.
    const QString off = QStringLiteral("调收0001"), on = QStringLiteral("调收0002");
    receiveRow(off);
    receiveRow(on);
    gSettings.OptAutoVoucher = false;
    ASSERT_TRUE(bill.PostBill(off, true));
    gSettings.OptAutoVoucher = true;
    ASSERT_TRUE(bill.PostBill(on, true));
    for (const QString& id : {off, on}) {
        EXPECT_EQ(LookupFieldValue("Receive", "ReceiveID", id, "State"), "已入帐");
        EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", id, "Des"), "应收帐款调整生成记录");
        EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", id, "State"), "已入帐");
        EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", id, "CustomerID"), "C01");
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = ? AND MatID = '已入帐'", {id}), 1);
    }
    // The count covers the whole table, so it also proves that the first row has no voucher.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher"), 1);
    const QString v = "记" + on;
    EXPECT_EQ(LookupFieldValue("Voucher", "VoucherID", v, "SubjectID"), "5501");
    EXPECT_EQ(LookupFieldValue("Voucher", "VoucherID", v, "State"), "已入帐");
    QStringList got;
    QSqlQuery q = OpenPassedOn("SELECT LedgerID, SubjectIDOther, DebitTotal, LenderTotal, Summary FROM VoucherList "
                               "WHERE VoucherID = ? ORDER BY ID",
                               {v});
    while (q.next())
        got << QStringList{FieldText(q, 0), FieldText(q, 1), Money::fromString(FieldText(q, 2)).toPlainString(),
                           Money::fromString(FieldText(q, 3)).toPlainString(), FieldText(q, 4)}
                   .join('|');
    EXPECT_EQ(got, (QStringList{"5501|1131|100|0|应收帐款调整 张三", "1131|5501|0|100|应收帐款调整 张三"}));
    EXPECT_FALSE(bill.PostBill(on, true)) << "posted once";
    // One record per adjustment; the refused second posting added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatOut"), 2);
    EXPECT_TRUE(prompt.entries.isEmpty());
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TUReceiveBillDbTest, ReceiptsGetTheirVouchersAndALockedMonthIsRefused)
{
    gSettings.OptAutoVoucher = true;
    receiveRow("Rec01", {{"PreReceive", mv("5")}});
    receiveRow("Rec02", {{"IsPreReceive", 1}});
    ASSERT_TRUE(bill.PostBill("Rec01", true));
    ASSERT_TRUE(bill.PostBill("Rec02", true));
    // Rec01 has a PreReceive of 5 and gets a second voucher with the suffix c; Rec02 gets one,
    // which makes three.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE VoucherID IN ('记Rec01', '记Rec01c', '记Rec02')"), 3);

    receiveRow("调收0003");
    // The lock comes only now, because the two receipts above are dated in the same month and
    // would have been refused too.
    InsertRow("RecMonth", {{"YearMonth", "202612"}, {"CustomerID", "C01"}, {"State", "月结成功"}});
    EXPECT_FALSE(bill.PostBill("调收0003", true));
    EXPECT_EQ(prompt.last(), "本月已作月结或初始化,不能再入帐或撤消入帐!");
    EXPECT_EQ(LookupFieldValue("Receive", "ReceiveID", "调收0003", "State"), "未入帐");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatOut"), 0);
    EXPECT_EQ(msgs.count(), 0);
}
