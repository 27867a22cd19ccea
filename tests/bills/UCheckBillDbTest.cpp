/*
 * Checks against a database how posting a stock count changes the stock and how unposting reverses
 * it. The fixtures insert a header into CheckBill and its lines into CheckBillList, TUCheckBill is
 * given just the bill number, and the helpers read Stock, ChkStock and the header back as text.
 * PostBill adds the counted difference to a row at a weighted cost. PostBillOverwrite replaces the
 * rows of a category and records the differences in ChkStock, and those records are gone again
 * after UnpostBill. A MsgRecorder is set up before the postings, because a refusal shows as false,
 * with or without a message.
 */
#include "DbSession.h"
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
    // The list is sized to the five selected columns and keeps their order. A column the test did
    // not set can come back as empty text, as PackQty does for E1 below.
    QStringList v(5);
    // The query has no ORDER BY, so tests that compare through this helper keep a single row per
    // goods at 01. The overwrite tests use rows() instead, which lists every row.
    SQLFirstValues(QStringLiteral("SELECT Qty, PackQty, Size1, Size2, CostPrice FROM Stock "
                                  "WHERE MatID = ? AND LocateID = '01'"),
                   {QString::fromLatin1(matId)}, v);
    return v;
}

// Reads the stored header rather than anything held by a posting object, so it also shows whether
// a rollback reached the header.
QString billState(const char* bill)
{
    return LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QString::fromLatin1(bill),
                            QStringLiteral("State"));
}

} // namespace

// Supplies five goods and static helpers that insert a bill and its lines directly. A test can
// thus begin with a bill already in state 已入帐 without posting it first.
class CheckBill : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be tested here
        // before goods are inserted.
        if (IsSkipped())
            return;
        // The batch price of 20 comes back as Price1 of the row that posting makes for D1.
        for (const char* g : {"A1", "B1", "C1", "D1", "E1"})
            goods(g, {{"BatchPrice", mv("20")}, {"RetailPrice", mv("30")}});
    }

    static void bill(const char* no, const char* state = "未入帐")
    {
        // The fill date is 20 March, but the stock dates expected below are 2026-03-31, the last
        // day of the bill's month. A test that changes one of the two must keep them in the same
        // month.
        InsertRow(QStringLiteral("CheckBill"), {{"CheckID", no}, {"MonthID", "202603"}, {"State", QString::fromUtf8(state)},
                                                {"FillDate", QDate(2026, 3, 20)}, {"LocateID", "01"}});
    }
    // A counted line at 01: the book quantity old and the counted chk, in
    // size 1 unless more says otherwise.
    static void line(const char* no, const char* matId, const char* old, const char* chk, const char* cost,
                     const QVariantMap& more = {})
    {
        // The same pair of numbers fills the quantity and size 1, so by default both differ by the
        // same amount and Qty stays equal to the sum of the sizes.
        QVariantMap v{{"CheckID", no},           {"MatID", matId},          {"LocateID", "01"},
                      {"Model", "红"},           {"OldQty", mv(old)},       {"ChkQty", mv(chk)},
                      {"OldSize1", mv(old)},     {"ChkSize1", mv(chk)},     {"CostPrice", mv(cost)}};
        // QVariantMap::insert replaces the value of a key already present, so an entry in more
        // wins over the default above. The E1 line depends on this order.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        InsertRow(QStringLiteral("CheckBillList"), v);
    }
};

// Puts all cases on one bill, so an existing row, a missing row, a count of 0 and an unchanged
// size pass through a single posting.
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
    // The difference is chk minus old, and the new cost is (row quantity x row cost + difference x
    // line cost) / new quantity. D1 has no row to average with, so its line cost is taken over,
    // rounded from 5.126 to 5.13, while averages keep four decimals.
    const Case cases[] = {
        {"A1", "10", "4.5", "10", "12", "5", {"12", "0", "12", "0", "4.5833"}}, // (45 + 10) / 12
        {"B1", "10", "4.5", "10", "0", "5", {"0", "0", "0", "0", "4.5"}},       // come to 0: cost kept
        {"C1", "10", "4.5", "10", "8", "4", {"8", "0", "8", "0", "4.625"}},     // (45 - 8) / 8
        {"D1", nullptr, nullptr, "0", "3", "5.126", {"3", "0", "3", "0", "5.13"}}, // the line's cost to 2 decimals
    };
    bill("K1");
    for (const Case& c : cases) {
        // Without a row quantity no stock is inserted, which makes the posting create the row
        // itself.
        if (c.rowQty)
            stock(c.matId, "01", c.rowQty,
                  {{"CostPrice", mv(c.rowCost)}, {"Size1", mv(c.rowQty)}, {"Size2", mv("0")}, {"PackQty", mv("0")}});
        // The blanks around X-1 and the counted pack model are there for the check of D1's new
        // row, where they must arrive as X-1 and PackModel 6.
        line("K1", c.matId, c.old, c.chk, c.cost, {{"Locate1", " X-1 "}, {"Model3", "S"}, {"ChkPackModel", mv("6")}});
    }
    // Sizes that agree are not posted, whatever the quantities say.
    stock("E1", "01", "5", {{"CostPrice", mv("2")}, {"Size1", mv("5")}});
    // Size 1 differs by 5 - 5 = 0 although the quantities differ by 7 - 5 = 2. Posting by quantity
    // would leave 7 at a cost of (5 x 2 + 2 x 9) / 7 = 4 instead of the untouched 5 at 2.
    line("K1", "E1", "5", "7", "9", {{"ChkSize1", mv("5")}});
    MsgRecorder msgs;

    ASSERT_TRUE(TUCheckBill().PostBill(QStringLiteral("K1")));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    for (const Case& c : cases)
        EXPECT_EQ(stockRow(c.matId), c.after) << c.matId;
    EXPECT_EQ(stockRow("E1"), (QStringList{"5", "", "5", "0", "2"}));

    // Of the four cases only D1 got its row from the posting, so these columns show what a new row
    // is filled with.
    QStringList written(9);
    SQLFirstValues(QStringLiteral("SELECT Locate1, Model3, PackModel, Operator, Begindate, InDate, LastINDate, Cost, "
                                  "Price1 FROM Stock WHERE MatID = 'D1'"),
                   {}, written);
    // Positions 4 to 6 are the three dates. Ten characters keep yyyy-MM-dd, whether or not the
    // engine returns a time part.
    for (int i = 4; i <= 6; ++i)
        written[i] = written.at(i).left(10);
    EXPECT_EQ(written, (QStringList{"X-1", "S", "6", "tester", "2026-03-31", "2026-03-31", "2026-03-31", "5.13", "20"}));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Model FROM Stock WHERE MatID = 'D1'")), QStringLiteral("红"));
    // A1 had its row before the posting, so this shows that an update sets LastINDate as well as
    // an insert.
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT LastINDate FROM Stock WHERE MatID = 'A1'")).left(10),
              QStringLiteral("2026-03-31"));
    EXPECT_EQ(billState("K1"), QStringLiteral("已入帐"));
    // ConfirmDate is the day on which the posting ran, whereas the stock dates lie in the bill's
    // month.
    EXPECT_EQ(LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QStringLiteral("K1"),
                               QStringLiteral("ConfirmDate")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// Uses one row that existed and one that the posting makes, because unposting treats them alike:
// it takes the difference out and deletes nothing.
TEST_F(CheckBill, UnpostingRestoresTheRows)
{
    stock("A1", "01", "10",
          {{"CostPrice", mv("4.5")}, {"PackQty", mv("2")}, {"Size1", mv("4")}, {"Size2", mv("6")}, {"Locate1", "Y"}});
    bill("K1");
    // Quantity, packs and both sizes each change by their own amount: 3 in all, 1 pack, 1 in size
    // 1 and 2 in size 2. A mix-up of columns would therefore show in the row.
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
    // Unposting clears the confirm date along with the state, so the header looks as it did before
    // the posting.
    EXPECT_EQ(LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QStringLiteral("K1"),
                               QStringLiteral("ConfirmDate")),
              QString());
    EXPECT_EQ(msgs.count(), 0);

    // Unposting where the row is gone makes one holding the difference taken out.
    ASSERT_TRUE(check.PostBill(QStringLiteral("K1")));
    // B1 stands at 3 after the second posting. With its row deleted, unposting has to insert one,
    // and 0 - 3 gives the -3 expected below at the line's cost of 5.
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
    // The two closed-month cases use states that would otherwise be accepted, 未入帐 for posting and
    // 已入帐 for unposting. It is therefore the month that refuses them, not the state.
    const Case cases[] = {
        {"已入帐", true, false, "已经入帐的单据不能重复入帐!"},
        {"已作废", true, false, "此单已作废,不能入帐!"},
        {"未入帐", false, false, "未入帐的单据不能撤消入帐!"},
        {"", false, false, "未入帐的单据不能撤消入帐!"},
        {"未入帐", true, true, "本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"},
        {"已入帐", false, true, "本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"},
    };
    // The cases share this one row, so a change let through by any of them would also fail the
    // checks of the later ones.
    stock("A1", "01", "10", {{"CostPrice", mv("4.5")}, {"Size1", mv("10")}});
    int bills = 0;
    for (const Case& c : cases) {
        // The bytes need a named variable: the pointer taken from it is used until the end of the
        // pass and would dangle after a temporary.
        const QByteArray number = "K" + QByteArray::number(++bills);
        const char* no = number.constData();
        SCOPED_TRACE(no);
        // Reopens the month that an earlier case may have closed, as the table is shared by the
        // passes of the loop.
        ExecuteSQL(QStringLiteral("DELETE FROM StockMonth"));
        if (c.closed)
            InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}, {"MatID", "A1"}, {"LocateID", "01"}});
        bill(no, c.state);
        line(no, "A1", "10", "12", "5");
        // A new recorder for each pass makes the count of 1 below mean this case alone.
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
    // PostBill refuses a missing bill silently. PostBillOverwrite, tested further down, names the
    // missing bill in a message instead.
    EXPECT_FALSE(TUCheckBill().PostBill(QStringLiteral("K99")));
    EXPECT_EQ(msgs.count(), 0);
}

// Shows that PostBill neither commits nor rolls back a transaction that its caller opened.
TEST_F(CheckBill, JoinsTheCallersTransaction)
{
    stock("A1", "01", "10", {{"CostPrice", mv("4.5")}, {"Size1", mv("10")}});
    bill("K1");
    line("K1", "A1", "10", "12", "5");
    MsgRecorder msgs;

    ASSERT_TRUE(BeginDbTrans());
    // Z1 is written before the posting as a marker. Had PostBill committed on its own, Z1 would
    // survive the caller's rollback.
    goods("Z1");
    ASSERT_TRUE(TUCheckBill().PostBill(QStringLiteral("K1")));
    ASSERT_TRUE(RollbackDbTrans());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMF WHERE MatID = 'Z1'")), 0);
    EXPECT_EQ(billState("K1"), QStringLiteral("未入帐"));
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("10"));

    // The same steps end in a commit this time. The rollback left K1 unposted and removed Z1, so
    // both can be used again.
    ASSERT_TRUE(BeginDbTrans());
    goods("Z1");
    ASSERT_TRUE(TUCheckBill().PostBill(QStringLiteral("K1")));
    ASSERT_TRUE(CommitDbTrans());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMF WHERE MatID = 'Z1'")), 1);
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("12"));
}

// WeightedCost is static and works on its four arguments alone, so this test needs no fixture or
// database.
TEST(CheckBillCost, WeightedAverageToFourDecimals)
{
    struct Case {
        const char *cost, *qty, *lineCost, *diff, *result;
    };
    // The result is (cost x qty + lineCost x diff) / (qty + diff) to four decimals, and the old
    // cost stays when the new quantity or the total value is 0. In the last case 0.0001 x 0.4 =
    // 0.00004, which is 0 at four decimals.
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

// The overwrite posting: warehouse 01 with its sub-warehouse 0103 (02 on
// another branch), category 0101 with its sub-category 0109 (renumbered
// under 0101), its sibling 0102.
class CheckBillOverwrite : public CheckBill {
protected:
    void SetUp() override
    {
        CheckBill::SetUp();
        if (IsSkipped())
            return;
        // The tree decides what lies below what: 101001 begins with the 101 of warehouse 01, but
        // 102 does not. The first element is spelled out as a std::pair to fix the type of the
        // braced ones after it.
        for (const auto& [id, tree] : {std::pair{"01", "101"}, {"0103", "101001"}, {"02", "102"}})
            InsertRow(QStringLiteral("Locate"), {{"LocateID", id}, {"TreeID", tree}, {"Name", id}});
        // The number 0109 does not begin with 0101, but its tree 101001001 begins with 101001. A
        // search by SeriesID prefix would miss it.
        for (const auto& [id, tree] : {std::pair{"01", "101"}, {"0101", "101001"}, {"0109", "101001001"},
                                       {"0102", "101002"}})
            InsertRow(QStringLiteral("Series"), {{"SeriesID", id}, {"TreeID", tree}, {"Name", id}});
        for (const auto& [g, series] : {std::pair{"A1", "0101"}, {"B1", "0109"}, {"C1", "0102"}, {"D1", "0101"},
                                        {"E1", "0101"}})
            ExecuteSQL(QStringLiteral("UPDATE MMF SET SeriesID = ? WHERE MatID = ?"),
                       {QString::fromLatin1(series), QString::fromLatin1(g)});
    }
    // Adds the category and the count type to a plain header. The bill is always unposted at
    // first, so a test that wants another state has to update it afterwards.
    static void countBill(const char* no, const char* series = "0101")
    {
        bill(no);
        ExecuteSQL(QStringLiteral("UPDATE CheckBill SET SeriesID = ?, CheckType = '全盘' WHERE CheckID = ?"),
                   {QString::fromLatin1(series), QString::fromLatin1(no)});
    }
    // Qty and Size1 of every stock row of the goods, by warehouse.
    static QStringList rows(const char* matId)
    {
        // Rows are ordered by warehouse and then by ID, and each reads like 01:12/12. Going
        // through Money gives one spelling of a number on either engine, and a Size1 that was not
        // set reads as 0.
        QStringList out;
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT LocateID, Qty, Size1 FROM Stock WHERE MatID = ? "
                                                  "ORDER BY LocateID, ID"),
                                   {QString::fromLatin1(matId)});
        while (q.next())
            out << QStringLiteral("%1:%2/%3").arg(FieldText(q, 0), Money::fromVariant(q.value(1)).toPlainString(),
                                                  Money::fromVariant(q.value(2)).toPlainString());
        return out;
    }
    // matid, locateid, qty, chkqty, differ, Price, Size1, ChkSize1 of the bill's ChkStock rows.
    static QStringList recorded(const char* no)
    {
        QStringList out;
        QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT matid, locateid, qty, chkqty, differ, Price, Size1, ChkSize1, "
                                                  "state FROM ChkStock WHERE MatIOID = ? ORDER BY matid, locateid"),
                                   {QString::fromLatin1(no)});
        while (q.next()) {
            QStringList v{FieldText(q, 0), FieldText(q, 1)};
            // Columns 2 to 7 are amounts and are normalised, while the goods, the warehouse and
            // the closing state stay text.
            for (int i = 2; i < 8; ++i)
                v << Money::fromVariant(q.value(i)).toPlainString();
            v << FieldText(q, 8);
            out << v.join(QLatin1Char(' '));
        }
        return out;
    }
};

TEST_F(CheckBillOverwrite, ReplacesTheCategorysStockAndUnpostingRestoresIt)
{
    // Its prices of 21 and 31 differ from the goods' 20 and 30, so the later check can tell that
    // they were carried over from the replaced row.
    stock("A1", "01", "10", {{"Size1", mv("10")}, {"CostPrice", mv("4")}, {"Price1", mv("21")}, {"Price2", mv("31")},
                             {"InDate", QDate(2025, 5, 6)}, {"Locate1", "old"}, {"Model", "红"}});
    // B1 has no line on the bill. Its bin and Model3 are set so that unposting can be checked to
    // bring back more than the quantity.
    stock("B1", "01", "5", {{"Size1", mv("5")}, {"CostPrice", mv("3")}, {"Locate1", "B-2"}, {"Model3", "P"}});
    stock("C1", "01", "7", {{"Size1", mv("7")}});  // another category
    stock("D1", "02", "3", {{"Size1", mv("3")}});  // another warehouse
    stock("E1", "01", "4", {{"Size1", mv("4")}, {"Model", "红"}});
    stock("E1", "0103", "6", {{"Size1", mv("6")}, {"CostPrice", mv("2")}}); // the sub-warehouse
    countBill("K1");
    line("K1", "A1", "10", "12", "5.126", {{"Locate1", " X-1 "}});
    line("K1", "E1", "4", "0", "1");
    // A closed month does not stop this posting.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}, {"MatID", "A1"}, {"LocateID", "01"}});
    MsgRecorder msgs;
    TUCheckBill check;

    ASSERT_TRUE(check.PostBillOverwrite(QStringLiteral("K1")));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(rows("A1"), QStringList{"01:12/12"});
    EXPECT_EQ(rows("B1"), QStringList()) << "a sub-category's row without a line goes";
    EXPECT_EQ(rows("C1"), QStringList{"01:7/7"});
    EXPECT_EQ(rows("D1"), QStringList{"02:3/3"});
    EXPECT_EQ(rows("E1"), QStringList{"01:0/0"}) << "counted 0 leaves a row of 0; the sub-warehouse's row goes";
    // Prices and InDate come from the replaced row, and the bin and cost from the line. CostPrice
    // keeps 5.126 in full, while Cost is rounded to 5.13.
    QStringList kept(7);
    SQLFirstValues(QStringLiteral("SELECT Locate1, Price1, Price2, InDate, CostPrice, Cost, Model FROM Stock "
                                  "WHERE MatID = 'A1'"),
                   {}, kept);
    kept[3] = kept.at(3).left(10);
    EXPECT_EQ(kept, (QStringList{"X-1", "21", "31", "2025-05-06", "5.126", "5.13", "红"}));
    // The fifth value is counted minus book quantity, so A1 shows 12 - 10 = 2. Rows without a line
    // count as 0 and are valued at their own cost: 3 for B1 and 2 for E1 at 0103.
    EXPECT_EQ(recorded("K1"), (QStringList{"A1 01 10 12 2 5.126 10 12 已入帐", "B1 01 5 0 -5 3 5 0 已入帐",
                                           "E1 01 4 0 -4 1 4 0 已入帐", "E1 0103 6 0 -6 2 6 0 已入帐"}));
    EXPECT_EQ(billState("K1"), QStringLiteral("已入帐"));
    EXPECT_EQ(LookupFieldValue(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), QStringLiteral("K1"),
                               QStringLiteral("ConfirmDate")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // Unposting takes the differences out and brings the unlisted rows back.
    ExecuteSQL(QStringLiteral("DELETE FROM StockMonth"));
    // UnpostBill also serves bills posted by overwriting, but it does refuse a closed month, so
    // the month had to be reopened first.
    ASSERT_TRUE(check.UnpostBill(QStringLiteral("K1")));
    EXPECT_EQ(rows("A1"), QStringList{"01:10/10"});
    EXPECT_EQ(rows("B1"), QStringList{"01:5/5"});
    EXPECT_EQ(rows("E1"), (QStringList{"01:4/4", "0103:6/6"}));
    QStringList back(3);
    SQLFirstValues(QStringLiteral("SELECT Locate1, Model3, CostPrice FROM Stock WHERE MatID = 'B1'"), {}, back);
    EXPECT_EQ(back, (QStringList{"B-2", "P", "3"}));
    EXPECT_EQ(recorded("K1"), QStringList());
    EXPECT_EQ(billState("K1"), QStringLiteral("未入帐"));
}

// A count equal to the book quantity must leave no ChkStock record, though the posting still
// replaces the rows: B1's row of 0 disappears.
TEST_F(CheckBillOverwrite, WritesNoDifferencesWhereThereAreNone)
{
    stock("A1", "01", "10", {{"Size1", mv("10")}, {"Model", "红"}});
    stock("B1", "01", "0", {{"Size1", mv("0")}}); // a row of 0 without a line: nothing to record
    countBill("K1");
    line("K1", "A1", "10", "10", "5");
    MsgRecorder msgs;

    ASSERT_TRUE(TUCheckBill().PostBillOverwrite(QStringLiteral("K1")));
    EXPECT_EQ(recorded("K1"), QStringList());
    EXPECT_EQ(rows("A1"), QStringList{"01:10/10"});
    EXPECT_EQ(rows("B1"), QStringList());
}

TEST_F(CheckBillOverwrite, RefusesABillPostedOrMissing)
{
    stock("A1", "01", "10", {{"Size1", mv("10")}, {"Locate1", "L"}, {"Model", "红"}});
    countBill("K1");
    line("K1", "A1", "10", "12", "5", {{"Locate1", "L"}});
    MsgRecorder msgs;

    ASSERT_TRUE(TUCheckBill().PostBillOverwrite(QStringLiteral("K1")));
    // A second workstation posting the same bill is refused; the stock changed once.
    auto other = TestDb::OpenSecondSession();
    ASSERT_TRUE(other);
    {
        // The inner block ends the use of the second session after the one refused posting, so the
        // checks that follow run on the first session again.
        DbScope scope(other.get());
        EXPECT_FALSE(TUCheckBill().PostBillOverwrite(QStringLiteral("K1")));
    }
    EXPECT_EQ(msgs.last(), QStringLiteral("盘点表K1已经入帐,不能重复入帐!"));
    EXPECT_EQ(rows("A1"), QStringList{"01:12/12"});
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Locate1 FROM Stock WHERE MatID = 'A1'")),
              QStringLiteral("L"));
    EXPECT_EQ(recorded("K1").size(), 1);

    EXPECT_FALSE(TUCheckBill().PostBillOverwrite(QStringLiteral("K9")));
    EXPECT_EQ(msgs.last(), QStringLiteral("盘点表K9不存在，可以被其它用户删除了\r\r请检查原因后再执行入帐操作!"));
    countBill("K2");
    // K2 counts 3 where the stock is 12, so a voided bill posted by mistake would be seen in A1's
    // quantity.
    line("K2", "A1", "12", "3", "5");
    ExecuteSQL(QStringLiteral("UPDATE CheckBill SET State = '已作废' WHERE CheckID = 'K2'"));
    EXPECT_FALSE(TUCheckBill().PostBillOverwrite(QStringLiteral("K2")));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已作废,不能入帐!"));
    EXPECT_EQ(rows("A1"), QStringList{"01:12/12"});
}

// Passing true as the second argument writes MatCard entries and posts the lines of goods from any
// category.
TEST_F(CheckBillOverwrite, CardVariantWritesOneCardPerDifferenceForEveryGoods)
{
    stock("A1", "01", "10", {{"Size1", mv("10")}, {"Model", "红"}});
    stock("C1", "01", "10", {{"Size1", mv("10")}, {"Model", "红"}}); // outside the category: still replaced
    // D1 is counted as it stands, 4 against 4, so it must get no card.
    stock("D1", "01", "4", {{"Size1", mv("4")}, {"Model", "红"}});
    countBill("K1");
    line("K1", "A1", "10", "12", "5");
    line("K1", "C1", "10", "7", "2");
    line("K1", "D1", "4", "4", "2");
    ExecuteSQL(QStringLiteral("UPDATE MMF SET Unit = '双'"));
    MsgRecorder msgs;

    ASSERT_TRUE(TUCheckBill().PostBillOverwrite(QStringLiteral("K1"), true));
    QStringList cards;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT MatID, LocateID, Unit, BeginQty, InQty, OutQty, EndQty, IOTag, "
                                              "BillTypeID, ProviderID, InTotal, InCost, OutTotal, OutCost, MatIOID, "
                                              "Model, Operator FROM MatCard ORDER BY MatID"));
    while (q.next()) {
        QStringList v;
        // Columns 3 to 6 are quantities and 10 to 13 totals and costs, which are normalised
        // through Money. The rest are compared as text.
        for (int i = 0; i < 17; ++i)
            v << (i >= 3 && i <= 6 || i >= 10 && i <= 13 ? Money::fromVariant(q.value(i)).toPlainString()
                                                        : FieldText(q, i));
        cards << v.join(QLatin1Char(' '));
    }
    // A gain fills the in columns and a loss the out columns, valued at the line's cost: 2 x 5 =
    // 10 for A1 and 3 x 2 = 6 for C1. The card's bill number is the month followed by the count's
    // number.
    EXPECT_EQ(cards, (QStringList{"A1 01 双 10 2 0 12 + 盘盈 202603月盘盈 10 10 0 0 202603K1 红 tester",
                                  "C1 01 双 10 0 3 7 - 盘亏 202603月盘亏 0 0 6 6 202603K1 红 tester"}));
    EXPECT_EQ(rows("C1"), QStringList{"01:7/7"});
    EXPECT_EQ(rows("D1"), QStringList{"01:4/4"});
}

TEST_F(CheckBillOverwrite, NeverDeletesTheCountWhenTheKeyCounterLags)
{
    // A row stored with a key far above the counter (as a restore may leave it).
    InsertRow(QStringLiteral("Stock"), {{"ID", 900000}, {"MatID", "C1"}, {"LocateID", "02"}, {"Qty", mv("1")}});
    stock("A1", "01", "10", {{"Size1", mv("10")}, {"Model", "红"}});
    countBill("K1");
    line("K1", "A1", "10", "12", "5");
    MsgRecorder msgs;

    // Both outcomes are allowed because engines pick keys differently: SQLite goes on from the
    // highest stored ID, while a PostgreSQL sequence does not notice an ID written explicitly.
    // What must hold is that the stock is either fully replaced or untouched.
    if (TUCheckBill().PostBillOverwrite(QStringLiteral("K1"))) {
        EXPECT_EQ(rows("A1"), QStringList{"01:12/12"});
    } else {
        EXPECT_EQ(msgs.last(), QStringLiteral("库存表的自增编号落后于已有编号,盘点不能覆盖入帐!"));
        EXPECT_EQ(rows("A1"), QStringList{"01:10/10"});
        EXPECT_EQ(billState("K1"), QStringLiteral("未入帐"));
    }
    EXPECT_EQ(rows("C1"), QStringList{"02:1/0"});
}
