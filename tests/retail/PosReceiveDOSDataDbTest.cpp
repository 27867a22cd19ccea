// The payment dialog's arithmetic and checks: change and the refusals of OK,
// cash vouchers, the stored-value card row and the advance receipts.

#include "OutBillPosFixture.h"
#include "PosReceiveDOSData.h"

using namespace PosReceiveDOSData;

namespace {

Money rm(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

} // namespace

// The tests read msgs, the recorded messages, and lean on member V01; both come with the fixture,
// so a change there reaches them.
class PosReceiveDOSDataDbTest : public OutBillPosFixture {};

TEST_F(PosReceiveDOSDataDbTest, ChangeAndOk)
{
    struct Case {
        const char *due, *voucher, *received;
        const char* change;
        OkCheck ok;
    };
    // With due 90 and voucher 50 the customer still owes 40: 30 is Short, 40 is accepted. The
    // change text stays blank both when money is missing and when the sum comes out even. An empty
    // field is Empty even with nothing due, so OK needs something typed, yet a lone "-" passes for
    // a return.
    const Case cases[] = {
        {"86", "0", "100", "14.00", OkCheck::Accept},
        {"90", "50", "30", "", OkCheck::Short},
        {"90", "50", "40", "", OkCheck::Accept},
        {"0", "0", "", "", OkCheck::Empty},
        {"10", "0", "1,0", "", OkCheck::NotNumber},
        {"-5", "0", "-", "5.00", OkCheck::Accept}, // a return: the customer gets money back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        // A text that is no amount counts as zero for the change, while CheckOk gets the raw text,
        // since it must tell empty and unreadable input apart.
        const Money received = AmountOf(QString::fromLatin1(c.received)).value_or(Money());
        EXPECT_EQ(ChangeText(rm(c.due), received, rm(c.voucher)), QString::fromLatin1(c.change));
        EXPECT_EQ(CheckOk(rm(c.due), QString::fromLatin1(c.received), rm(c.voucher)), c.ok);
    }
}

TEST_F(PosReceiveDOSDataDbTest, Vouchers)
{
    InsertRow("CashPaper", {{"CashPaperID", "Q1"}, {"TOtal", 50}, {"begindate", "2026-01-01"}, {"enddate", "2026-12-31"}});
    InsertRow("CashPaper", {{"CashPaperID", "Q2"}, {"TOtal", 20}, {"begindate", "2026-01-01"}, {"enddate", "2026-12-31"},
                            {"IsUsed", 1}, {"UsedDate", "2026-11-02"}});
    // Q3 is unused, so its end date is the one reason to refuse it; Q2 is the reverse, in date but
    // used.
    InsertRow("CashPaper", {{"CashPaperID", "Q3"}, {"TOtal", 30}, {"begindate", "2025-01-01"}, {"enddate", "2025-12-31"}});
    struct Case {
        const char* id;
        QStringList listed;
        const char* value;
        QString message;
    };
    // The last row types q1 in lower case against a listed Q1 and is still refused as entered
    // twice, so one voucher can't count double by a change of case.
    const Case cases[] = {
        {"Q1", {}, "50", ""},
        {"Q9", {}, nullptr, "现金券号不存在,请重输!"},
        {"Q2", {}, nullptr, "现金券号已经使用，请重输!(使用日期为：2026-11-02)"},
        {"Q3", {}, nullptr, "现金券已过期，请重输!"},
        {"q1", {"Q1"}, nullptr, "现金券号已输入,请重输!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        msgs.clear();
        // The date is passed in, so the outcome doesn't depend on the day the test runs.
        const std::optional<Money> v = CheckVoucher(QString::fromLatin1(c.id), c.listed, QDate(2026, 12, 13));
        EXPECT_EQ(v.has_value(), c.value != nullptr);
        if (v)
            EXPECT_EQ(*v, rm(c.value));
        EXPECT_EQ(msgs.last(), c.message);
    }
}

TEST_F(PosReceiveDOSDataDbTest, CardRowAgainstTheBalance)
{
    ExecuteSQL("UPDATE Customer SET VipTotal = 100 WHERE CustomerID = 'V01'");
    struct Case {
        const char *member, *code, *amount;
        bool kept;
        const char* after;
        QString message;
    };
    // The balance is 100. Asking 120 is refused and cuts the row to the 100 left; without a member
    // the card row falls to 0. Code 000 is no card, so its 30 stays although there is no member.
    const Case cases[] = {
        {"V01", "MEMORYCARD", "120", false, "100", "储值卡余额不足!\r\r现有余额：100.00"},
        {"V01", "memorycard", "80", true, "80", ""},
        {"", "MEMORYCARD", "30", false, "0", "无有效储值卡!"},
        {"", "000", "30", true, "30", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        msgs.clear();
        // CheckCardRow corrects the row in place, so a fresh one is built for each case.
        PayRow row{QString::fromLatin1(c.code), QStringLiteral("储值卡"), rm(c.amount)};
        EXPECT_EQ(CheckCardRow(row, QString::fromLatin1(c.member)), c.kept);
        EXPECT_EQ(row.Total, rm(c.after));
        EXPECT_EQ(msgs.last(), c.message);
    }
}

TEST_F(PosReceiveDOSDataDbTest, PayTypesAndAdvanceReceipts)
{
    const QStringList names = PayTypeNames();
    for (const char* name : {"现金", "现金券", "储值卡"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    EXPECT_EQ(PayTypeCode("储值卡"), "MEMORYCARD");

    auto receipt = [](const char* id, const char* customer, const char* state, int total) {
        InsertRow("Receive", {{"ReceiveID", id}, {"CustomerID", customer}, {"State", QString::fromUtf8(state)},
                              {"IsPreReceive", 1}, {"Total", total}});
    };
    receipt("R1", "V01", "已入帐", 30);
    receipt("R2", "V01", "已入帐", 40);
    receipt("R3", "V01", "未审核", 50);
    receipt("R4", "000", "已入帐", 60);
    // Bill S1 names R2, which makes that receipt used although it is posted and belongs to V01.
    posBill("S1", {{"PreReceiveID", "R2"}});
    EXPECT_EQ(AdvanceReceipts("V01"), QStringList{"R1"});
    // An empty member reads the receipts of customer 000. R3 is missing from V01's list above
    // because it is unposted, and for the same reason its amount below is zero.
    EXPECT_EQ(AdvanceReceipts(""), QStringList{"R4"});
    EXPECT_EQ(AdvanceAmount("R1"), Money::fromInt(30));
    EXPECT_EQ(AdvanceAmount("R3"), Money());
}
