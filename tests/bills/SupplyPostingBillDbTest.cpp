// The distribution kinds: the shop's stock-in (TUInBillSupply) and the
// sending warehouse's stock-out (TUOutBillSupply) of a supply bill.

#include "DbTrans.h"
#include "MsgRecorder.h"
#include "StockBookFixture.h"
#include "UInBillSupply.h"
#include "UOutBillSupply.h"

#include <QDate>

using namespace StockBook;

namespace {

// Qty, PackQty, Size1, Size2, CostPrice, Model, SOID of the goods' rows at the warehouse, one text per row.
QStringList stockRows(const char* matId, const char* locate)
{
    // One text per row lets a test compare quantity, sizes, cost, colour and order at once, and
    // shows a missing or surplus row as a different list length. An empty SOID leaves the
    // separator at the end, so a row without an order reads "5|1|5|0|10|红|".
    QStringList rows;
    // Ordering by ID gives the expected lists a fixed order when a goods has several rows at one
    // warehouse.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT Qty, PackQty, Size1, Size2, CostPrice, Model, SOID FROM Stock "
                                              "WHERE MatID = ? AND LocateID = ? ORDER BY ID"),
                               {QString::fromLatin1(matId), QString::fromLatin1(locate)});
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < 7; ++i)
            v << FieldText(q, i);
        rows << v.join(QLatin1Char('|'));
    }
    return rows;
}

QString qtyAt(const char* matId, const char* locate)
{
    // Sums over every row of the goods at the warehouse, whatever its colour, size pack or order,
    // so the result does not show how the stock is split. Tests that care about the split use
    // stockRows or count the rows.
    return SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND LocateID = ?"),
                         {QString::fromLatin1(matId), QString::fromLatin1(locate)});
}

QString header(const char* table, const char* bill, const char* column)
{
    // Reads the column back from the database by bill number, so the tests see what posting stored
    // and not what the posting object holds in memory. It serves both MatIN and MatOut, as both
    // are keyed by MatIOID.
    return LookupFieldValue(QString::fromLatin1(table), QStringLiteral("MatIOID"), QString::fromLatin1(bill),
                            QString::fromLatin1(column));
}

int events(const char* name)
{
    // Counts over the whole log, whichever bill wrote the entry. A test that runs several cases
    // therefore takes the count before the call and compares the difference. The names are Chinese
    // literals, hence fromUtf8.
    return count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ?"), {QString::fromUtf8(name)});
}

} // namespace

// Bills are written straight into the tables, header by bill() and details by line(), so a test
// can start from any state, even a posted one that never went through PostBill. The test then
// calls PostBill or UnpostBill and reads stock, header and event log back through the helpers
// above, while a MsgRecorder collects the messages and supplies the answers.
class SupplyPosting : public StockBookFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as the goods rows below need its database.
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // for here before any row is inserted.
        if (IsSkipped())
            return;
        // The goods' own cost 8 and colour 红 differ from the prices and the colour 黑 of the lines
        // used below, so an expected stock row shows which side each value was taken from.
        goods("A1", {{"Model", "红"}, {"CostPrice", mv("8")}});
        goods("B1", {{"Model", "蓝"}});
        // DJ is the goods whose shortage is not tested. Several tests add it to a bill to show
        // that it raises no message even when its stock goes below zero.
        goods("DJ", {{"Model", "白"}});
    }

    // The shop 02's stock-in (MatIN) or the warehouse 01's stock-out (MatOut), dated 2026-03-15.
    static void bill(const char* table, const char* no, const char* state, bool red = false)
    {
        // The fixed date puts each bill in March 2026, the month that
        // RefusalsBeforeAnythingIsWritten closes with a StockMonth row for 202603.
        QVariantMap v{{"MatIOID", no}, {"State", QString::fromUtf8(state)}, {"FillDate", QDate(2026, 3, 15)},
                      {"IsSupply", "√"}};
        // The mark only labels the bill as red. The caller has to give the lines negative
        // quantities itself, as line() does not turn the sign.
        if (red)
            v.insert(QStringLiteral("RedBill"), QStringLiteral("√"));
        InsertRow(QString::fromLatin1(table), v);
    }
    // A line in the colour 黑, which no goods has.
    static void line(const char* table, const char* no, const char* matId, const char* qty,
                     const QVariantMap& more = {})
    {
        QVariantMap v = more;
        v.insert(QStringLiteral("MatIOID"), QString::fromLatin1(no));
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("Qty"), mv(qty));
        v.insert(QStringLiteral("Model"), QStringLiteral("黑"));
        // The default follows the direction of the bill: stock-in lines go to the shop 02,
        // stock-out lines leave the warehouse 01. A LocateID given in more is kept.
        if (!v.contains(QStringLiteral("LocateID")))
            v.insert(QStringLiteral("LocateID"), QByteArray(table) == "MatINList" ? "02" : "01");
        InsertRow(QString::fromLatin1(table), v);
    }
};

TEST_F(SupplyPosting, StockInRaisesTheShopsStockAtTheWeightedAverage)
{
    // Ten pieces at 5 are worth 50. The bill adds 2 + 3 pieces for 14 + 21 = 35, so posting
    // reaches 85 / 15 = 5.666..., stored as 5.67.
    stock("B1", "02", "10", {{"CostPrice", mv("5")}, {"Model", "蓝"}});
    bill("MatIN", "I1", "未入帐");
    line("MatINList", "I1", "A1", "5", {{"Price", mv("10")}, {"Total", mv("50")}, {"Size1", mv("5")},
                                        {"PackQty", mv("1")}});
    // Two lines of B1 in different colours are one group.
    line("MatINList", "I1", "B1", "2", {{"Price", mv("7")}, {"Total", mv("14")}, {"Size2", mv("2")}});
    line("MatINList", "I1", "B1", "3", {{"Price", mv("7")}, {"Total", mv("21")}, {"Model", "绿"}});
    gSettings.OptCostType = QStringLiteral("档案成本"); // not consulted here
    gSettings.OptPackUnit = true;
    MsgRecorder msgs;
    TUInBillSupply in;

    ASSERT_TRUE(in.PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    EXPECT_EQ(stockRows("A1", "02"), QStringList{"5|1|5|0|10|红|"}) << "the goods' colour, the line's price";
    EXPECT_EQ(stockRows("B1", "02"), QStringList{"15|0|0|2|5.67|蓝|"}) << "(5 x 10 + 35) / 15";
    EXPECT_EQ(header("MatIN", "I1", "State"), QStringLiteral("已入帐"));
    EXPECT_EQ(header("MatIN", "I1", "Manager"), QStringLiteral("tester"));
    EXPECT_EQ(header("MatIN", "I1", "ConfirmNM"), QStringLiteral("tester"));
    // The log entry is looked up by the name of the bill kind in its MatIOID column, not by the
    // number I1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = ? AND EventName = ?"),
                    {QStringLiteral("配货入库单"), QStringLiteral("入帐")}),
              1);

    ASSERT_TRUE(in.UnpostBill(QStringLiteral("I1"), true));
    // Taking 5 from 5 leaves no quantity to divide a value by, so no new average can be formed.
    // The row itself stays in the table.
    EXPECT_EQ(stockRows("A1", "02"), QStringList{"0|0|0|0|10|红|"}) << "a row come to 0 keeps its cost";
    // The cost does not return to the original 5, because unposting starts from the rounded
    // average: 5.67 x 15 = 85.05, less 35 is 50.05, and a tenth of that, 5.005, is stored as 5.01.
    EXPECT_EQ(stockRows("B1", "02"), QStringList{"10|0|0|0|5.01|蓝|"}) << "(5.67 x 15 - 35) / 10";
    EXPECT_EQ(header("MatIN", "I1", "State"), QStringLiteral("未入帐"));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(SupplyPosting, ShortRedStockInIsAlwaysRefused)
{
    // Both settings must give the same refusal: a red stock-in does not follow
    // OptAllowNegativeStock.
    for (bool negativeAllowed : {false, true}) {
        SCOPED_TRACE(negativeAllowed);
        // Both passes use the bill number R1, so stock, header and lines of the first pass must go
        // before the second inserts its own.
        ExecuteSQL(QStringLiteral("DELETE FROM Stock"));
        ExecuteSQL(QStringLiteral("DELETE FROM MatIN"));
        ExecuteSQL(QStringLiteral("DELETE FROM MatINList"));
        stock("A1", "02", "3");
        bill("MatIN", "R1", "未入帐", true);
        line("MatINList", "R1", "DJ", "-9"); // never tested
        // Adding -5 takes 5 pieces out of the 3 in stock. The message below names the quantity
        // without its sign, as 5.
        line("MatINList", "R1", "A1", "-5", {{"Total", mv("-50")}});
        gSettings.OptAllowNegativeStock = negativeAllowed;
        MsgRecorder msgs;

        ASSERT_FALSE(TUInBillSupply().PostBill(QStringLiteral("R1"), true));
        ASSERT_EQ(msgs.count(), 1) << "refused, never asked";
        EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,颜色:红 进货红单数为5,库存数为3,库存不足进货红单不能入帐!"));
        EXPECT_EQ(qtyAt("A1", "02"), QStringLiteral("3"));
        EXPECT_EQ(header("MatIN", "R1", "State"), QStringLiteral("未入帐"));

        // With enough stock it goes out.
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 5"));
        ASSERT_TRUE(TUInBillSupply().PostBill(QStringLiteral("R1"), true));
        // 5 - 5 = 0 is enough, so stock that exactly covers the return is not a shortage.
        EXPECT_EQ(qtyAt("A1", "02"), QStringLiteral("0"));
        // This also shows that the refused attempt left no DJ row behind: such a row would have
        // been set to 5 by the update above and would now stand at -4.
        EXPECT_EQ(qtyAt("DJ", "02"), QStringLiteral("-9"));
    }
    // DJ went to -9 in both passes, yet that is not logged as a posting into negative stock.
    EXPECT_EQ(events("负库存入帐"), 0);
}

TEST_F(SupplyPosting, WithdrawingTheShopsSignatureAfterSales)
{
    // A null message stands for the question below, which two of the cases share, and an answer of
    // 0 means that none is queued.
    struct Case {
        bool negativeAllowed;
        int answer; // to the question
        bool unposted;
        const char* message;
        const char* stockAfter;
    };
    const QString question = QStringLiteral("重要提示!!!\r\r货号:A1,颜色:红,配货数为5,库存数为3,库存不足!\r\r"
                                            ",是否负库存撤消签收,负库存操作将写入操作日志备查");
    // The three outcomes of the same shortage, 5 to take back and 3 in stock: refused outright
    // when negative stock is off, refused by the answer no, and carried out on yes, which leaves 3
    // - 5 = -2.
    const Case cases[] = {
        {false, 0, false, "货号:A1,颜色:红 配货数为5,库存数为3,库存不足配货单不能签撤签收!", "3"},
        {true, IDNO, false, nullptr, "3"},
        {true, IDYES, true, nullptr, "-2"},
    };
    int bills = 0;
    for (const Case& c : cases) {
        // Bills of earlier cases stay in the table, so each case needs a number of its own.
        const QByteArray number = "I" + QByteArray::number(++bills);
        const char* no = number.constData();
        SCOPED_TRACE(no);
        ExecuteSQL(QStringLiteral("DELETE FROM Stock"));
        bill("MatIN", no, "未入帐");
        line("MatINList", no, "A1", "5", {{"Price", mv("10")}, {"Total", mv("50")}});
        line("MatINList", no, "DJ", "5");
        // The previous case may have left the setting on. It is switched to the case's value only
        // after posting, so that it bears on the unposting alone.
        gSettings.OptAllowNegativeStock = false;
        ASSERT_TRUE(TUInBillSupply().PostBill(QString::fromLatin1(no), true));
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = Qty - 2 WHERE MatID = 'A1'")); // two sold
        // DJ would be short as well, with 5 to take back and 0 in stock. That exactly one message
        // comes, even in the case that goes through, shows that its shortage is passed over.
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 0 WHERE MatID = 'DJ'"));
        gSettings.OptAllowNegativeStock = c.negativeAllowed;
        const int logged = events("负库存撤消入帐");
        MsgRecorder msgs;
        if (c.answer)
            msgs.answers << c.answer;

        EXPECT_EQ(TUInBillSupply().UnpostBill(QString::fromLatin1(no), true), c.unposted);
        ASSERT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), c.message ? QString::fromUtf8(c.message) : question);
        EXPECT_EQ(qtyAt("A1", "02"), QString::fromLatin1(c.stockAfter));
        // A refused or declined withdrawal must leave the header posted along with the stock, or
        // the two would no longer agree.
        EXPECT_EQ(header("MatIN", no, "State"), c.unposted ? QStringLiteral("未入帐") : QStringLiteral("已入帐"));
        EXPECT_EQ(events("负库存撤消入帐") - logged, c.unposted ? 1 : 0) << "the accepted shortage is logged";
    }
    // The entry names the goods whose shortage was accepted. DJ went below zero on the same bill
    // and is not named.
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Des FROM sysEventslog WHERE EventName = ?"),
                            {QStringLiteral("负库存撤消入帐")}),
              QStringLiteral("A1"));
}

TEST_F(SupplyPosting, UnpostingARedStockInWithoutARowCreatesOne)
{
    stock("A1", "02", "5");
    bill("MatIN", "R1", "未入帐", true);
    line("MatINList", "R1", "A1", "-2", {{"Price", mv("6")}, {"Total", mv("-12")}, {"Size1", mv("-2")}});
    MsgRecorder msgs;
    TUInBillSupply in;
    ASSERT_TRUE(in.PostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(qtyAt("A1", "02"), QStringLiteral("3"));
    // With the row gone, unposting has nothing to add the 2 pieces back to and must insert one.
    ExecuteSQL(QStringLiteral("DELETE FROM Stock"));

    ASSERT_TRUE(in.UnpostBill(QStringLiteral("R1"), true));
    // Undoing a quantity of -2 gives 2 pieces, also in Size1. The cost 6 is that of the line (-12
    // / -2) and not the goods' own 8, while the colour comes from the goods.
    EXPECT_EQ(stockRows("A1", "02"), QStringList{"2|0|2|0|6|红|"});
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(SupplyPosting, UnpostingJoinsTheCallersTransaction)
{
    bill("MatIN", "I1", "未入帐");
    line("MatINList", "I1", "A1", "5", {{"Price", mv("10")}, {"Total", mv("50")}});
    MsgRecorder msgs;
    TUInBillSupply in;
    ASSERT_TRUE(in.PostBill(QStringLiteral("I1"), true));

    // The signing window's work before the unposting stays with its unit.
    ASSERT_TRUE(BeginDbTrans());
    ExecuteSQL(QStringLiteral("UPDATE MatIN SET SignNM = 'shop' WHERE MatIOID = 'I1'"));
    // The caller's transaction is already open here. The unposting must neither commit nor end it,
    // which the InDbTrans check that follows confirms.
    ASSERT_TRUE(in.UnpostBill(QStringLiteral("I1"), true));
    ASSERT_TRUE(InDbTrans());
    ASSERT_TRUE(CommitDbTrans());
    EXPECT_EQ(header("MatIN", "I1", "SignNM"), QStringLiteral("shop"));
    EXPECT_EQ(header("MatIN", "I1", "State"), QStringLiteral("未入帐"));
    EXPECT_EQ(qtyAt("A1", "02"), QStringLiteral("0"));

    // A refusal before anything is written leaves the caller's work to it.
    ASSERT_TRUE(in.PostBill(QStringLiteral("I1"), true));
    // One piece left against the 5 to take back makes the next unposting fail on the shortage.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 1"));
    ASSERT_TRUE(BeginDbTrans());
    ExecuteSQL(QStringLiteral("UPDATE MatIN SET SignNM = 'again' WHERE MatIOID = 'I1'"));
    ASSERT_FALSE(in.UnpostBill(QStringLiteral("I1"), true));
    // The commit has to succeed after the refusal: had UnpostBill rolled back, the signature
    // written just before would be lost.
    ASSERT_TRUE(CommitDbTrans());
    EXPECT_EQ(header("MatIN", "I1", "SignNM"), QStringLiteral("again"));
    EXPECT_EQ(header("MatIN", "I1", "State"), QStringLiteral("已入帐"));
    EXPECT_EQ(qtyAt("A1", "02"), QStringLiteral("1"));
}

TEST_F(SupplyPosting, StockOutShortage)
{
    // The field logged is the number of new entries for posting into negative stock, expected only
    // where a shortage was accepted by an answer.
    struct Case {
        bool negativeAllowed, withoutStock;
        int answer;
        bool posted;
        const char* message;
        const char* stockAfter;
        int logged;
    };
    // Each case has 3 in stock and 5 to send. The last one switches the stock-out to leave stock
    // alone, so it posts without a question although negative stock is not allowed, and the 3
    // remain.
    const Case cases[] = {
        {false, false, 0, false, "货号:A1,颜色:红,出货数为5,库存数为3,库存不足配货单不能签发!", "3", 0},
        {true, false, IDCANCEL, false,
         "重要提示!!!\r\r货号:A1,颜色:红,出货数为5,库存数为3,库存不足!\r\r是否负库存入帐?负库存操作将写入操作日志备查", "3",
         0},
        {true, false, IDYES, true,
         "重要提示!!!\r\r货号:A1,颜色:红,出货数为5,库存数为3,库存不足!\r\r是否负库存入帐?负库存操作将写入操作日志备查", "-2",
         1},
        {false, true, 0, true, nullptr, "3", 0}, // no test, no stock change
    };
    int bills = 0;
    for (const Case& c : cases) {
        const QByteArray number = "O" + QByteArray::number(++bills);
        const char* no = number.constData();
        SCOPED_TRACE(no);
        ExecuteSQL(QStringLiteral("DELETE FROM Stock"));
        // The cost 6 differs from the 9 on the line, so a posting that overwrote the cost of an
        // existing row would show.
        stock("A1", "01", "3", {{"CostPrice", mv("6")}});
        bill("MatOut", no, "已审核");
        line("MatOutList", no, "A1", "5", {{"CostPrice", mv("9")}});
        // DJ has no stock at all, but the one message expected below is about A1.
        line("MatOutList", no, "DJ", "1");
        gSettings.OptAllowNegativeStock = c.negativeAllowed;
        gSettings.OptOutWithoutStock = c.withoutStock;
        const int logged = events("负库存入帐");
        MsgRecorder msgs;
        if (c.answer)
            msgs.answers << c.answer;

        EXPECT_EQ(TUOutBillSupply().PostBill(QString::fromLatin1(no), true), c.posted);
        ASSERT_EQ(msgs.count(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(qtyAt("A1", "01"), QString::fromLatin1(c.stockAfter));
        EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT CostPrice FROM Stock")), QStringLiteral("6"))
            << "the row keeps its cost";
        EXPECT_EQ(header("MatOut", no, "State"), c.posted ? QStringLiteral("已入帐") : QStringLiteral("已审核"));
        EXPECT_EQ(events("负库存入帐") - logged, c.logged);
    }
}

TEST_F(SupplyPosting, StockOutPostedAndWithdrawnInsideTheWarehousesTransaction)
{
    // Only Size1 holds stock, so the line's 4 pieces must come off both the total and that size:
    // 10 - 4 = 6 in each.
    stock("A1", "01", "10", {{"CostPrice", mv("6")}, {"Size1", mv("10")}, {"Model", "红"}});
    bill("MatOut", "O1", "已审核");
    line("MatOutList", "O1", "A1", "4", {{"CostPrice", mv("9")}, {"Size1", mv("4")}, {"SOID", "S1"}});
    line("MatOutList", "O1", "B1", "2", {{"CostPrice", mv("7")}, {"Size2", mv("2")}});
    gSettings.OptAllowNegativeStock = true;
    MsgRecorder msgs;
    // B1 has no row at the warehouse, so sending 2 is a shortage that needs this yes. A1 has
    // enough and asks nothing.
    msgs.answers << IDYES;
    TUOutBillSupply out;

    ASSERT_TRUE(out.PostBill(QStringLiteral("O1"), true));
    EXPECT_EQ(stockRows("A1", "01"), QStringList{"6|0|6|0|6|红|S1"}) << "the order is written, the cost kept";
    EXPECT_EQ(stockRows("B1", "01"), QStringList{"-2|0|0|-2|7|蓝|"}) << "a new row takes the group's cost";
    EXPECT_EQ(header("MatOut", "O1", "State"), QStringLiteral("已入帐"));
    EXPECT_EQ(header("MatOut", "O1", "InManager"), QStringLiteral("tester"));

    // The warehouse's own transaction holds the unposting; its rollback undoes it.
    ASSERT_TRUE(BeginDbTrans());
    // This call passes false and runs inside a transaction the test opened itself, so its writes
    // stand or fall with that transaction.
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O1"), false));
    // Withdrawal leads to 未审核 and not back to 已审核, the state the bill had before it was posted.
    EXPECT_EQ(header("MatOut", "O1", "State"), QStringLiteral("未审核"));
    ASSERT_TRUE(RollbackDbTrans());
    EXPECT_EQ(header("MatOut", "O1", "State"), QStringLiteral("已入帐"));
    // Stock and header must be undone together: 6 is the quantity after posting, not the 10 that
    // the withdrawal had restored.
    EXPECT_EQ(qtyAt("A1", "01"), QStringLiteral("6"));

    ASSERT_TRUE(BeginDbTrans());
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("O1"), false));
    ASSERT_TRUE(CommitDbTrans());
    EXPECT_EQ(header("MatOut", "O1", "State"), QStringLiteral("未审核"));
    // The 4 pieces return to quantity and size, but the order number S1 written at posting stays
    // on the row.
    EXPECT_EQ(stockRows("A1", "01"), QStringList{"10|0|10|0|6|红|S1"});
    // The row that posting created at -2 comes to 0 and is kept with its cost 7.
    EXPECT_EQ(stockRows("B1", "01"), QStringList{"0|0|0|0|7|蓝|"});
    EXPECT_EQ(msgs.count(), 1) << "asked once, for B1 at posting";
}

TEST_F(SupplyPosting, UnpostingARedStockOutTakesItsGoodsBackOut)
{
    stock("A1", "01", "0");
    bill("MatOut", "R1", "已审核", true);
    // Sending out -5 brings goods in, so posting raises the stock from 0 to 5 and only the
    // withdrawal can run short.
    line("MatOutList", "R1", "A1", "-5");
    MsgRecorder msgs;
    TUOutBillSupply out;
    ASSERT_TRUE(out.PostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(qtyAt("A1", "01"), QStringLiteral("5"));
    // Two of the 5 pieces are gone, so the withdrawal has 3 to take 5 from.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 3"));

    ASSERT_FALSE(out.UnpostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,颜色:红 出货数为5,库存数为3,库存不足出货单不能撤消入帐!"));
    // The refusal left the bill posted, so the same bill can be withdrawn again under the other
    // setting, this time down to 3 - 5 = -2.
    gSettings.OptAllowNegativeStock = true;
    ASSERT_TRUE(out.UnpostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("重要提示!!!\r\r货号:A1,颜色:红 出货数为5,库存数为3,库存不足,"
                                          "是否负库存撤消入帐!\r\r负库存操作将写入操作日志备查"));
    EXPECT_EQ(qtyAt("A1", "01"), QStringLiteral("-2"));
    EXPECT_EQ(events("负库存撤消入帐"), 1);
}

TEST_F(SupplyPosting, RefusalsBeforeAnythingIsWritten)
{
    struct Case {
        const char* table;
        const char* state;
        bool posting;
        const char* message; // nullptr: refused without one
    };
    // The cases cover the wrong state, a closed month and a bill without lines, for both bill
    // kinds. The posted bills among them were inserted in that state, so no stock belongs to them.
    const Case cases[] = {
        {"MatIN", "已入帐", true, "此单已入帐,不能重复入帐"},
        {"MatIN", "已作废", true, "此单已作废,不能入帐!"},
        {"MatIN", "未入帐", false, "此单尚未入帐,不能撤消入帐"},
        {"MatOut", "已入帐", true, "此单已入帐,不能重复入帐"},
        {"MatOut", "已审核", false, "此单未入帐,不能撤消入帐"},
        // A closed month, whatever today is.
        {"MatIN", "未入帐", true, "本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"},
        {"MatIN", "已入帐", false, "本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"},
        {"MatOut", "已审核", true, "本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"},
        {"MatOut", "已入帐", false, "本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"},
        // Without lines.
        {"MatIN", "未入帐", true, nullptr},
        {"MatOut", "已入帐", false, nullptr},
    };
    // With negative stock allowed, a shortage cannot be the reason for any of these refusals.
    gSettings.OptAllowNegativeStock = true;
    int bills = 0;
    for (const Case& c : cases) {
        const QByteArray number = "B" + QByteArray::number(++bills);
        const char* no = number.constData();
        SCOPED_TRACE(no);
        const bool in = QByteArray(c.table) == "MatIN";
        // The expected message decides the set-up: one beginning with 本月 needs the month closed,
        // and a null one leaves the bill without lines.
        const bool closed = c.message && QString::fromUtf8(c.message).startsWith(QStringLiteral("本月"));
        // A month closed for one case would otherwise block the bills of the later ones, all dated
        // in the same month.
        ExecuteSQL(QStringLiteral("DELETE FROM StockMonth"));
        if (closed)
            InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}, {"MatID", "A1"}});
        bill(c.table, no, c.state);
        if (c.message)
            line(in ? "MatINList" : "MatOutList", no, "DJ", "1"); // never short
        MsgRecorder msgs;

        const QString id = QString::fromLatin1(no);
        bool done;
        if (in)
            done = c.posting ? TUInBillSupply().PostBill(id, true) : TUInBillSupply().UnpostBill(id, true);
        else
            done = c.posting ? TUOutBillSupply().PostBill(id, true) : TUOutBillSupply().UnpostBill(id, true);
        EXPECT_FALSE(done);
        EXPECT_EQ(msgs.count(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        // A refusal must leave the header as it was found, and the stock table empty.
        EXPECT_EQ(header(c.table, no, "State"), QString::fromUtf8(c.state));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 0);
    }
}

TEST_F(SupplyPosting, SizePackSplitsTheGroupsWhenItIsPartOfTheKey)
{
    bill("MatIN", "I1", "未入帐");
    line("MatINList", "I1", "A1", "2", {{"Model3", "S"}, {"Price", mv("10")}, {"Total", mv("20")}});
    line("MatINList", "I1", "A1", "3", {{"Model3", "M"}, {"Price", mv("10")}, {"Total", mv("30")}});
    MsgRecorder msgs;
    // The order matters: the loop ends with the size pack in the key, and the posting below relies
    // on that setting to write two rows.
    for (bool keyed : {false, true}) {
        gSettings.OptUseModel3 = keyed;
        // S and M differ in nothing else that separates groups, so without the size pack in the
        // key the 2 and 3 pieces fall into one group.
        EXPECT_EQ(TUInBillSupply().ReadGroups(QStringLiteral("I1")).size(), keyed ? 2 : 1);
    }
    ASSERT_TRUE(TUInBillSupply().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE MatID = 'A1' AND LocateID = '02'")), 2);
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty FROM Stock WHERE Model3 = 'M'")), QStringLiteral("3"));
}

TEST_F(SupplyPosting, LinesAreCheckedInEntryOrderAndGroupedAsTheEngineComparesGoods)
{
    // The offending line is the second entered, though its goods sorts first.
    struct Case {
        const char* table;
        const char* matId;
        const char* qty;
        const char* message;
    };
    // In the last two cases both lines carry the same quantity, yet the message names the second.
    const Case cases[] = {
        {"MatIN", "A0", "1", "第2行货号:A0的货品资料不存在,单据不能入帐!"},
        {"MatOut", "A0", "1", "第2行货号:A0的货品资料不存在,单据不能入帐!"},
        {"MatIN", "A1", "900000000000000", "第2行货号:A1金额超出范围,单据不能入帐!"},
        {"MatOut", "A1", "900000000000000", "第2行货号:A1金额超出范围,单据不能入帐!"},
    };
    int bills = 0;
    for (const Case& c : cases) {
        const QByteArray number = "C" + QByteArray::number(++bills);
        const char* no = number.constData();
        SCOPED_TRACE(no);
        const bool in = QByteArray(c.table) == "MatIN";
        const char* lines = in ? "MatINList" : "MatOutList";
        bill(c.table, no, in ? "未入帐" : "已审核");
        line(lines, no, "B1", c.qty);
        line(lines, no, c.matId, c.qty);
        MsgRecorder msgs;
        const QString id = QString::fromLatin1(no);
        EXPECT_FALSE(in ? TUInBillSupply().PostBill(id, true) : TUOutBillSupply().PostBill(id, true));
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        // The B1 line entered first must not have reached the stock either.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 0);
    }

    // Goods written in another case is the same goods on both engines: one group, one row.
    bill("MatIN", "I1", "未入帐");
    // Posted as separate goods, the two spellings would give rows of 2 and 3. As one group they
    // give a single row of 5, which the lookup by A1 finds.
    line("MatINList", "I1", "a1", "2", {{"Price", mv("10")}, {"Total", mv("20")}});
    line("MatINList", "I1", "A1", "3", {{"Price", mv("10")}, {"Total", mv("30")}});
    MsgRecorder msgs;
    ASSERT_TRUE(TUInBillSupply().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 1);
    EXPECT_EQ(qtyAt("A1", "02"), QStringLiteral("5"));
}
