// Two tills settle one advance receipt at the same instant, released
// together: one sale is saved and posted, the other till is told the
// receipt is used and keeps nothing (no bill, no card debit), every round.
// A till's sale and the data clearing released together leave nothing: the
// sale is cleared with the rest, or finds its receipt gone.

#include "AdvanceSale.h"
#include "OutBillPosFixture.h"
#include "RaceWorkstations.h"
#include "TableChecksum.h"

namespace {

constexpr int kRounds = 20;
const QStringList kTables{"MatOut", "MatOutList", "MatOutPayType", "MatoutListSize", "VipFull", "Customer", "Stock"};

} // namespace

class PosSaleRaceDbTest : public OutBillPosFixture {
protected:
    void SetUp() override
    {
        OutBillPosFixture::SetUp();
        if (IsSkipped())
            return;
        seed();
    }
    static void seed()
    {
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 50}, {"Size1", 50}});
        ExecuteSQL("UPDATE Customer SET VipTotal = 100, VipNumber = 'K100' WHERE CustomerID = 'V01'");
        InsertRow("Receive", {{"ReceiveID", "R1"}, {"CustomerID", "V01"}, {"IsPreReceive", 1}, {"Total", 30},
                              {"State", "已入帐"}});
    }
    static bool sale(const char* advance)
    {
        PosSale s = AdvanceSale();
        QString number;
        return PosBillDOSData::SaveBill(s, AdvanceSaleHeader(QString::fromLatin1(advance)), AdvanceSalePayment(),
                                        number, nullptr, true);
    }
    // The tables under one number for the sale: two tills saving at the same
    // instant each draw a number, and the one refused leaves its own unused.
    static QStringList picture()
    {
        for (const char* table : {"MatOut", "MatOutList", "MatOutPayType", "MatoutListSize"})
            ExecuteSQL(QStringLiteral("UPDATE %1 SET MatIOID = 'SALE'").arg(QString::fromLatin1(table)));
        return TableChecksums(kTables);
    }
    // The sale taken back: stock, card and bill as before it.
    void undoSale()
    {
        // Posting also stamps the row's pack count, model and dates: lay it again whole.
        ExecuteSQL("DELETE FROM Stock");
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 50}, {"Size1", 50}});
        ExecuteSQL("UPDATE Customer SET VipTotal = 100 WHERE CustomerID = 'V01'");
        for (const char* table : {"VipFull", "MatOutPayType", "MatoutListSize", "MatOutList", "MatOut"})
            ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
};

TEST_F(PosSaleRaceDbTest, OneAdvanceReceiptSettlesOneSale)
{
    MsgRecorder msgs;
    const QStringList start = TableChecksums(kTables);
    ASSERT_TRUE(sale("R1")) << qPrintable(msgs.last());
    ASSERT_EQ(LookupFieldValue("MatOut", "MatIOID", "A101-2612130001", "State"), "已入帐");
    const QStringList oneSale = picture();
    // The next till finds it used, and keeps nothing of its sale.
    EXPECT_FALSE(sale("R1"));
    EXPECT_EQ(msgs.last(), "预收单号已被使用,请重选!");
    EXPECT_EQ(picture(), oneSale);
    undoSale();
    ASSERT_EQ(TableChecksums(kTables), start);

    RaceWorkstation a(QStringLiteral("PosSaleRaceHelper")), b(QStringLiteral("PosSaleRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    int broken = 0;
    for (int round = 1; round <= kRounds; ++round) {
        RaceOutcome first, second;
        RaceOnce(a, "sale R1", b, "sale R1", first, second);
        const RaceOutcome& loser = first.done() ? second : first;
        const bool ok = first.done() != second.done() && (first.done() ? first : second).messages.isEmpty() &&
                        loser.messages == QStringList{"预收单号已被使用,请重选!"} &&
                        picture() == oneSale;
        if (!ok) {
            ++broken;
            ADD_FAILURE() << "round " << round << ": " << first.result << " " << qPrintable(first.messages.join('/'))
                          << " | " << second.result << " " << qPrintable(second.messages.join('/'));
        }
        undoSale();
    }
    EXPECT_EQ(broken, 0);
}

TEST_F(PosSaleRaceDbTest, AClearingAndASaleAtOnceLeaveNoBusinessRow)
{
    MsgRecorder quiet;
    const QStringList cleared{"MatOut", "MatOutList", "MatOutPayType", "MatoutListSize", "VipFull", "Stock", "Receive", "MatCard"};
    RaceWorkstation a(QStringLiteral("PosSaleRaceHelper")), b(QStringLiteral("PosSaleRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    EXPECT_EQ(RaceClearing(a, b, "sale R1", cleared, kRounds, [] { seed(); }), 0);
}

TEST_F(PosSaleRaceDbTest, ARefusedSaleWhoseBoxStandsHoldsNoOtherTill)
{
    // Till A sells 60 A1 against a stock of 50; while its refusal stands, till
    // B sells one A1 from the same stock row.
    RaceWorkstation a(QStringLiteral("PosSaleRaceHelper")), b(QStringLiteral("PosSaleRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    for (int round = 1; round <= 5; ++round) {
        const StandingBoxOutcome o = RaceWhileBoxStands(a, "short 60", b, "sale R1");
        EXPECT_TRUE(o.box.contains("库存不足出货单不能入帐!")) << "round " << round << ": " << qPrintable(o.box);
        EXPECT_TRUE(o.secondInTime) << "round " << round << ": the other till waited on the box";
        EXPECT_TRUE(o.second.done()) << "round " << round << ": " << qPrintable(o.second.messages.join('/'));
        EXPECT_EQ(o.first.result, 5) << "round " << round;
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut").toInt(), o.second.done() ? 1 : 0);
        undoSale();
    }
}

TEST_F(PosSaleRaceDbTest, AShortageQuestionThatStandsHoldsNoOtherTill)
{
    // Negative stock allowed: till A's question about its 60 A1 stands with
    // no unit open, so till B's sale from the same stock row goes through;
    // A's yes then saves and posts its sale.
    RaceWorkstation a(QStringLiteral("PosSaleRaceHelper")), b(QStringLiteral("PosSaleRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    for (int round = 1; round <= 5; ++round) {
        const StandingBoxOutcome o = RaceWhileBoxStands(a, "ask 60", b, "sale R1");
        EXPECT_TRUE(o.box.contains("是否负库存入帐")) << "round " << round << ": " << qPrintable(o.box);
        EXPECT_TRUE(o.secondInTime) << "round " << round << ": the other till waited on the question";
        EXPECT_TRUE(o.second.done()) << "round " << round << ": " << qPrintable(o.second.messages.join('/'));
        EXPECT_TRUE(o.first.done()) << "round " << round << ": " << qPrintable(o.first.messages.join('/'));
        EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatOut WHERE State = '已入帐'").toInt(), 2) << "round " << round;
        EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M1'")),
                  Money::fromInt(50 - 60 - 1))
            << "round " << round;
        undoSale();
    }
}
