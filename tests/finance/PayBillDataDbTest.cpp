/*
 * Runs saving, loading, browsing and printing of supplier payments against a test database. The
 * fixture adds provider P01 and subject 100201, which payBillOf puts into its bills, and its save
 * helper calls CheckBeforeSave first and Save only after an Ok. Questions go to a callback that
 * records them and plays scripted answers, while refusals land in msgs, so a test can tell the two
 * apart. Results are read back from Pay and PayList, including the companion row, keyed by the
 * bill number plus P, that holds the gap between money paid and amount written off.
 */
#include "../bills/StockBookFixture.h"
#include "MsgRecorder.h"
#include "PayBillData.h"
#include "PayTestRows.h"
#include "RecordNav.h"
#include "UPayBill.h"

using namespace StockBook;
using PayBillData::Check;
using PayBillData::PayBill;
using PayBillData::PayLine;

namespace {

// A payment of P01 dated in December 2026; lines as "bill rest tick amount".
PayBill payBillOf(const char* paid, const char* usable, const QStringList& lines, const char* number = "")
{
    PayBill b;
    b.number = QString::fromUtf8(number);
    b.providerId = QStringLiteral("P01");
    b.total = QString::fromUtf8(paid);
    b.prepayUsable = QString::fromUtf8(usable);
    b.payDate = QDate(2026, 12, 10);
    b.billDate = QDate(2026, 12, 9);
    b.des = QStringLiteral("十二月货款");
    b.tabNm = QStringLiteral("王会计");
    b.subjectId = QStringLiteral("100201");
    for (const QString& l : lines) {
        // Empty parts are kept by the split, so two spaces after the rest give an empty tick and
        // amount, and a leading space gives a row without a bill.
        const QStringList p = l.split(QLatin1Char(' '));
        // The second word fills both the bill total and the rest, and the paid column stays empty.
        // "IN1 60.00 √ 40.00" is thus a bill of 60.00 with 60.00 open, of which 40.00 is written
        // off.
        b.lines << PayLine{p.value(0), QStringLiteral("2026-12-01"), p.value(1), QString(), p.value(1), p.value(2),
                           p.value(3), QString()};
    }
    return b;
}

QString payText(const QString& payId, const char* column)
{
    return LookupFieldValue("Pay", "PayID", payId, QString::fromLatin1(column));
}

QString payMoney(const QString& payId, const char* column)
{
    // Going through Money gives two decimals however the database returns the number, so expected
    // texts can be compared directly.
    return Money::fromString(payText(payId, column)).toString(2);
}

} // namespace

class PayBillDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // inserts below would still run.
        if (IsSkipped())
            return;
        gSettings.OptAllowBillAuto = true;
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("Subject", {{"SubjectID", "100201"}, {"Name", "工商银行"}});
    }
    // Adds a posted prepayment for P01, the balance that later bills in the test may draw on.
    static void prepay(const char* payId, const char* total)
    {
        InsertRow("Pay", {{"PayID", QString::fromUtf8(payId)}, {"ProviderID", "P01"}, {"Total", mv(total)},
                          {"ISPrePay", 1}, {"State", "已入帐"}, {"PayDate", QDate(2026, 11, 20)}});
    }
    // The provider and date stand on the header and the amount on the detail row, so a bill needs
    // both inserts.
    static void stockIn(const char* no, int day, const char* total)
    {
        InsertRow("MatIN", {{"MatIOID", QString::fromUtf8(no)}, {"ProviderID", "P01"},
                            {"FillDate", QDate(2026, 12, day)}, {"State", "已入帐"}});
        InsertRow("MatINList", {{"MatIOID", QString::fromUtf8(no)}, {"MatID", "A1"}, {"InTotal", mv(total)}});
    }
    // Saves through the checks, answering the questions in turn.
    Check save(PayBill& b, bool isNew = true, const QString& current = {}, const QString& mark = {})
    {
        // With no scripted answers left, the reply is Yes, so tests that are not about questions
        // run straight through. Answers are used up in the order in which the questions come.
        const Check checked = PayBillData::CheckBeforeSave(b, [this](const QString& q) {
            questions << q;
            return answers.isEmpty() ? int(IDYES) : answers.takeFirst();
        });
        return checked == Check::Ok ? PayBillData::Save(b, isNew, current, mark) : checked;
    }

    MsgRecorder msgs;
    QStringList questions;
    QList<int> answers;
};

// The expected PrePay is the write-off minus the money paid, and the companion Total is the same
// figure with the opposite sign. Paying 100 against 80 gives 80 - 100 = -20.00 and a companion of
// 20.00; equal sums give 0.00 and no companion. In the last case the row without a bill is not
// stored, yet its 5.00 counts: 30 + 5 - 30 = 5.00.
TEST_F(PayBillDataDbTest, SaveWritesTheLinesAndTheCompanionRowAsTheAmountsSay)
{
    prepay("PRE1", "50");
    const QString leftOver = "实付金额大于冲帐总额,多余金额将作为预付款,确认存盘吗?";
    const struct {
        const char* paid;
        const char* usable;
        QStringList lines;
        const char* question;
        const char* prePay;
        const char* remark;     // %1: the number
        const char* companion;  // its Total; empty: none
        QStringList stored;
    } cases[] = {
        {"100", "0", {"IN1 60.00 √ 60.00", "IN2 70.00 √ 40.00"}, "", "0.00", "十二月货款", "", {"IN1 60.00", "IN2 40.00"}},
        {"0", "50", {"IN1 50.00 √ 50.00"}, "", "50.00", "预付款减少 50.00 元,单号为 %1P", "-50.00", {"IN1 50.00"}},
        {"100", "0", {"IN1 80.00 √ 80.00"}, "yes", "-20.00", "预付款增加 20.00 元,单号为 %1P", "20.00", {"IN1 80.00"}},
        // Rows unticked, of zero or past the first without a bill are not written.
        {"30", "5", {"IN1 60.00 √ 30.00", "IN2 70.00  ", "IN3 20.00 √ 0.00", " 5.00 √ 5.00"}, "", "5.00",
         "预付款减少 5.00 元,单号为 %1P", "-5.00", {"IN1 30.00"}},
    };
    // The cases share one database, so their order matters. The prepayment of 50 is used up by the
    // second case, the third puts 20 back, and the fourth draws its 5 from that.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(++n);
        questions.clear();
        msgs.clear();
        PayBill b = payBillOf(c.paid, c.usable, c.lines);
        ASSERT_EQ(save(b), Check::Ok) << qPrintable(msgs.last());
        // Only a payment above the write-off raises the question; drawing on the prepayment does
        // not.
        EXPECT_EQ(questions, *c.question ? QStringList{leftOver} : QStringList{});
        EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
        // The bill came in without a number; Save writes the generated one back into b, and the
        // checks below look the rows up by it.
        EXPECT_TRUE(b.number.startsWith("Pay")) << qPrintable(b.number);
        // The first remark has no %1, and replace then leaves the text as it is.
        const QString remark = QString::fromUtf8(c.remark).replace("%1", b.number);
        EXPECT_EQ(b.des, remark);
        EXPECT_EQ(payText(b.number, "Des"), remark);
        EXPECT_EQ(payMoney(b.number, "PrePay"), c.prePay);
        EXPECT_EQ(payText(b.number, "State"), "未入帐");
        EXPECT_EQ(payText(b.number, "ISPrePay"), "0");
        EXPECT_EQ(payText(b.number, "PayTypeID"), "000");
        EXPECT_EQ(StoredPayLines(b.number), c.stored);
        const QString companion = b.number + "P";
        // An empty companion text starts with the terminating zero, so the comparison yields false
        // and the row must be absent.
        EXPECT_EQ(KeyValueExists("Pay", "PayID", companion), *c.companion != 0);
        if (*c.companion) {
            EXPECT_EQ(payMoney(companion, "Total"), c.companion);
            EXPECT_EQ(payText(companion, "ISPrePay"), "1");
            // The companion is stored as posted at once, although the payment it belongs to is
            // still unposted.
            EXPECT_EQ(payText(companion, "State"), "已入帐");
            EXPECT_EQ(payText(companion, "Des"), "预付款冲帐");
            EXPECT_EQ(payText(companion, "ProviderID"), "P01");
            EXPECT_EQ(payText(companion, "PrePay"), "");
        }
    }
}

// Saving a bill again must rebuild what depends on its amounts and number, so nothing from the
// earlier save may remain beside the new rows.
TEST_F(PayBillDataDbTest, SavedAgainTheOldCompanionRowGoes)
{
    PayBill b = payBillOf("100", "0", {"IN1 80.00 √ 80.00"});
    ASSERT_EQ(save(b), Check::Ok);
    const QString number = b.number;
    // 100 paid less 80 written off leaves 20.00.
    ASSERT_EQ(payMoney(number + "P", "Total"), "20.00");

    // Equal amounts: no companion, the typed remark kept; the lines rewritten.
    b.lines[0].amount = "100.00";
    b.lines[0].rest = "100.00";
    // The first save replaced b.des with the sentence about the prepayment, so a remark has to be
    // typed again to show that it is kept.
    b.des = "改过的备注";
    ASSERT_EQ(save(b, false, number), Check::Ok) << qPrintable(msgs.last());
    EXPECT_FALSE(KeyValueExists("Pay", "PayID", number + "P"));
    EXPECT_EQ(payText(number, "Des"), "改过的备注");
    EXPECT_EQ(StoredPayLines(number), QStringList{"IN1 100.00"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 1);

    // A changed number moves the header and the lines.
    b.number = "PAYNEW";
    // 110 paid against the 100.00 line leaves 10.00, so a companion is due again, now under the
    // new number.
    b.total = "110";
    // The third argument is still the stored number while b.number holds the new one; that pair
    // tells Save which rows to move.
    ASSERT_EQ(save(b, false, number), Check::Ok) << qPrintable(msgs.last());
    EXPECT_FALSE(KeyValueExists("Pay", "PayID", number));
    EXPECT_EQ(StoredPayLines("PAYNEW"), QStringList{"IN1 100.00"});
    EXPECT_EQ(StoredPayLines(number), QStringList{});
    EXPECT_EQ(payMoney("PAYNEWP", "Total"), "10.00");
    // The header and its new companion, with nothing left under the old number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 2);
}

// Each case changes one thing in a bill that would otherwise be saved, then expects a particular
// Check value and message. The row counts show that a refusal left the tables as they were.
TEST_F(PayBillDataDbTest, RefusalsAreToldAndWriteNothing)
{
    prepay("PRE1", "30");
    InsertRow("Pay", {{"PayID", "PAYOLD"}, {"ProviderID", "P01"}, {"Total", mv("10")}, {"ISPrePay", 0},
                      {"State", "已入帐"}, {"PayDate", QDate(2026, 11, 2)}});
    // An unposted bill is needed for the changed-number case, because a posted one would be
    // refused before its new number mattered.
    InsertRow("Pay", {{"PayID", "PAYOPEN"}, {"ProviderID", "P01"}, {"Total", mv("10")}, {"ISPrePay", 0},
                      {"State", "未入帐"}, {"PayDate", QDate(2026, 12, 1)}});
    // Closes November 2026 for P01, which the last case runs into with a payment date of 30
    // November.
    InsertRow("PayMonth", {{"YearMonth", "202611"}, {"ProviderID", "P01"}, {"State", "月结成功"}});
    const struct {
        const char* what;
        std::function<void(PayBill&)> change;
        bool isNew;
        const char* current;
        Check check;
        const char* message;
    } cases[] = {
        {"no provider", [](PayBill& b) { b.providerId.clear(); }, true, "", Check::Provider, "供应商不能为空，请重新输入!"},
        {"unknown provider", [](PayBill& b) { b.providerId = "P99"; }, true, "", Check::Provider,
         "供应商不能为空，请重新输入!"},
        {"no amount", [](PayBill& b) { b.total = " "; }, true, "", Check::Amount,
         "付款金额不能为空(可以输入零)，请重新输入!"},
        {"empty grid", [](PayBill& b) { b.lines = {PayLine{}}; }, true, "", Check::Lines, "付款单内容为空，不能保存!"},
        {"first row without a bill", [](PayBill& b) { b.lines.prepend(PayLine{}); }, true, "", Check::Lines,
         "进货单号 不能为空!"},
        {"nothing ticked", [](PayBill& b) { b.lines[0].tick.clear(); }, true, "", Check::Lines,
         "你没有进行进货单冲帐操作，请点击[自动冲帐]或手工打√!"},
        {"ticked with zero", [](PayBill& b) { b.lines[0].amount = "0.00"; }, true, "", Check::Lines,
         "你没有进行进货单冲帐操作，请点击[自动冲帐]或手工打√!"},
        {"amounts cancelling out",
         [](PayBill& b) {
             // 100.00 and -100.00 are both ticked and not zero, so the line check lets them pass
             // and only their sum of zero is refused.
             b.lines << PayLine{"IN2", "2026-12-01", "-100.00", QString(), "-100.00", "√", "-100.00", QString()};
         },
         true, "", Check::ZeroTotal, "付款明细合计不能为零，请重新确认!"},
        {"typed number taken", [](PayBill& b) { b.number = "PRE1"; }, true, "", Check::Number,
         "此付款单号已经存在，请重新输入付款单号!"},
        {"posted bill", [](PayBill& b) { b.number = "PAYOLD"; }, false, "PAYOLD", Check::Posted,
         "已经确认入帐的单据不能再作修改!\r\r如有必要，可撤消入帐!"},
        {"changed number taken", [](PayBill& b) { b.number = "PRE1"; }, false, "PAYOPEN", Check::Number,
         "此付款单号已经存在，请重新输入付款单号!"},
        {"saved bill deleted meanwhile", [](PayBill& b) { b.number = "PAYGONE"; }, false, "PAYGONE", Check::Failed, ""},
        {"write-off above the pool", [](PayBill& b) { b.lines[0].amount = "130.00"; }, true, "", Check::Total,
         "冲帐总额不能大于付款金额与预付款核销之和!"},
        {"prepayment above the balance", [](PayBill& b) { b.prepayUsable = "30.01"; }, true, "", Check::Total,
         "预付款核销不能大于预付款余额!"},
        {"closed month", [](PayBill& b) { b.payDate = QDate(2026, 11, 30); }, true, "", Check::Posted,
         "本月已作月结或初始化,不能再入帐或撤消入帐!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        msgs.clear();
        // The write-off equals the 100 paid, so the unchanged bill raises neither a question nor a
        // refusal. Raising the amount to 130.00 exceeds 100 + 0 and hits the total check.
        PayBill b = payBillOf("100", "0", {"IN1 120.00 √ 100.00"});
        c.change(b);
        EXPECT_EQ(save(b, c.isNew, QString::fromUtf8(c.current)), c.check);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        // The three rows are the ones inserted above.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 0);
    }
    // The number rules are also read before the save.
    msgs.clear();
    PayBill taken = payBillOf("100", "0", {"IN1 120.00 √ 100.00"}, "PRE1");
    EXPECT_EQ(PayBillData::CheckNumber(taken, true, {}), Check::Number);
    // PRE1 is taken here as well, but the posted state of the current bill PAYOLD is reported
    // first.
    EXPECT_EQ(PayBillData::CheckNumber(taken, false, "PAYOLD"), Check::Posted);
    EXPECT_EQ(msgs.count(), 2);
}

// Two questions can come before a save, the one about the subject first. Declining either returns
// Cancelled, and Save is not reached.
TEST_F(PayBillDataDbTest, QuestionsAskedBeforeTheSave)
{
    // The number extends 100201, the subject used by payBillOf, which makes that subject a parent.
    InsertRow("Subject", {{"SubjectID", "10020101"}, {"Name", "基本户"}});
    // The subject has children: asked first; only Yes goes on.
    PayBill b = payBillOf("100", "0", {"IN1 80.00 √ 80.00"});
    answers = {IDNO};
    EXPECT_EQ(save(b), Check::Cancelled);
    // A single entry shows that the second question is not asked once the first is declined.
    EXPECT_EQ(questions, QStringList{"工商银行科目存在子级科目\r\r[建议输入子级科目?\r\r不输入子级科目继续保存?"});
    // Money left over: No keeps everything unsaved.
    questions.clear();
    answers = {IDYES, IDCANCEL};
    EXPECT_EQ(save(b), Check::Cancelled);
    EXPECT_EQ(questions.value(1), "实付金额大于冲帐总额,多余金额将作为预付款,确认存盘吗?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0);
    EXPECT_EQ(msgs.count(), 0);
}

// Paying 100 against 80 needs a companion PAYXP, whose key is already in use. The header and lines
// must be undone with it, or the payment would stand without its 20.00 of prepayment.
TEST_F(PayBillDataDbTest, AFailingCompanionInsertKeepsNothing)
{
    // A prepayment typed by hand with the number the companion row needs.
    prepay("PAYXP", "5");
    PayBill b = payBillOf("100", "0", {"IN1 80.00 √ 80.00"}, "PAYX");
    EXPECT_EQ(save(b), Check::Failed);
    EXPECT_FALSE(KeyValueExists("Pay", "PayID", "PAYX"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 0);
    EXPECT_EQ(payMoney("PAYXP", "Total"), "5.00");
    // The bill in memory also keeps its number and typed remark, so a failed save does not leave
    // the prepayment sentence in the form.
    EXPECT_EQ(b.number, "PAYX");
    EXPECT_EQ(b.des, "十二月货款");
}

// The lines sum to 100.00, so paying 120 reads as an increase of 20.00 and paying 90.5 as a
// decrease of 9.50. That sentence replaces the typed remark, whereas the mark survives in front of
// it. With equal sums the mark is put before the typed text unless the text already begins with
// it, leading spaces aside.
TEST_F(PayBillDataDbTest, RemarkKeepsTheAdjustmentMark)
{
    const QString mark = "应付款对单调整";
    const struct {
        const char* paid;
        const char* typed;
        const char* mark;
        const char* remark;
    } cases[] = {
        {"100", "备注", "", "备注"},
        {"120", "备注", "", "预付款增加 20.00 元,单号为 B1P"},
        {"90.5", "备注", "", "预付款减少 9.50 元,单号为 B1P"},
        {"100", "应付款对单调整", "应付款对单调整", "应付款对单调整"},
        {"100", " 应付款对单调整 二", "应付款对单调整", " 应付款对单调整 二"},
        {"100", "", "应付款对单调整", "应付款对单调整"},
        {"100", "抹零", "应付款对单调整", "应付款对单调整 抹零"},
        {"120", "应付款对单调整", "应付款对单调整", "应付款对单调整 预付款增加 20.00 元,单号为 B1P"},
    };
    for (const auto& c : cases) {
        PayBill b = payBillOf(c.paid, "0", {"IN1 100.00 √ 100.00"}, "B1");
        b.des = QString::fromUtf8(c.typed);
        EXPECT_EQ(PayBillData::RemarkAfterSave(b, QString::fromUtf8(c.mark)), QString::fromUtf8(c.remark)) << c.paid << c.typed;
    }
}

// An unposted bill loads with the provider's open stock-in bills around its own lines, so it can
// still be edited. Once posted, it shows only the lines it was saved with.
TEST_F(PayBillDataDbTest, LoadShowsTheRestBeforeThisPaymentOrOnlyItsOwnLines)
{
    stockIn("IN1", 1, "60");
    stockIn("IN2", 2, "70");
    stockIn("IN3", 3, "30");
    prepay("PRE1", "50");
    // Another payment paid 10 of IN1.
    PayBill other = payBillOf("10", "0", {"IN1 60.00 √ 10.00"}, "PAYA");
    // This payment is still unposted, yet its 10.00 already lowers the rest of IN1 from 60.00 to
    // 50.00 in the list below.
    ASSERT_EQ(save(other), Check::Ok);
    PayBill b = payBillOf("0", "50", {"IN1 50.00 √ 20.00", "IN2 70.00 √ 30.00"}, "PAYB");
    b.payTypeName = "现金";
    InsertRow("PayType", {{"PayTypeID", "01"}, {"PayType", "现金"}});
    ASSERT_EQ(save(b), Check::Ok) << qPrintable(msgs.last());
    // A line of a bill that is no longer the provider's.
    ExecuteSQL("UPDATE MatIN SET ProviderID = 'P99' WHERE MatIOID = 'IN2'");

    PayBill shown;
    ASSERT_TRUE(PayBillData::Load("PAYB", shown));
    EXPECT_EQ(shown.state, "未入帐");
    EXPECT_EQ(shown.payTypeName, "现金");
    EXPECT_EQ(shown.total, "0.00");
    EXPECT_EQ(shown.payDate, QDate(2026, 12, 10));
    EXPECT_EQ(shown.billDate, QDate(2026, 12, 9));
    EXPECT_EQ(shown.subjectId, "100201");
    EXPECT_EQ(shown.des, "预付款减少 50.00 元,单号为 PAYBP");
    // The balance after this bill's companion row, and what this bill used.
    EXPECT_EQ(shown.prepayBalance, "0.00");
    EXPECT_EQ(shown.prepayUsable, "50.00");
    auto row = [](const PayLine& l) {
        return QStringList{l.bill, l.date, l.inTotal, l.paid, l.rest, l.tick, l.amount}.join('|');
    };
    QStringList rows;
    for (const PayLine& l : shown.lines)
        rows << row(l);
    // IN1 shows the 50.00 open before this payment, not the 30.00 after it. IN3 is offered
    // unticked, and IN2, no longer among the provider's bills, comes last because PAYB still has a
    // line for it.
    EXPECT_EQ(rows, QStringList({"IN1|2026-12-01|60.00|10.00|50.00|√|20.00", "IN3|2026-12-03|30.00||30.00||",
                                 "IN2|2026-12-01|70.00|30.00|0.00|√|30.00"}));

    ASSERT_TRUE(TUPayBill().PostBill("PAYB", true));
    // The same object is loaded again, so lines or balances left from the first load would show up
    // in the comparisons.
    ASSERT_TRUE(PayBillData::Load("PAYB", shown));
    EXPECT_EQ(shown.state, "已入帐");
    EXPECT_EQ(shown.prepayBalance, "");
    EXPECT_EQ(shown.prepayUsable, "");
    rows.clear();
    for (const PayLine& l : shown.lines)
        rows << row(l);
    // IN1 now has the 50.00 stored with the line instead of the 60.00 of the stock-in bill.
    EXPECT_EQ(rows, QStringList({"IN1|2026-12-01|50.00|||√|20.00", "IN2|2026-12-01|70.00|||√|30.00"}));
    EXPECT_FALSE(PayBillData::Load("NONE", shown));
}

TEST_F(PayBillDataDbTest, BrowsingSkipsPrepaymentsAndPrintReadsTheLines)
{
    // PA0 sorts before the first payment and the companion PA2P after the last, so stepping
    // without the filter would stop on them at both ends.
    prepay("PA0", "50");
    PayBill b = payBillOf("100", "0", {"IN1 80.00 √ 80.00", "IN2 70.00 √ 20.00"}, "PA1");
    ASSERT_EQ(save(b), Check::Ok);
    PayBill c = payBillOf("10", "0", {"IN1 10.00 √ 5.00"}, "PA2");
    ASSERT_EQ(save(c), Check::Ok);
    // PA2 pays 10 against 5 and so gets a companion; without that row the LAST and NEXT cases
    // would prove nothing.
    ASSERT_TRUE(KeyValueExists("Pay", "PayID", "PA2P"));
    const struct {
        const char* where;
        const char* from;
        bool isNew;
        const char* target;
    } cases[] = {{"FIRST", "PA2", false, "PA1"}, {"NEXT", "PA1", false, "PA2"}, {"LAST", "PA1", false, "PA2"},
                 {"PRIOR", "PA2", false, "PA1"}, {"PRIOR", "", true, "PA2"},    {"NEXT", "PA2", false, ""}};
    for (const auto& n : cases)
        EXPECT_EQ(BrowseStep("Pay", "PayID", n.where, n.from, n.isNew, PayBillData::NavFilter(), {}), n.target)
            << n.where << ' ' << n.from;

    // The number is given with spaces around it and must still be found. The query returns one row
    // per line with the header fields repeated on it.
    RptDatasetPtr rows = PayBillData::OpenPrintQuery(" PA1 ");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->value(0, "付款单号").toString(), "PA1");
    EXPECT_EQ(rows->value(0, "供应商名称").toString(), "宏达鞋业");
    EXPECT_EQ(rows->value(0, "科目名称").toString(), "工商银行");
    EXPECT_EQ(rows->value(1, "进货单号").toString(), "IN2");
    EXPECT_EQ(Money::fromVariant(rows->value(1, "付款额")).toString(2), "20.00");
    EXPECT_EQ(Money::fromVariant(rows->value(0, "付款金额")).toString(2), "100.00");
    // The built-in layouts carry the amount in words.
    for (const char* caption : {"付 款 单", "应付款调整单"}) {
        RptTemplate t = PayBillData::BuiltInTemplate(QString::fromUtf8(caption));
        EXPECT_EQ(t.title, QString::fromUtf8(caption));
        EXPECT_TRUE(t.setMemo("MEMOBigTotal", "壹佰元整"));
    }
}
