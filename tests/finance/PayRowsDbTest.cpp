/*
 * Checks the rules that sort payment and receipt rows: what kind a row is, which month it belongs
 * to, and whether that month is locked. The first tests are tables of values fed to plain
 * functions and need no database. The fixture tests then insert rows and ask the lock functions
 * and the SQL condition about them. Kinds are recognised by the remark or number text, so exact
 * blanks matter. A lock depends on the State of rows in that one month.
 */
#include "../bills/StockBookFixture.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "PayRows.h"
#include "SqlError.h"

#include <QDateTime>

TEST(PayRowsTest, KindsOfRowsByNumberRemarkAndFlag)
{
    // Names the function under test, so one table can hold cases for eight functions; the switch
    // below does the dispatch.
    enum Test { PayAdjust, RecAdjust, PayMatched, RecMatched, Companion, AutoWriteOff, FeeBill, Deposit };
    const struct {
        Test test;
        QVariant value;
        bool expected;
    } cases[] = {
        {PayAdjust, "调付0001", true},
        {PayAdjust, "Pay2612-0001", false},
        {PayAdjust, " 调付0001", false},           // the first two characters, untrimmed
        {RecAdjust, "调收0001", true},
        {RecAdjust, "调付0001", false},
        {PayMatched, "应付款对单调整", true},
        {PayMatched, "  应付款对单调整X", true},   // the trimmed text's first seven characters
        {PayMatched, "应付款对单", false},
        {PayMatched, "应收款对单调整", false},
        {PayMatched, QVariant(), false},
        {RecMatched, " 应收款对单调整 ", true},
        {RecMatched, "应付款对单调整", false},
        {Companion, "预付款冲帐", true},
        {Companion, "预付款冲帐 ", false},          // exact: a trailing blank is another text
        {Companion, " 预付款冲帐", false},
        {Companion, QVariant(), false},
        {AutoWriteOff, "预付款自动冲帐", true},
        {AutoWriteOff, "预付款冲帐", false},
        {FeeBill, "进货即付", true},
        {FeeBill, "进货即付。", false},
        {Deposit, "订金", true},
        {Deposit, "", false},
    };
    for (const auto& c : cases) {
        bool got = false;
        switch (c.test) {
        // The two number checks take text, the remark checks a QVariant, so a NULL remark from the
        // database can be passed and answers false.
        case PayAdjust: got = IsPayAdjustmentRecord(c.value.toString()); break;
        case RecAdjust: got = IsRecAdjustmentRecord(c.value.toString()); break;
        case PayMatched: got = IsPayBillMatchedAdjustment(c.value); break;
        case RecMatched: got = IsRecBillMatchedAdjustment(c.value); break;
        case Companion: got = IsCompanionRow(c.value); break;
        case AutoWriteOff: got = IsAutoWriteOff(c.value); break;
        case FeeBill: got = IsFeeBillPayment(c.value); break;
        case Deposit: got = IsDeposit(c.value); break;
        }
        // The first figure in a failure is the enum position, for example 4 for Companion.
        EXPECT_EQ(got, c.expected) << int(c.test) << " " << qPrintable(c.value.toString());
    }
}

// Text is compared trimmed and without regard to case, and a number other than 0 sets the flag, so
// -1 does too. NULL and empty text mean not set.
TEST(PayRowsTest, PrepaymentFlagIsSetUnlessZeroOrFalse)
{
    const struct {
        QVariant flag;
        bool set;
    } cases[] = {
        {"True", true}, {"1", true},   {1, true},      {true, true},      {" 1 ", true}, {-1, true},
        {"0", false},   {0, false},    {"False", false}, {"FALSE", false}, {false, false}, {" false ", false},
        {QVariant(), false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPayFlagSet(c.flag), c.set) << qPrintable(c.flag.toString());
}

TEST(PayRowsTest, MonthOfARowIsTheCalendarMonthOfItsDate)
{
    // No fixture prepares the settings here, so they are put to defaults first, and again at the
    // end so that the 26 does not reach later tests.
    SetDefaultGlobals();
    gSettings.OptBeginDay = 26; // an accounting month closing on the 26th changes nothing
    EXPECT_EQ(PayRowMonth(QDate(2026, 12, 31)), "202612");
    EXPECT_EQ(PayRowMonth(QVariant(QDate(2026, 12, 31))), "202612");
    EXPECT_EQ(PayRowMonth(QVariant(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)))), "202612");
    // Dates stored as text are read as well, with a time part or without leading zeros. Whatever
    // gives no date returns an empty month.
    EXPECT_EQ(PayRowMonth(QVariant("2026-12-31 23:59:59")), "202612");
    EXPECT_EQ(PayRowMonth(QVariant("2027-1-5")), "202701");
    EXPECT_EQ(PayRowMonth(QDate()), "");
    EXPECT_EQ(PayRowMonth(QVariant()), "");
    EXPECT_EQ(PayRowMonth(QVariant("not a date")), "");
    SetDefaultGlobals();
}

class PayRowsDbTest : public StockBookFixture {
protected:
    MsgRecorder msgs;
};

// The three tables differ in key and month column but follow the same rule: "月结成功" and "初始化" lock
// a month, while a failed, empty or NULL state does not.
TEST_F(PayRowsDbTest, MonthIsLockedByAClosedOrOpeningRowOfItsMonth)
{
    const struct {
        const char* table;
        const char* keyColumn;
        const char* monthColumn;
        // The three functions share this signature, so one loop can run them against their own
        // table.
        bool (*locked)(const QString&);
    } tables[] = {
        {"PayMonth", "ProviderID", "YearMonth", PayMonthLocked},
        {"RecMonth", "CustomerID", "YearMonth", RecMonthLocked},
        {"SubjectBegin", "TreeID", "BeginMonth", SubjectBeginLocked},
    };
    const struct {
        QVariant state;
        bool locks;
    } states[] = {
        {"月结成功", true}, {"初始化", true}, {"月结失败", false}, {"", false}, {QVariant(), false},
    };
    for (const auto& t : tables) {
        const QString table = QString::fromLatin1(t.table);
        EXPECT_FALSE(t.locked("202612")) << t.table << ": no row";
        for (const auto& s : states) {
            ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(table));
            // A row of the month in the state, and closed rows of the months around it.
            InsertRow(table, {{t.keyColumn, "K1"}, {t.monthColumn, "202612"}, {"State", s.state}});
            // Locked neighbours on both sides prove that the month is matched exactly; a
            // comparison by "up to" or "from" would lock 202612 in the open states too.
            InsertRow(table, {{t.keyColumn, "K1"}, {t.monthColumn, "202611"}, {"State", "月结成功"}});
            InsertRow(table, {{t.keyColumn, "K1"}, {t.monthColumn, "202701"}, {"State", "初始化"}});
            EXPECT_EQ(t.locked("202612"), s.locks) << t.table << " " << qPrintable(s.state.toString());
            EXPECT_TRUE(t.locked("202611")) << t.table;
            // No row exists for 202610, and the later closed months do not lock it.
            EXPECT_FALSE(t.locked("202610")) << t.table;
        }
        // One locking row among open ones is enough.
        InsertRow(table, {{t.keyColumn, "K2"}, {t.monthColumn, "202612"}, {"State", "初始化"}});
        EXPECT_TRUE(t.locked("202612")) << t.table;
    }
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(PayRowsDbTest, MonthLockReadsInsideTheCallersTransactionAndPassesFailuresOn)
{
    {
        // The transaction is never committed, so leaving the block rolls the row back. Inside, the
        // lock must already see it, which requires reading on the same connection.
        DbTransaction tx;
        InsertRow("PayMonth", {{"ProviderID", "P1"}, {"YearMonth", "202612"}, {"State", "月结成功"}});
        EXPECT_TRUE(PayMonthLocked("202612"));
    }
    EXPECT_FALSE(PayMonthLocked("202612")) << "rolled back with the caller's unit";

    ExecuteSQL("DROP TABLE RecMonth");
    RequireSession().invalidateCatalog();
    // The failure has to surface as an exception: an answer of false would mean an open month, and
    // a caller would go on to write into it.
    EXPECT_THROW(RecMonthLocked("202612"), SqlError);
    EXPECT_GE(msgs.count(), 1) << "shown before it passes on";
}

TEST_F(PayRowsDbTest, WriteOffRowsAreLeftOutAndARowWithoutRemarkCounts)
{
    // Each total is a different power of two, so the sum identifies the rows counted: 1 + 2 + 16 +
    // 32 = 51. The exact write-off remarks, 4 and 8, are missing; P5 with its trailing blank is
    // another text and counts.
    const struct {
        const char* payId;
        QVariant des;
        const char* total;
    } rows[] = {
        {"P1", QVariant(), "1"},       {"P2", "", "2"},         {"P3", "预付款冲帐", "4"},
        {"P4", "预付款自动冲帐", "8"}, {"P5", "预付款冲帐 ", "16"}, {"P6", "进货即付", "32"},
    };
    for (const auto& r : rows)
        InsertRow("Pay", {{"PayID", r.payId}, {"Des", r.des}, {"Total", StockBook::mv(r.total)}});
    const SqlCondition notWriteOff = NotPrepayWriteOffSql("Pay.Des");
    ASSERT_FALSE(notWriteOff.isEmpty());
    // P1 has a NULL remark. In SQL a plain "<>" against NULL is not true, so the condition must
    // let NULL through explicitly or the 1 would be lost.
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT SUM(Total) FROM Pay WHERE " + notWriteOff.sql, notWriteOff.params)),
              StockBook::m("51"));
    EXPECT_FALSE(NotPrepayWriteOffSql("Des").isEmpty());
    // The column name becomes part of the SQL text, so anything but a name with at most one
    // qualifier gives an empty condition. Callers must test isEmpty before using it.
    for (const char* bad : {"Des; DROP TABLE Pay", "a.b.c", "", "Des)"})
        EXPECT_TRUE(NotPrepayWriteOffSql(bad).isEmpty()) << bad;
}
