/*
 * Follows a supplier prepayment from its checks through saving, editing and loading to posting and
 * printing. A prepayment is a row of Pay flagged ISPrePay, without write-off lines. The tests fill
 * a PrePay record, hand it to Save, which returns a Check and writes the drawn number back into
 * the record, and use that number for the later steps. The fixture supplies the provider, payment
 * type and subject those steps look up.
 */
#include "../bills/StockBookFixture.h"
#include "GeneralRoutines.h"
#include "MsgRecorder.h"
#include "PrePayBillData.h"
#include "ReportPdf.h"
#include "UPayBill.h"

using namespace StockBook;
using PrePayBillData::Check;

namespace {

// A complete, valid record except for its number, which stays empty so that Save draws one. The
// total is text, as typed, which lets a test pass an empty amount.
PrePayBillData::PrePay prepayOf(const char* provider, const char* total, const char* payType = "转帐")
{
    PrePayBillData::PrePay p;
    p.partnerId = QString::fromUtf8(provider);
    p.total = QString::fromUtf8(total);
    p.payTypeName = QString::fromUtf8(payType);
    p.subjectId = QStringLiteral("1001");
    p.date = QDate(2026, 12, 10);
    p.des = QStringLiteral("订货预付");
    p.tabNm = QStringLiteral("王会计");
    p.receiveNm = QStringLiteral("李四");
    return p;
}

} // namespace

// Base rows are inserted through SetUp for each test, so the numbers and counts of one test do not
// depend on another.
class PrePayBillDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // Settings that saving and posting may consult are fixed here, so results do not hang on
        // the defaults.
        gSettings.OptAutoConfirmVoucher = QStringLiteral("未审核");
        gSettings.OptAllowBillAuto = true;
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("PayType", {{"PayTypeID", "01"}, {"PayType", "转帐"}});
        InsertRow("Subject", {{"SubjectID", "1001"}, {"Name", "现金科目"}});
    }

    // Hides the function of the same name in StockBook, hence the qualified call; taking UTF-8
    // literals keeps the tests short.
    int count(const char* sql, const SqlParams& params = {}) { return StockBook::count(QString::fromUtf8(sql), params); }

    MsgRecorder msgs;
};

TEST_F(PrePayBillDataDbTest, ChecksRefuseWithTheirMessages)
{
    // An empty provider and one that does not exist are refused alike. An empty amount and a zero
    // one share the code Amount but differ in message. A negative total passes, as -200 does.
    const struct {
        const char* provider;
        const char* total;
        Check check;
        const char* message;
    } cases[] = {
        {"", "100", Check::Partner, "供应商不能为空，请重新输入!"},
        {"P99", "100", Check::Partner, "供应商不能为空，请重新输入!"},
        {"P01", "", Check::Amount, "预付款金额不能为空，请重新输入!"},
        {"P01", "0.00", Check::Amount, "预付款金额不能等于零，请重新输入!"},
        {"P01", "-200", Check::Ok, ""},
    };
    for (const auto& c : cases) {
        // Without clearing, the valid last case would still see the message of the refusal before
        // it.
        msgs.clear();
        EXPECT_EQ(PrePayBillData::Validate(prepayOf(c.provider, c.total)), c.check) << c.provider << c.total;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.provider << c.total;
    }
}

TEST_F(PrePayBillDataDbTest, SaveDrawsTheNextNumberAndWritesThePrepaymentRow)
{
    // true saves a new row, false updates the existing one. The empty number is filled in by the
    // call, and the checks below rely on it.
    PrePayBillData::PrePay p = prepayOf("P01", "-200");
    ASSERT_EQ(PrePayBillData::Save(p, true), Check::Ok);
    ASSERT_FALSE(p.number.isEmpty());
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", p.number, "ISPrePay"), "1");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", p.number, "State"), "未入帐");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", p.number, "PayTypeID"), "01");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", p.number, "ReceiveNM"), "李四");
    EXPECT_EQ(Money::fromString(LookupFieldValue("Pay", "PayID", p.number, "Total")), m("-200"));
    // A prepayment is not set against bills when saved, so no line rows appear.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 0);

    // A kind of payment not found by its name is saved as "000".
    PrePayBillData::PrePay q = prepayOf("P01", "50", "支票");
    ASSERT_EQ(PrePayBillData::Save(q, true), Check::Ok);
    EXPECT_NE(q.number, p.number);
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", q.number, "PayTypeID"), "000");

    // An edit updates the row; a typed number that exists is refused.
    q.total = QStringLiteral("75");
    ASSERT_EQ(PrePayBillData::Save(q, false), Check::Ok);
    EXPECT_EQ(Money::fromString(LookupFieldValue("Pay", "PayID", q.number, "Total")), m("75"));
    // Reusing the number of the first row with the new flag must be refused, not turned into an
    // update; Pay keeps its two rows.
    PrePayBillData::PrePay dup = prepayOf("P01", "5");
    dup.number = p.number;
    EXPECT_EQ(PrePayBillData::Save(dup, true), Check::Number);
    EXPECT_EQ(msgs.last(), "此付款单号已经存在，请重新输入付款单号!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 2);

    PrePayBillData::PrePay back;
    ASSERT_TRUE(PrePayBillData::Load(p.number, back));
    EXPECT_EQ(back.payTypeName, "转帐");
    // Load formats the total with two decimals, so the typed "-200" returns as "-200.00".
    EXPECT_EQ(back.total, "-200.00");
    EXPECT_EQ(back.date, QDate(2026, 12, 10));
    EXPECT_EQ(back.state, "未入帐");
    EXPECT_FALSE(PrePayBillData::Load("NONE", back));
}

TEST_F(PrePayBillDataDbTest, PostingWritesTheVoucherOnlyWithTheOption)
{
    // Both settings run in one database. The voucher is looked up by "记" plus the number just
    // drawn, so the one from the first pass is not counted in the second.
    for (const bool option : {true, false}) {
        gSettings.OptAutoVoucher = option;
        PrePayBillData::PrePay p = prepayOf("P01", "300");
        ASSERT_EQ(PrePayBillData::Save(p, true), Check::Ok);
        ASSERT_TRUE(TUPayBill().PostBill(p.number, true));
        EXPECT_EQ(LookupFieldValue("Pay", "PayID", p.number, "State"), "已入帐");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?", {"记" + p.number}), option ? 1 : 0);
    }
}

TEST_F(PrePayBillDataDbTest, BuiltInLayoutPrintsTheBoundRowAndTheAmountInWords)
{
    PrePayBillData::PrePay p = prepayOf("P01", "1234.5");
    ASSERT_EQ(PrePayBillData::Save(p, true), Check::Ok);
    // The number is bound: a quote in it is only text.
    EXPECT_EQ(PrePayBillData::PrintStatement("x' OR '1'='1").params, QVariantList{"x' OR '1'='1"});
    // One prepayment is already saved. Were the text spliced into the statement, its OR would be
    // true for that row and return it; bound, it matches no number and gives 0 rows.
    RptDatasetPtr none = PrePayBillData::OpenPrintQuery("x' OR '1'='1");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rowCount(), 0);

    RptDatasetPtr rows = PrePayBillData::OpenPrintQuery(p.number);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 1);
    RptReport report(PrePayBillData::BuiltInTemplate());
    report.setDataset(PrePayBillData::PrintDataset, rows);
    // The amount in words is not a column of the dataset, so it is set on its memo before the
    // report is rendered.
    ASSERT_TRUE(report.setMemo("MEMOBigTotal", AmountToChinese("1234.50")));
    // Checks the text of the rendered PDF, so layout and data are tested together. The row stores
    // codes for provider and payment type, yet their names must be printed, and 1234.5 must appear
    // as 1234.50.
    const QString text = ReportPdfText(report);
    EXPECT_TRUE(text.contains("预付款单")) << text.toStdString();
    EXPECT_TRUE(text.contains(p.number)) << text.toStdString();
    EXPECT_TRUE(text.contains("1234.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("宏达鞋业")) << text.toStdString();
    EXPECT_TRUE(text.contains("转帐")) << text.toStdString();
    EXPECT_TRUE(text.contains(AmountToChinese("1234.50"))) << text.toStdString();
}
