#include "MsgRecorder.h"
#include "PayWriteOff.h"

#include <gtest/gtest.h>

namespace {

// Bills "B1", "B2", ... with the given rests, then two blank lines.
PayWriteOff payWriteOffOf(const QStringList& rests, const QString& paid, const QString& prepay = QString())
{
    PayWriteOff w;
    for (int i = 0; i < rests.size(); ++i)
        w.lines << PayWriteOffLine{QStringLiteral("B%1").arg(i + 1), rests[i], QString(), QString()};
    w.lines << PayWriteOffLine{} << PayWriteOffLine{};
    w.paid = paid;
    w.prepay = prepay;
    return w;
}

// "tick amount" of each bill line, "-" for an empty tick.
QStringList payWriteOffState(const PayWriteOff& w)
{
    QStringList out;
    for (int i = 0; i < w.BillCount(); ++i)
        out << (w.lines[i].tick.isEmpty() ? QStringLiteral("-") : w.lines[i].tick) + QLatin1Char(' ')
                   + w.lines[i].amount;
    return out;
}

} // namespace

TEST(PayWriteOffTest, AutomaticWriteOffTakesReturnsFirstThenRestsInOrder)
{
    const struct {
        const char* paid;
        const char* prepay;
        QStringList rests;
        QStringList expected;
        const char* total;
    } cases[] = {
        {"100", "", {"60.00", "70.00"}, {"√ 60.00", "√ 40.00"}, "100.00"},
        {"0", "50", {"-20.00", "80.00"}, {"√ -20.00", "√ 70.00"}, "50.00"},
        {"100", "0.00", {"80.00"}, {"√ 80.00"}, "80.00"},
        // A rest equal to the pool is taken whole; later rests are not written off.
        {"60", "", {"60.00", "70.00", "5.00"}, {"√ 60.00", "- ", "- "}, "60.00"},
        // Rests of 0 are left alone; a blank amount counts as 0.
        {"", "30", {"0.00", "50.00"}, {"- ", "√ 30.00"}, "30.00"},
        // A return after the bills still goes first.
        {"10", "", {"40.00", "-30.00"}, {"√ 40.00", "√ -30.00"}, "10.00"},
        // Four decimals are kept in the arithmetic, two shown.
        {"10.005", "", {"20.00"}, {"√ 10.01"}, "10.01"},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        PayWriteOff w = payWriteOffOf(c.rests, c.paid, c.prepay);
        EXPECT_TRUE(w.AutoWriteOff()) << c.paid;
        EXPECT_EQ(payWriteOffState(w), c.expected) << c.paid << " " << c.prepay;
        EXPECT_EQ(w.total, c.total) << c.paid << " " << c.prepay;
        EXPECT_EQ(msgs.count(), 0);
        // Lines after the first blank number are not bills.
        EXPECT_TRUE(w.lines.last().tick.isEmpty());
    }
}

TEST(PayWriteOffTest, NegativeAmountIsToldAndTicksNothing)
{
    MsgRecorder msgs;
    PayWriteOff w = payWriteOffOf({"60.00", "70.00"}, "-10", "50");
    w.lines[0].tick = PayWriteOff::Tick;
    w.lines[0].amount = "60.00";
    EXPECT_FALSE(w.AutoWriteOff());
    EXPECT_EQ(msgs.last(), "付款金额为负数时，请手工在需要冲帐的单据上打勾!");
    EXPECT_EQ(payWriteOffState(w), QStringList({"- ", "- "}));
    EXPECT_EQ(w.total, "0.00");
}

TEST(PayWriteOffTest, ManualTickingTakesWhatThePoolLeaves)
{
    MsgRecorder msgs;
    PayWriteOff w = payWriteOffOf({"60.00", "70.00", "30.00"}, "100");
    w.ToggleTick(0);
    EXPECT_EQ(payWriteOffState(w), QStringList({"√ 60.00", "- ", "- "}));
    w.ToggleTick(1);
    w.ToggleTick(2);
    EXPECT_EQ(payWriteOffState(w), QStringList({"√ 60.00", "√ 40.00", "√ 0.00"}));
    EXPECT_EQ(w.total, "100.00");
    // Recomputing a ticked line (a click on its tick) keeps its amount.
    w.RecomputeLine(0);
    w.RecomputeLine(1);
    EXPECT_EQ(payWriteOffState(w), QStringList({"√ 60.00", "√ 40.00", "√ 0.00"}));
    // Unticking empties the line and the total follows.
    w.ToggleTick(1);
    EXPECT_EQ(payWriteOffState(w), QStringList({"√ 60.00", "- ", "√ 0.00"}));
    EXPECT_EQ(w.total, "60.00");
    EXPECT_EQ(msgs.count(), 0);

    const struct {
        const char* paid;
        const char* prepay;
        const char* rest;
        const char* amount;
        const char* adjustment; // without the negative-pool case
    } cases[] = {
        {"100", "", "80.00", "80.00", "80.00"},   // covered: the whole rest
        {"50", "20", "80.00", "70.00", "70.00"},  // what the pool holds
        {"", "", "80.00", "80.00", "80.00"},      // no pool: the whole rest
        {"-30", "", "80.00", "-30.00", "-30.00"}, // a negative pool: itself
        {"-30", "", "-50.00", "-30.00", "-50.00"}, // the return is larger than the pool
        {"-60", "", "-50.00", "-60.00", "-60.00"}, // the pool, even beyond the rest
    };
    for (const auto& c : cases)
        for (const bool limits : {true, false}) {
            PayWriteOff one = payWriteOffOf({c.rest}, c.paid, c.prepay);
            one.negativePoolLimits = limits;
            one.ToggleTick(0);
            const char* expected = limits ? c.amount : c.adjustment;
            EXPECT_EQ(one.lines[0].amount, expected) << c.paid << " " << c.prepay << " " << c.rest << " " << limits;
            EXPECT_EQ(one.total, expected);
        }
}

TEST(PayWriteOffTest, ClearingEmptiesEveryTickAndAmount)
{
    PayWriteOff w = payWriteOffOf({"60.00", "70.00"}, "100");
    ASSERT_TRUE(w.AutoWriteOff());
    w.ClearWriteOff();
    EXPECT_EQ(payWriteOffState(w), QStringList({"- ", "- "}));
    EXPECT_EQ(w.total, "0.00");
}

TEST(PayWriteOffTest, TypedAmountsAreBoundByTheRestAndTickTheirLine)
{
    const struct {
        const char* rest;
        const char* typed;
        bool taken;
        const char* tick;
        const char* total;
    } cases[] = {
        {"80.00", "90.00", false, "", "7.00"}, // told; the total stays
        {"80.00", "80", true, "√", "87.00"},
        {"80.00", "30.5", true, "√", "37.50"},
        {"-20.00", "-25", false, "", "7.00"},
        {"-20.00", "-5", true, "√", "2.00"},
        {"80.00", "-80", true, "√", "-73.00"},
        {"80.00", "0", true, "", "7.00"}, // no amount: not ticked
        {"80.00", "", true, "", "7.00"},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        PayWriteOff w = payWriteOffOf({c.rest, "7.00"}, "100");
        w.lines[1].tick = PayWriteOff::Tick;
        w.lines[1].amount = "7.00";
        w.total = "7.00";
        w.lines[0].amount = c.typed;
        EXPECT_EQ(w.TakeTypedAmount(0), c.taken) << c.rest << " " << c.typed;
        EXPECT_EQ(w.lines[0].tick, c.tick) << c.rest << " " << c.typed;
        EXPECT_EQ(w.total, c.total) << c.rest << " " << c.typed;
        EXPECT_EQ(msgs.last(), c.taken ? "" : "冲帐金额不能大于本进货单的未付款金额，请重输!");
    }
}

TEST(PayWriteOffTest, UsablePrepaymentIsBoundByTheBalance)
{
    const struct {
        const char* typed;
        const char* limit;
        bool within;
        const char* after;
    } cases[] = {
        {"80", "50", false, "50.00"},
        {"50.00", "50", true, "50.00"},
        {"20", "50", true, "20"},
        {"50.00", "0", false, "0.00"},
        {"-30.00", "0", true, "-30.00"}, // a loaded bill's own excess
        {"", "-10", false, "-10.00"},
    };
    for (const auto& c : cases) {
        MsgRecorder msgs;
        QString usable = c.typed;
        EXPECT_EQ(PayWriteOff::PrepayWithinLimit(usable, Money::fromString(c.limit)), c.within) << c.typed;
        EXPECT_EQ(usable, c.after) << c.typed;
        EXPECT_EQ(msgs.last(), c.within ? "" : "预付款核销不能大于预付款余额!");
    }
}
