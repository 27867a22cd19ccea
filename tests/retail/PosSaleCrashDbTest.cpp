// Killed at random points while saving and posting POS sales, the database
// holds each sale whole (pay rows, its voucher spent, the card debited with
// its ledger row, its line) or not at all, unposted or posted with the stock
// lowered; the card's balance is its opening balance less its ledger debits.
// The split that follows each sale is there posted or not at all.

#include "CrashHarness.h"
#include "OutBillPosFixture.h"

class PosSaleCrashDbTest : public OutBillPosFixture {};

TEST_F(PosSaleCrashDbTest, KilledSalesAreWholeOrAbsent)
{
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 100000}, {"Size1", 100000}});
    ExecuteSQL("UPDATE Customer SET VipTotal = 100000 WHERE CustomerID = 'V01'");
    for (int i = 0; i < 2000; ++i)
        InsertRow("CashPaper", {{"CashPaperID", QStringLiteral("Q%1").arg(i, 5, 10, QLatin1Char('0'))}, {"TOtal", 5},
                                {"begindate", "2000-01-01"}, {"enddate", "2999-12-31"}});
    // M9 is assembled from one M1.
    BillLineFixture::Goods(QStringLiteral("M9"), QStringLiteral("Z9"), {{"Model", "红"}, {"CostPrice", 40}});
    InsertRow("Bom", {{"KeyID", "B9"}, {"Parent", "0"}, {"MatID", "M9"}});
    InsertRow("Bom", {{"KeyID", "B91"}, {"Parent", "B9"}, {"MatID", "M1"}, {"UseQty", 1}});
    InsertRow("Stock", {{"MatID", "M9"}, {"LocateID", "101"}, {"Qty", 100000}, {"Size1", 100000}});
    auto count = [](const char* sql) { return SQLFirstValue(QString::fromLatin1(sql)).toInt(); };
    auto money = [](const char* sql) { return Money::fromString(SQLFirstValue(QString::fromLatin1(sql))); };
    int sales = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("PosSaleCrashHelper")), {}, [&](int kill) {
        SCOPED_TRACE(kill);
        const int n = count("SELECT COUNT(*) FROM MatOut");
        const int posted = SQLFirstValue("SELECT COUNT(*) FROM MatOut WHERE State = ?", {QStringLiteral("已入帐")}).toInt();
        const int open = SQLFirstValue("SELECT COUNT(*) FROM MatOut WHERE State = ?", {QStringLiteral("未审核")}).toInt();
        EXPECT_EQ(posted + open, n);
        EXPECT_LE(open, 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatOutList"), n);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MatOutPayType"), 3 * n);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VipFull"), n);
        EXPECT_EQ(count("SELECT COUNT(*) FROM CashPaper WHERE IsUsed = 1 AND MatIoID IN (SELECT MatIOID FROM MatOut)"), n);
        EXPECT_EQ(count("SELECT COUNT(*) FROM CashPaper WHERE IsUsed = 1"), n);
        const Money debits = money("SELECT COALESCE(SUM(Total), 0) FROM VipFull");
        EXPECT_EQ(debits, Money::fromInt(2 * n));
        EXPECT_EQ(money("SELECT VipTotal FROM Customer WHERE CustomerID = 'V01'"), Money::fromInt(100000) - debits);
        const int splits = count("SELECT COUNT(*) FROM POS_MatMove");
        EXPECT_EQ(count("SELECT COUNT(*) FROM POS_MatMoveList"), splits);
        EXPECT_EQ(money("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M9'"), Money::fromInt(100000 - splits));
        EXPECT_EQ(money("SELECT SUM(Qty) FROM Stock WHERE MatID = 'M1'"), Money::fromInt(100000 - posted + splits));
        sales = n;
    });
    EXPECT_GT(sales, 0) << "no sale was ever saved";
}
