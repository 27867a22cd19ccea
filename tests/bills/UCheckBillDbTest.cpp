#include "DbTrans.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"
#include "UCheckBill.h"

#include <QDate>

using namespace StockBook;

namespace {

// Qty, PackQty, Size1, Size2, CostPrice of the goods' row at warehouse 01.
QStringList stockRow(const char* matId)
{
    QStringList v(5);
    SQLFirstValues(QStringLiteral("SELECT Qty, PackQty, Size1, Size2, CostPrice FROM Stock "
                                  "WHERE MatID = ? AND LocateID = '01'"),
                   {QString::fromLatin1(matId)}, v);
    return v;
}

QString billState(const char* bill)
{
    return LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QString::fromLatin1(bill),
                            QStringLiteral("State"));
}

} // namespace

class CheckBill : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        for (const char* g : {"A1", "B1", "C1", "D1", "E1"})
            goods(g, {{"BatchPrice", mv("20")}, {"RetailPrice", mv("30")}});
    }

    static void bill(const char* no, const char* state = "未入帐")
    {
        InsertRow(QStringLiteral("CheckBill"), {{"CheckID", no}, {"MonthID", "202603"}, {"State", QString::fromUtf8(state)},
                                                {"FillDate", QDate(2026, 3, 20)}, {"LocateID", "01"}});
    }
    // A counted line at 01: the book quantity old and the counted chk, in
    // size 1 unless more says otherwise.
    static void line(const char* no, const char* matId, const char* old, const char* chk, const char* cost,
                     const QVariantMap& more = {})
    {
        QVariantMap v{{"CheckID", no},           {"MatID", matId},          {"LocateID", "01"},
                      {"Model", "红"},           {"OldQty", mv(old)},       {"ChkQty", mv(chk)},
                      {"OldSize1", mv(old)},     {"ChkSize1", mv(chk)},     {"CostPrice", mv(cost)}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("CheckBillList"), v);
    }
};

TEST_F(CheckBill, PostingAddsTheDifferenceAtAWeightedCost)
{
    struct Case {
        const char* matId;
        const char* rowQty; // nullptr: no stock row
        const char* rowCost;
        const char* old;
        const char* chk;
        const char* cost;
        QStringList after; // Qty, PackQty, Size1, Size2, CostPrice
    };
    const Case cases[] = {
        {"A1", "10", "4.5", "10", "12", "5", {"12", "0", "12", "0", "4.5833"}}, // (45 + 10) / 12
        {"B1", "10", "4.5", "10", "0", "5", {"0", "0", "0", "0", "4.5"}},       // come to 0: cost kept
        {"C1", "10", "4.5", "10", "8", "4", {"8", "0", "8", "0", "4.625"}},     // (45 - 8) / 8
        {"D1", nullptr, nullptr, "0", "3", "5.126", {"3", "0", "3", "0", "5.13"}}, // the line's cost to 2 decimals
    };
    bill("K1");
    for (const Case& c : cases) {
        if (c.rowQty)
            stock(c.matId, "01", c.rowQty,
                  {{"CostPrice", mv(c.rowCost)}, {"Size1", mv(c.rowQty)}, {"Size2", mv("0")}, {"PackQty", mv("0")}});
        line("K1", c.matId, c.old, c.chk, c.cost, {{"Locate1", " X-1 "}, {"Model3", "S"}, {"ChkPackModel", mv("6")}});
    }
    // Sizes that agree are not posted, whatever the quantities say.
    stock("E1", "01", "5", {{"CostPrice", mv("2")}, {"Size1", mv("5")}});
    line("K1", "E1", "5", "7", "9", {{"ChkSize1", mv("5")}});
    MsgRecorder msgs;

    ASSERT_TRUE(TUCheckBill().PostBill(QStringLiteral("K1")));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    for (const Case& c : cases)
        EXPECT_EQ(stockRow(c.matId), c.after) << c.matId;
    EXPECT_EQ(stockRow("E1"), (QStringList{"5", "", "5", "0", "2"}));

    QStringList written(9);
    SQLFirstValues(QStringLiteral("SELECT Locate1, Model3, PackModel, Operator, Begindate, InDate, LastINDate, Cost, "
                                  "Price1 FROM Stock WHERE MatID = 'D1'"),
                   {}, written);
    for (int i = 4; i <= 6; ++i)
        written[i] = written.at(i).left(10);
    EXPECT_EQ(written, (QStringList{"X-1", "S", "6", "tester", "2026-03-31", "2026-03-31", "2026-03-31", "5.13", "20"}));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Model FROM Stock WHERE MatID = 'D1'")), QStringLiteral("红"));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT LastINDate FROM Stock WHERE MatID = 'A1'")).left(10),
              QStringLiteral("2026-03-31"));
    EXPECT_EQ(billState("K1"), QStringLiteral("已入帐"));
    EXPECT_EQ(LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QStringLiteral("K1"),
                               QStringLiteral("ConfirmDate")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(CheckBill, UnpostingRestoresTheRows)
{
    stock("A1", "01", "10",
          {{"CostPrice", mv("4.5")}, {"PackQty", mv("2")}, {"Size1", mv("4")}, {"Size2", mv("6")}, {"Locate1", "Y"}});
    bill("K1");
    line("K1", "A1", "10", "13", "5",
         {{"OldSize1", mv("4")}, {"ChkSize1", mv("5")}, {"OldSize2", mv("6")}, {"ChkSize2", mv("8")},
          {"OldPackQty", mv("2")}, {"ChkPackQty", mv("3")}});
    line("K1", "B1", "0", "3", "5");
    MsgRecorder msgs;
    TUCheckBill check;

    ASSERT_TRUE(check.PostBill(QStringLiteral("K1")));
    EXPECT_EQ(stockRow("A1"), (QStringList{"13", "3", "5", "8", "4.6154"})) << "(45 + 15) / 13";
    ASSERT_TRUE(check.UnpostBill(QStringLiteral("K1")));
    EXPECT_EQ(stockRow("A1"), (QStringList{"10", "2", "4", "6", "4.5"})) << "(60.0002 - 15) / 10, to 4 decimals";
    EXPECT_EQ(stockRow("B1"), (QStringList{"0", "0", "0", "0", "5"})) << "the row the posting made stays, at 0";
    EXPECT_EQ(billState("K1"), QStringLiteral("未入帐"));
    EXPECT_EQ(LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QStringLiteral("K1"),
                               QStringLiteral("ConfirmDate")),
              QString());
    EXPECT_EQ(msgs.count(), 0);

    // Unposting where the row is gone makes one holding the difference taken out.
    ASSERT_TRUE(check.PostBill(QStringLiteral("K1")));
    ExecuteSQL(QStringLiteral("DELETE FROM Stock WHERE MatID = 'B1'"));
    ASSERT_TRUE(check.UnpostBill(QStringLiteral("K1")));
    EXPECT_EQ(stockRow("B1"), (QStringList{"-3", "0", "-3", "0", "5"}));
}

TEST_F(CheckBill, RefusalsChangeNothing)
{
    struct Case {
        const char* state;
        bool posting;
        bool closed; // the bill's month has been closed
        const char* message;
    };
    const Case cases[] = {
        {"已入帐", true, false, "已经入帐的单据不能重复入帐!"},
        {"已作废", true, false, "此单已作废,不能入帐!"},
        {"未入帐", false, false, "未入帐的单据不能撤消入帐!"},
        {"", false, false, "未入帐的单据不能撤消入帐!"},
        {"未入帐", true, true, "本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"},
        {"已入帐", false, true, "本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"},
    };
    stock("A1", "01", "10", {{"CostPrice", mv("4.5")}, {"Size1", mv("10")}});
    int bills = 0;
    for (const Case& c : cases) {
        const QByteArray number = "K" + QByteArray::number(++bills);
        const char* no = number.constData();
        SCOPED_TRACE(no);
        ExecuteSQL(QStringLiteral("DELETE FROM StockMonth"));
        if (c.closed)
            InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}, {"MatID", "A1"}, {"LocateID", "01"}});
        bill(no, c.state);
        line(no, "A1", "10", "12", "5");
        MsgRecorder msgs;

        const QString id = QString::fromLatin1(no);
        EXPECT_FALSE(c.posting ? TUCheckBill().PostBill(id) : TUCheckBill().UnpostBill(id));
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(billState(no), QString::fromUtf8(c.state)) << "the header is rolled back too";
        EXPECT_EQ(stockRow("A1"), (QStringList{"10", "", "10", "0", "4.5"}));
    }

    // A bill that does not exist: nothing to tell.
    MsgRecorder msgs;
    EXPECT_FALSE(TUCheckBill().PostBill(QStringLiteral("K99")));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(CheckBill, JoinsTheCallersTransaction)
{
    stock("A1", "01", "10", {{"CostPrice", mv("4.5")}, {"Size1", mv("10")}});
    bill("K1");
    line("K1", "A1", "10", "12", "5");
    MsgRecorder msgs;

    ASSERT_TRUE(BeginDbTrans());
    goods("Z1");
    ASSERT_TRUE(TUCheckBill().PostBill(QStringLiteral("K1")));
    ASSERT_TRUE(RollbackDbTrans());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMF WHERE MatID = 'Z1'")), 0);
    EXPECT_EQ(billState("K1"), QStringLiteral("未入帐"));
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("10"));

    ASSERT_TRUE(BeginDbTrans());
    goods("Z1");
    ASSERT_TRUE(TUCheckBill().PostBill(QStringLiteral("K1")));
    ASSERT_TRUE(CommitDbTrans());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMF WHERE MatID = 'Z1'")), 1);
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("12"));
}

TEST(CheckBillCost, WeightedAverageToFourDecimals)
{
    struct Case {
        const char *cost, *qty, *lineCost, *diff, *result;
    };
    const Case cases[] = {
        {"4.5", "10", "5", "2", "4.5833"},
        {"4.6154", "13", "5", "-3", "4.5"},     // 60.0002 - 15 = 45.0002, / 10
        {"4.5", "10", "5", "-10", "4.5"},       // the row comes to 0
        {"0", "0", "0", "5", "0"},              // a value of 0 keeps the cost
        {"3", "-4", "5", "6", "9"},             // (-12 + 30) / 2
        {"0.0001", "0.4", "0", "1", "0.0001"},  // a value of 0 at 4 decimals keeps the cost
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUCheckBill::WeightedCost(m(c.cost), m(c.qty), m(c.lineCost), m(c.diff)), m(c.result))
            << c.cost << " " << c.qty << " " << c.diff;
}
