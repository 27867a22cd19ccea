/*
 * Tests the adjustments of payables and receivables against a real database: their checks,
 * numbering, saving and loading. Each test fills an Adjustment through adjustmentOf and passes it
 * to Validate or Save with the side it belongs to. Save writes a header row and one line, Pay with
 * PayList or Receive with ReceiveList, and puts the number it took back into the Adjustment. A
 * later save as an edit relies on that number, so the same object has to be passed on. Refusals
 * are read from the returned Check and from the message caught by the recorder.
 */
#include "../bills/StockBookFixture.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Dialect.h"
#include "MsgRecorder.h"
#include "PayAdjustData.h"
#include "SqlError.h"

using namespace StockBook;
using PayAdjustData::Check;
using PayAdjustData::Side;

namespace {

// Makes every insert into the table fail, on either engine.
void refuseInsertsInto(const QString& table)
{
    // SQLite takes the refusing statement inside the trigger itself. PostgreSQL needs a trigger
    // function, which must exist before the trigger that names it.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseIns%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(table));
    } else {
        ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_ins_%1() RETURNS trigger AS $$ BEGIN "
                                  "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")
                       .arg(table.toLower()));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseIns%1 BEFORE INSERT ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_ins_%2()")
                       .arg(table, table.toLower()));
    }
}

void dropInsertRefusal(const QString& table)
{
    // A trigger name belongs to its table in PostgreSQL, so DROP TRIGGER needs the ON part there;
    // SQLite does not accept it.
    ExecuteSQL(QStringLiteral("DROP TRIGGER RefuseIns%1").arg(table)
               + (RequireSession().dialect().type() == DbType::SQLite ? QString() : QStringLiteral(" ON ") + table));
}

// Gives an adjustment that passes the checks when partner and total do. The number stays empty,
// which makes Save choose the next serial.
PayAdjustData::Adjustment adjustmentOf(const char* partner, const char* total, const char* subject = "510201")
{
    PayAdjustData::Adjustment a;
    a.partnerId = QString::fromUtf8(partner);
    a.total = QString::fromUtf8(total);
    a.subjectId = QString::fromUtf8(subject);
    a.date = QDate(2026, 12, 10);
    a.des = QStringLiteral("应付款调整");
    a.tabNm = QStringLiteral("王会计");
    return a;
}

} // namespace

class PayAdjustDataDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        InsertRow("Provider", {{"ProviderID", "P01"}, {"Name", "宏达鞋业"}});
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "东方商场"}});
        // 5102 has a child, 510201, and so may not be booked on; 510201 is the last level. The
        // subject 9 has no child, yet it is refused as well, with a different message.
        InsertRow("Subject", {{"SubjectID", "5102"}, {"Name", "管理费用"}});
        InsertRow("Subject", {{"SubjectID", "510201"}, {"Name", "办公费"}});
        InsertRow("Subject", {{"SubjectID", "9"}, {"Name", "资"}});
    }

    // The member hides the fixture's function of the same name, so the call must be qualified. It
    // lets the tests pass plain literals.
    int count(const char* sql, const SqlParams& params = {}) { return StockBook::count(QString::fromUtf8(sql), params); }

    MsgRecorder msgs;
};

TEST_F(PayAdjustDataDbTest, ChecksRefuseInOrderWithTheirMessages)
{
    // Each refused row spoils one field and leaves the others valid, so the returned check can
    // come from that field alone. An unknown partner counts as an empty one, and 0.00 is zero just
    // like 0. A negative amount is allowed, as the row with partner 000 shows.
    const struct {
        const char* partner;
        const char* total;
        const char* subject;
        Check check;
        const char* message;
    } cases[] = {
        {"P99", "100", "510201", Check::Partner, "供应商不能为空，请重新输入!"},
        {"", "100", "510201", Check::Partner, "供应商不能为空，请重新输入!"},
        {"P01", "", "510201", Check::Amount, "调整金额不能为空，请重新输入!"},
        {"P01", "0", "510201", Check::Amount, "调整金额不能为零，请重新输入!"},
        {"P01", "0.00", "510201", Check::Amount, "调整金额不能为零，请重新输入!"},
        {"P01", "100", "", Check::Subject, "调整应付帐款对应的会计科目不能为空!"},
        {"P01", "100", "9", Check::Subject, "你必须选择最末一级子科目!"},
        {"P01", "100", "5102", Check::Subject, "管理费用存在子级科目，请选择最末一级科目!"},
        {"000", "-100", "510201", Check::Ok, ""},
        {"P01", "100", "510201", Check::Ok, ""},
    };
    for (const auto& c : cases) {
        // Clearing first ties last() to this case; for an accepted row it must then be empty.
        msgs.clear();
        EXPECT_EQ(PayAdjustData::Validate(Side::Payables, adjustmentOf(c.partner, c.total, c.subject)), c.check)
            << c.partner << c.total << c.subject;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.partner << c.total << c.subject;
    }
    // Validate writes nothing, not even for the two accepted rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0);
}

TEST_F(PayAdjustDataDbTest, SavingTwiceKeepsOneRowAndOneLine)
{
    PayAdjustData::Adjustment a = adjustmentOf("P01", "100");
    a.addDes = QStringLiteral("对帐差额");
    ASSERT_EQ(PayAdjustData::Save(Side::Payables, a, true), Check::Ok);
    // Save has put the chosen number into the object. The edit further down depends on it to find
    // its row.
    EXPECT_EQ(a.number, "调付0001");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "PayTypeID"), "000");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "State"), "未入帐");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "PrePay"), "0");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "ISPrePay"), "0");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "Operator"), "tester");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "SubjectIDOther"), "510201");
    EXPECT_EQ(LookupFieldValue("Pay", "PayID", "调付0001", "AddDes"), "对帐差额");
    // The line refers to the adjustment's own number instead of a stock-in bill, and its InTotal
    // is 0 because no goods stand behind it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList WHERE PayID = ? AND MatIOID = ? AND InTotal = 0 AND Total = 100",
                    {"调付0001", "调付0001"}),
              1);

    // The second save (an edit of the amount alone) replaces the one line.
    a.total = QStringLiteral("-250.5");
    // False marks an edit of an existing number. With true the same call would be refused, since
    // 调付0001 is already taken.
    ASSERT_EQ(PayAdjustData::Save(Side::Payables, a, false), Check::Ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 1);
    // Compared as Money, because the engines may return the same amount with a different number of
    // decimals.
    EXPECT_EQ(Money::fromString(LookupFieldValue("PayList", "PayID", "调付0001", "Total")), m("-250.5"));
    EXPECT_EQ(Money::fromString(LookupFieldValue("Pay", "PayID", "调付0001", "Total")), m("-250.5"));

    PayAdjustData::Adjustment back;
    ASSERT_TRUE(PayAdjustData::Load(Side::Payables, "调付0001", back));
    // Load formats the amount to two places, so the typed -250.5 comes back as -250.50.
    EXPECT_EQ(back.total, "-250.50");
    EXPECT_EQ(back.date, QDate(2026, 12, 10));
    EXPECT_EQ(back.state, "未入帐");
    EXPECT_EQ(back.partnerId, "P01");
    EXPECT_FALSE(PayAdjustData::Load(Side::Payables, "调付0002", back));

    // A next one takes the next serial.
    PayAdjustData::Adjustment b = adjustmentOf("P01", "5");
    ASSERT_EQ(PayAdjustData::Save(Side::Payables, b, true), Check::Ok);
    EXPECT_EQ(b.number, "调付0002");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(PayAdjustDataDbTest, TypedNumbersMustCarryThePrefixAndBeFree)
{
    PayAdjustData::Adjustment a = adjustmentOf("P01", "100");
    ASSERT_EQ(PayAdjustData::Save(Side::Payables, a, true), Check::Ok);
    // The first number has the right prefix but is in use; the other two lack the full prefix 调付.
    // 付0001 shows that its second character alone is not enough.
    const struct {
        const char* number;
        const char* message;
    } cases[] = {
        {"调付0001", "此付款单号已经存在，请重新输入付款单号!"},
        {"付0001", "调整单号必须以调付开头!"},
        {"X1", "调整单号必须以调付开头!"},
    };
    for (const auto& c : cases) {
        PayAdjustData::Adjustment t = adjustmentOf("P01", "7");
        t.number = QString::fromUtf8(c.number);
        msgs.clear();
        EXPECT_EQ(PayAdjustData::Save(Side::Payables, t, true), Check::Number) << c.number;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.number;
    }
    // Still the one row saved at the start: a refused number leaves neither a header nor a line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 1);

    PayAdjustData::Adjustment typed = adjustmentOf("P01", "7");
    typed.number = QStringLiteral("调付0100");
    ASSERT_EQ(PayAdjustData::Save(Side::Payables, typed, true), Check::Ok);
    // A free number with the right prefix is kept as typed, even though it skips the serials from
    // 0002 to 0099.
    EXPECT_EQ(typed.number, "调付0100");
}

TEST_F(PayAdjustDataDbTest, FailedLineInsertLeavesNothingAndUsesNoNumber)
{
    // Only the line's table refuses, so a header written in the same save has to be undone with
    // it.
    refuseInsertsInto("PayList");
    PayAdjustData::Adjustment a = adjustmentOf("P01", "100");
    EXPECT_THROW(PayAdjustData::Save(Side::Payables, a, true), SqlError);
    // The exception must leave no transaction open, or the next save would run inside the failed
    // one.
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayList"), 0);
    // The number is handed back after success alone. An object that kept it after a failure would
    // be taken for one with a typed number on the next try.
    EXPECT_TRUE(a.number.isEmpty());

    dropInsertRefusal("PayList");
    msgs.clear();
    ASSERT_EQ(PayAdjustData::Save(Side::Payables, a, true), Check::Ok);
    // The failed attempt used up no serial, so the retry still gets the first one.
    EXPECT_EQ(a.number, "调付0001");
}

TEST_F(PayAdjustDataDbTest, ReceivablesTwinWritesReceiveAndOneLine)
{
    PayAdjustData::Adjustment empty = adjustmentOf("", "100");
    EXPECT_EQ(PayAdjustData::Validate(Side::Receivables, empty), Check::Partner);
    EXPECT_EQ(msgs.last(), "客户不能为空，请重新输入!");
    PayAdjustData::Adjustment noSubject = adjustmentOf("C01", "100", "");
    EXPECT_EQ(PayAdjustData::Validate(Side::Receivables, noSubject), Check::Subject);
    EXPECT_EQ(msgs.last(), "调整应收帐款对应的会计科目不能为空!");

    PayAdjustData::Adjustment a = adjustmentOf("C01", "80");
    ASSERT_EQ(PayAdjustData::Save(Side::Receivables, a, true), Check::Ok);
    EXPECT_EQ(a.number, "调收0001");
    EXPECT_EQ(LookupFieldValue("Receive", "ReceiveID", "调收0001", "CustomerID"), "C01");
    EXPECT_EQ(LookupFieldValue("Receive", "ReceiveID", "调收0001", "IsPreReceive"), "0");
    EXPECT_EQ(LookupFieldValue("Receive", "ReceiveID", "调收0001", "State"), "未入帐");
    // Saving again without a change must replace the line and not add a second; the counts below
    // would show it.
    ASSERT_EQ(PayAdjustData::Save(Side::Receivables, a, false), Check::Ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReceiveList WHERE ReceiveID = ? AND MatIOID = ? AND OutTotal = 0 AND Total = 80",
                    {"调收0001", "调收0001"}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReceiveList"), 1);
    // The two sides share their code but not their tables: a receivables adjustment leaves Pay
    // untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pay"), 0);

    PayAdjustData::Adjustment typed = adjustmentOf("C01", "80");
    // The payables prefix, valid on the other side, is refused here: each side accepts its own
    // prefix.
    typed.number = QStringLiteral("调付0009");
    EXPECT_EQ(PayAdjustData::Save(Side::Receivables, typed, true), Check::Number);
    EXPECT_EQ(msgs.last(), "调整单号必须以调收开头!");
}
