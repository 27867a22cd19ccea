// The stock-in copy of a red stock-out is written and posted inside one unit,
// so its questions come from a pre-check over the stock-out's lines as the
// copy will carry them: all in the receiving warehouse, one group per goods.

#include "DbSession.h"
#include "DbTrans.h"
#include "RecordingPrompt.h"
#include "SqlError.h"
#include "StockBookFixture.h"
#include "UInBill.h"
#include "UOutBill.h"

#include <QDate>
#include <optional>

using namespace StockBook;

class UInBillCopyDbTest : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        goods("A1", {{"Model", "红"}});
        goods("B1", {{"Model", "红"}});
        // The customer's warehouse 02 holds what the copy takes back.
        stock("A1", "02", "4");
        stock("B1", "02", "10");
        InsertRow(QStringLiteral("MatOut"), {{"MatIOID", "R1"}, {"LocateID", "01"}, {"FillDate", QDate(2026, 3, 15)},
                                             {"State", "未审核"}, {"RedBill", "√"}});
        // A1 comes back into two warehouses of the sender: the copy holds it once, 5 at 02.
        const char* lines[][3] = {{"A1", "01", "-3"}, {"A1", "0101", "-2"}, {"B1", "01", "-1"}};
        for (const auto& l : lines)
            InsertRow(QStringLiteral("MatOutList"),
                      {{"MatIOID", "R1"}, {"MatID", l[0]}, {"LocateID", l[1]}, {"Model", "红"}, {"Qty", mv(l[2])},
                       {"Total", mv(l[2])}, {"Price", mv("1")}});
    }
    static QString stockAt(const char* matId, const char* locate)
    {
        return Money::fromString(SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND LocateID = ?"),
                                               {QString::fromLatin1(matId), QString::fromLatin1(locate)}))
            .toPlainString();
    }
    // Writes the copy and posts it with the consent in one unit.
    static bool writeAndPost(RecordingPrompt& p, const PostingConsent& consent)
    {
        DbTransaction unit;
        if (!TUOutBill(&p).CreateSupplyStockIn(QStringLiteral("R1"), QStringLiteral("02"), false) ||
            !TUInBill(&p).PostBill(QStringLiteral("INR1"), consent))
            return false;
        return unit.commit();
    }
};

TEST_F(UInBillCopyDbTest, TheCopysShortageIsAskedBeforeTheUnitAndHeldInsideIt)
{
    const QString shortA1 = QStringLiteral("货号:A1,规格:红 入库红单数为5,库存数为4");
    RecordingPrompt p;

    // Negative stock not allowed: refused, nothing asked.
    EXPECT_FALSE(TUInBill(&p).CheckBeforePostCopy("R1", "02"));
    EXPECT_TRUE(p.questions().isEmpty());
    EXPECT_EQ(p.last(), shortA1 + QStringLiteral(",库存不足入库红单不能入帐!"));

    // Allowed: one question outside any transaction; No gives no consent.
    gSettings.OptAllowNegativeStock = true;
    p.clear();
    p.answers = {IDNO};
    EXPECT_FALSE(TUInBill(&p).CheckBeforePostCopy("R1", "02"));
    ASSERT_EQ(p.questions().size(), 1);
    EXPECT_TRUE(p.questions().first().text.contains(shortA1));
    EXPECT_FALSE(p.questions().first().inTransaction);

    // A group short only inside the unit (B1 taken by another workstation
    // after the question) is refused there without a question.
    p.clear();
    std::optional<PostingConsent> consent = TUInBill(&p).CheckBeforePostCopy("R1", "02");
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->Kind(), QStringLiteral("入库单"));
    EXPECT_EQ(consent->BillNo(), QStringLiteral("INR1"));
    {
        auto other = TestDb::OpenSecondSession();
        ASSERT_TRUE(other);
        DbScope scope(other.get());
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 0 WHERE MatID = 'B1'"));
    }
    EXPECT_FALSE(writeAndPost(p, *consent));
    EXPECT_EQ(p.questions().size(), 1);
    EXPECT_TRUE(p.last().startsWith(QStringLiteral("货号:B1"))) << qPrintable(p.last());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatIN WHERE MatIOID = 'INR1'")), 0);

    // With the stock back, the yes given before posts the copy and asks nothing more.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 10 WHERE MatID = 'B1'"));
    p.clear();
    consent = TUInBill(&p).CheckBeforePostCopy("R1", "02");
    ASSERT_TRUE(consent);
    EXPECT_TRUE(writeAndPost(p, *consent));
    EXPECT_EQ(p.questions().size(), 1);
    EXPECT_EQ(stockAt("A1", "02"), QStringLiteral("-1"));
    EXPECT_EQ(stockAt("B1", "02"), QStringLiteral("9"));
    EXPECT_EQ(LookupFieldValue("MatIN", "MatIOID", "INR1", "State").trimmed(), QStringLiteral("已入帐"));
}

TEST_F(UInBillCopyDbTest, RefusalsOfTheCopysPreCheck)
{
    RecordingPrompt p;
    // Inside a transaction the pre-check is a programming error.
    {
        DbTransaction unit;
        EXPECT_THROW(TUInBill(&p).CheckBeforePostCopy("R1", "02"), SqlError);
    }
    // A closed month refuses the copy as it refuses any stock-in.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 10"));
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}});
    EXPECT_FALSE(TUInBill(&p).CheckBeforePostCopy("R1", "02"));
    EXPECT_TRUE(p.last().startsWith(QStringLiteral("本月已作月结")));
    // A bill without lines has nothing to copy.
    EXPECT_FALSE(TUInBill(&p).CheckBeforePostCopy("NONE", "02"));
}
