// Posting a stock-out bill as one unit with the stock-in copy of a customer
// who receives by stock-in: the questions come before the unit, and the unit
// keeps all of it or nothing.

#include "OutBillFixture.h"

#include "DbSession.h"
#include "OutBillData.h"
#include "RecordingPrompt.h"

#include <functional>

class OutBillDataPostingDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        if (IsSkipped())
            return;
        ExecuteSQL("UPDATE Customer SET ISAutoInBill = '√' WHERE CustomerID = 'C01'");
        ExecuteSQL("INSERT INTO Stock (MatID, LocateID, Qty) VALUES ('M1', '101', 5), ('M1', '102', 5), "
                   "('M2', '101', 10)");
    }
    // A bill of C01 at 101 for the customer's warehouse 102 with lines (goods, quantity as stored).
    static void billOf(const QString& number, bool red, const QList<QPair<const char*, int>>& lines)
    {
        bill(number, {{"NextLocateID", "102"}, {"RedBill", red ? "√" : ""}});
        for (const auto& [matId, qty] : lines)
            line(number, QString::fromLatin1(matId), {{"Qty", qty}, {"Size1", qty}, {"Total", qty * 10}, {"Price", 10}});
    }
    static QString stockAt(const char* matId, const char* locate)
    {
        return Money::fromString(SQLFirstValue("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND LocateID = ?",
                                               {QString::fromLatin1(matId), QString::fromLatin1(locate)}))
            .toPlainString();
    }
    // The stock of M1 and M2 at 101 and M1 at 102, the bill's state and its copy's ("-" when none).
    static QStringList picture(const QString& number)
    {
        const QString in = OutBillData::StockInCopyNo(number);
        return {stockAt("M1", "101"), stockAt("M2", "101"), stockAt("M1", "102"), OutBillData::StoredState(number),
                KeyValueExists("MatIN", "MatIOID", in)
                    ? LookupFieldValue("MatIN", "MatIOID", in, "State").trimmed()
                    : QStringLiteral("-")};
    }
};

namespace {

// Answers as RecordingPrompt does and runs a step of its own at each question.
class ActingPrompt : public RecordingPrompt {
public:
    std::function<void()> onAsk;
    int ask(const QString& text) override
    {
        const int answer = RecordingPrompt::ask(text);
        if (onAsk)
            onAsk();
        return answer;
    }
};

} // namespace

TEST_F(OutBillDataPostingDbTest, TheCopyWaitsForANormalBillAndIsPostedForARedOne)
{
    RecordingPrompt p;
    billOf("P1", false, {{"M1", 2}});
    ASSERT_TRUE(OutBillData::PostBill("P1", &p)) << qPrintable(p.last());
    EXPECT_EQ(picture("P1"), (QStringList{"3", "10", "5", "已入帐", ""}));
    EXPECT_EQ(SQLFirstValue("SELECT LocateID FROM MatINList WHERE MatIOID = 'INP1'"), "102");

    billOf("P2", true, {{"M1", -2}});
    ASSERT_TRUE(OutBillData::PostBill("P2", &p)) << qPrintable(p.last());
    EXPECT_EQ(picture("P2"), (QStringList{"5", "10", "3", "已入帐", "已入帐"}));

    // A customer who receives otherwise gets no copy.
    ExecuteSQL("UPDATE Customer SET ISAutoInBill = '' WHERE CustomerID = 'C01'");
    billOf("P3", true, {{"M1", -1}});
    ASSERT_TRUE(OutBillData::PostBill("P3", &p));
    EXPECT_EQ(picture("P3"), (QStringList{"6", "10", "3", "已入帐", "-"}));
    EXPECT_TRUE(p.questions().isEmpty());
}

TEST_F(OutBillDataPostingDbTest, ShortStockIsAskedOnceBeforeTheUnitOrRefused)
{
    billOf("S1", false, {{"M1", 8}, {"M2", 3}});
    const QStringList before = picture("S1");
    ActingPrompt p;

    // Negative stock not allowed: refused, no copy, no stock change.
    EXPECT_FALSE(OutBillData::PostBill("S1", &p));
    EXPECT_TRUE(p.last().contains("库存不足出货单不能入帐")) << qPrintable(p.last());
    EXPECT_EQ(picture("S1"), before);

    // Allowed: one question with no transaction open; No leaves everything.
    gSettings.OptAllowNegativeStock = true;
    p.clear();
    p.answers = {IDNO};
    EXPECT_FALSE(OutBillData::PostBill("S1", &p));
    ASSERT_EQ(p.questions().size(), 1);
    EXPECT_FALSE(p.questions().first().inTransaction);
    EXPECT_EQ(picture("S1"), before);

    // Yes, but a second workstation takes M2 between the question and the
    // unit: refused inside without a question, nothing kept.
    p.clear();
    p.onAsk = [] {
        auto other = TestDb::OpenSecondSession();
        DbScope scope(other.get());
        ExecuteSQL("UPDATE Stock SET Qty = 1 WHERE MatID = 'M2'");
    };
    EXPECT_FALSE(OutBillData::PostBill("S1", &p));
    EXPECT_EQ(p.questions().size(), 1);
    EXPECT_TRUE(p.last().startsWith("货号:B2")) << qPrintable(p.last());
    EXPECT_EQ(picture("S1"), (QStringList{"5", "1", "5", "未审核", "-"}));

    // Yes with the stock back: the whole unit.
    ExecuteSQL("UPDATE Stock SET Qty = 10 WHERE MatID = 'M2'");
    p.clear();
    p.onAsk = nullptr;
    ASSERT_TRUE(OutBillData::PostBill("S1", &p));
    EXPECT_EQ(p.questions().size(), 1);
    EXPECT_EQ(picture("S1"), (QStringList{"-3", "7", "5", "已入帐", ""}));
}

TEST_F(OutBillDataPostingDbTest, ARedBillsCopyShortAtTheCustomerLeavesNothing)
{
    billOf("R1", true, {{"M1", -7}});
    const QStringList before = picture("R1");
    RecordingPrompt p;
    EXPECT_FALSE(OutBillData::PostBill("R1", &p));
    EXPECT_EQ(p.last(), "货号:A1,规格: 入库红单数为7,库存数为5,库存不足入库红单不能入帐!");
    EXPECT_EQ(picture("R1"), before);
    // The copy posted already (signed by the customer's side) refuses writing it again.
    gSettings.OptAllowNegativeStock = true;
    InsertRow("MatIN", {{"MatIOID", "INR1"}, {"State", "已入帐"}});
    EXPECT_FALSE(OutBillData::PostBill("R1", &p));
    EXPECT_EQ(p.last(), "入库单INR1已入帐,不能重新生成!");
    EXPECT_EQ(stockAt("M1", "101"), "5");
}
