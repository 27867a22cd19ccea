/*
 * Checks against a database how posting a stock-in changes the stock, its cost and the orders it
 * fulfils, and how unposting takes this back. The fixture inserts bills, purchase orders and sales
 * orders directly, and the order helpers return the new row's ID for later checks. A posting
 * passes the state, month and shortage tests, changes Stock, and shares the received quantity over
 * POList and SOList lines by the rule that ShareOut shows alone. The settings in gSettings steer
 * cost, packs and negative stock, so a test sets them before the call. The second argument of
 * PostBill and UnpostBill asks for a transaction of its own.
 */
#include "DbSession.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "StockBookFixture.h"
#include "UInBill.h"

#include <QDate>

using namespace StockBook;

namespace {

// Qty, PackQty, Size1, Size2, Size3, CostPrice, Locate1 of the goods' row at the warehouse.
QStringList stockRow(const char* matId, const char* locate = "01")
{
    // Seven places for the seven columns, in the order of the SELECT. Tests pick single values by
    // position, such as 5 for the cost.
    QStringList v(7);
    SQLFirstValues(QStringLiteral("SELECT Qty, PackQty, Size1, Size2, Size3, CostPrice, Locate1 FROM Stock "
                                  "WHERE MatID = ? AND LocateID = ?"),
                   {QString::fromLatin1(matId), QString::fromLatin1(locate)}, v);
    return v;
}

QString state(const char* bill)
{
    return LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QString::fromLatin1(bill),
                            QStringLiteral("State"));
}

// DgQty, DgPackQty, DgSize1, DgSize2, DgSize3 and the date of INDate of an order line.
QStringList received(const QString& id)
{
    QStringList v(6);
    SQLFirstValues(QStringLiteral("SELECT DgQty, DgPackQty, DgSize1, DgSize2, DgSize3, INDate FROM POList WHERE ID = ?"),
                   {id}, v);
    // Leaves the date without a time part. A line that never got a receipt date stays empty text,
    // which the tests use to show that no date was written.
    v[5] = v[5].left(10);
    return v;
}

QString dg(const QString& id)
{
    return received(id).at(0);
}

// INQty, INPackQty, INSize1, INSize2 of a sales-order line.
QStringList bought(const QString& id)
{
    QStringList v(4);
    SQLFirstValues(QStringLiteral("SELECT INQty, INPackQty, INSize1, INSize2 FROM SOList WHERE ID = ?"), {id}, v);
    return v;
}

// The highest ID belongs to the row just inserted as long as keys grow, so it has to be read
// straight after the insert. The table name goes into the SQL as text and must be a constant of
// the test.
QString lastId(const char* table)
{
    return SQLFirstValue(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QString::fromLatin1(table)));
}

int events(const char* name)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = ?"), {QString::fromUtf8(name)});
}

// Makes an update of the table's rows fail when the condition holds, on either engine.
void refuseUpdates(const char* table, const char* when)
{
    const QString t = QString::fromLatin1(table);
    // SQLite takes the failing statement inside the trigger, whereas PostgreSQL needs a trigger
    // function, which has to exist before the trigger that names it. The condition refers to the
    // changed row as NEW, which both engines accept.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        // RAISE(ABORT) undoes the failing statement but leaves the transaction open, so undoing
        // the earlier changes is left to the code under test.
        ExecuteSQL(QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE UPDATE ON %1 WHEN %2 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(t, QString::fromLatin1(when)));
    } else {
        // The function name is built in lower case, as PostgreSQL folds unquoted names to lower
        // case anyway.
        ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN "
                                  "IF %2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(t.toLower(), QString::fromLatin1(when)));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE UPDATE ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse_%2()")
                       .arg(t, t.toLower()));
    }
}

} // namespace

// Gives each test three goods and helpers whose defaults fit together: provider P1, warehouse 01
// and model 红 on bills and orders alike. Lines therefore match unless a test overrides one of
// these.
class InBill : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // The base may have skipped the test, and returning from its SetUp does not stop this one.
        if (IsSkipped())
            return;
        // The 8 is the goods' archive cost. It matters in the test that switches OptCostType and
        // differs from the prices there, so its source can be recognised.
        for (const char* g : {"A1", "B1", "C1"})
            goods(g, {{"CostPrice", mv("8")}});
    }

    // A stock-in of provider P1 into warehouse 01, dated 2026-03-15.
    static void bill(const char* no, const QVariantMap& more = {})
    {
        QVariantMap v = more;
        v.insert(QStringLiteral("MatIOID"), QString::fromLatin1(no));
        // Defaults fill only the columns that the caller left out. The number is inserted before
        // this and replaces whatever more holds for it.
        for (const auto& [column, value] : {std::pair{"State", "未入帐"}, {"ProviderID", "P1"}, {"LocateID", "01"}})
            if (!v.contains(QString::fromLatin1(column)))
                v.insert(QString::fromLatin1(column), QString::fromUtf8(value));
        if (!v.contains(QStringLiteral("FillDate")))
            v.insert(QStringLiteral("FillDate"), QDate(2026, 3, 15));
        InsertRow(QStringLiteral("MatIN"), v);
    }
    // Only marks the header. The lines of a red bill have to be given negative quantities by the
    // test itself.
    static void redBill(const char* no) { bill(no, {{"RedBill", "√"}}); }
    static void line(const char* no, const char* matId, const char* qty, const QVariantMap& more = {})
    {
        QVariantMap v = more;
        v.insert(QStringLiteral("MatIOID"), QString::fromLatin1(no));
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("Qty"), mv(qty));
        // Model and warehouse may be overridden through more, unlike the goods and the quantity,
        // which come from the arguments.
        for (const char* column : {"Model", "LocateID"})
            if (!v.contains(QString::fromLatin1(column)))
                v.insert(QString::fromLatin1(column),
                         QString::fromUtf8(QByteArray(column) == "Model" ? "红" : "01"));
        InsertRow(QStringLiteral("MatINList"), v);
    }
    // A purchase order of the provider.
    static void order(const char* poid, const char* provider = "P1", const char* orderState = "已审核",
                      QDate date = QDate(2026, 3, 1))
    {
        // Approved by default, because lines of an order in another state receive nothing when the
        // provider's orders are searched.
        InsertRow(QStringLiteral("PO"), {{"POID", QString::fromLatin1(poid)}, {"ProviderID", QString::fromLatin1(provider)},
                                         {"State", QString::fromUtf8(orderState)}, {"FillDate", date}});
    }
    // An order line of goods for warehouse 01; returns its ID.
    static QString orderLine(const char* poid, const char* matId, const char* qty, const char* dgQty = "0",
                             const QVariantMap& more = {})
    {
        // What is still open on the line is qty minus dgQty. Model is set last and always to 红, so
        // it cannot be varied through more.
        QVariantMap v = more;
        v.insert(QStringLiteral("POID"), QString::fromLatin1(poid));
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("Qty"), mv(qty));
        v.insert(QStringLiteral("DgQty"), mv(dgQty));
        if (!v.contains(QStringLiteral("LocateID")))
            v.insert(QStringLiteral("LocateID"), QStringLiteral("01"));
        v.insert(QStringLiteral("Model"), QStringLiteral("红"));
        InsertRow(QStringLiteral("POList"), v);
        return lastId("POList");
    }
    // A sales-order line of goods to be bought for order soid; returns its ID.
    static QString salesLine(const char* soid, const char* matId, const char* poQty, const QVariantMap& more = {})
    {
        // POQty is the quantity to be bought for the sales order. Posting adds what came in to
        // INQty, which bought() reads.
        QVariantMap v = more;
        v.insert(QStringLiteral("SOID"), QString::fromLatin1(soid));
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("POQty"), mv(poQty));
        v.insert(QStringLiteral("Model"), QStringLiteral("红"));
        InsertRow(QStringLiteral("SOList"), v);
        return lastId("SOList");
    }
};

TEST_F(InBill, ShareOutFillsOpenQuantitiesInOrder)
{
    struct Case { QList<const char*> room; const char* amount; QList<const char*> changes; };
    // A positive amount fills each line's open quantity in turn. For a negative amount the room is
    // what the lines have received, so -5 over 3 and 4 takes 3 and then 2. In both directions the
    // last line takes any remainder, as in -9 giving -3 and -6.
    const Case cases[] = {
        {{"3", "4"}, "5", {"3", "2"}},
        {{"3", "4"}, "10", {"3", "7"}},     // more than was open: the rest on the last line
        {{"0", "-2", "4"}, "3", {"0", "0", "3"}}, // a line received beyond its order has no room
        {{"3", "4"}, "-5", {"-3", "-2"}},   // taken back from what the lines received
        {{"3", "4"}, "-9", {"-3", "-6"}},
        {{"7"}, "-9", {"-9"}},
        {{}, "5", {}},
    };
    for (const Case& c : cases) {
        // Both lists are turned into Money so that the comparison is by value. With no lines the
        // result is empty, whatever the amount.
        QList<Money> room, expected;
        for (const char* r : c.room)
            room << m(r);
        for (const char* e : c.changes)
            expected << m(e);
        EXPECT_EQ(TUInBill::ShareOut(room, m(c.amount)), expected) << c.amount;
    }
}

TEST_F(InBill, StockRowsAndTheirCost)
{
    stock("A1", "01", "10", {{"CostPrice", mv("5")}, {"Size1", mv("10")}, {"Locate1", "X-1"}});
    stock("C1", "01", "1", {{"CostPrice", mv("3")}, {"Locate1", "C-9"}});
    bill("I1");
    // The Total of 70 brings the cost to 6. The bin ends in a blank, which the stock row is
    // expected to keep.
    line("I1", "A1", "10", {{"Total", mv("70")}, {"Price", mv("7")}, {"Size1", mv("4")}, {"Size3", mv("6")},
                            {"PackQty", mv("2")}, {"Locate1", "A-1 "}});
    // Two lines of B1: one new row, the larger price, the bin as stored.
    line("I1", "B1", "2", {{"Total", mv("14")}, {"Price", mv("7")}, {"Size2", mv("2")}, {"Locate1", "B-2"}});
    // The grouped lines bring 3 pieces worth 14 + 9 = 23. The new row takes the larger price of 9,
    // not the average of about 7.67, and the line without a bin does not clear B-2.
    line("I1", "B1", "1", {{"Total", mv("9")}, {"Price", mv("9")}});
    line("I1", "C1", "1", {{"Total", mv("3")}, {"Price", mv("3")}}); // no bin: clears the row's
    MsgRecorder msgs;
    // With the pack unit off, the 2 packs on A1's line must not reach the stock row.
    gSettings.OptPackUnit = false;

    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(state("I1"), QStringLiteral("已入帐"));
    EXPECT_EQ(LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), QStringLiteral("I1"),
                               QStringLiteral("ConfirmNM")),
              QStringLiteral("tester"));
    EXPECT_EQ(stockRow("A1"), (QStringList{"20", "0", "14", "0", "6", "6", "A-1 "}))
        << "(5 x 10 + 70) / 20 = 6; packs stay without the pack unit";
    EXPECT_EQ(stockRow("B1"), (QStringList{"3", "0", "0", "2", "0", "9", "B-2"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE MatID = 'B1'")), 1);
    EXPECT_EQ(stockRow("C1"), (QStringList{"2", "0", "0", "0", "0", "3", ""}));

    // A red bill that empties the row leaves its cost.
    redBill("R1");
    // The quantity and sizes match what the row holds, so it ends at 0. The total of -100 is not
    // its value of 20 x 6 = 120, yet the cost stays 6, as there is no quantity left to divide by.
    line("R1", "A1", "-20", {{"Total", mv("-100")}, {"Size1", mv("-14")}, {"Size3", mv("-6")}});
    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(stockRow("A1"), (QStringList{"0", "0", "0", "0", "0", "6", ""}))
        << "a red bill takes the stock out; a row at 0 keeps its cost";

    // Archive cost: every change that leaves a quantity takes the goods' cost.
    gSettings.OptCostType = QStringLiteral(" 档案成本 ");
    // The price of 100 lies far from the archive cost, so the 8 found below cannot come from an
    // average. The blanks around the setting must not matter either.
    bill("I2");
    line("I2", "A1", "5", {{"Total", mv("500")}, {"Price", mv("100")}});
    bill("I3");
    line("I3", "A1", "3", {{"Total", mv("300")}, {"Price", mv("100")}});
    line("I3", "C1", "4", {{"Total", mv("4")}, {"Price", mv("1")}, {"Locate1", "C-3"}});
    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I2"), true));
    EXPECT_EQ(stockRow("A1").at(5), QStringLiteral("8"));
    // The archive cost is changed between the steps to show that each posting or unposting reads
    // it anew: 8 with I2, 9 with I3, then 11 when I2 is taken back.
    ExecuteSQL(QStringLiteral("UPDATE MMF SET CostPrice = 9"));
    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I3"), true));
    EXPECT_EQ(stockRow("A1").at(5), QStringLiteral("9"));
    ExecuteSQL(QStringLiteral("UPDATE MMF SET CostPrice = 11"));
    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("I2"), true));
    EXPECT_EQ(stockRow("A1").mid(0, 1) + stockRow("A1").mid(5, 1), (QStringList{"3", "11"}));
    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("I3"), true));
    EXPECT_EQ(stockRow("A1").mid(0, 1) + stockRow("A1").mid(5, 1), (QStringList{"0", "11"}))
        << "unposting to 0 leaves the cost";
    // I3 moved C1 to bin C-3 and brought 4 pieces. Unposting returns the quantity to 2, but the
    // bin is not restored.
    EXPECT_EQ(stockRow("C1").mid(5), (QStringList{"11", "C-3"})) << "unposting leaves the bin";
    EXPECT_EQ(stockRow("C1").at(0), QStringLiteral("2"));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(InBill, RefusalsChangeNothing)
{
    stock("A1", "01", "10");
    bill("I1");
    line("I1", "A1", "2");
    bill("E1"); // without lines
    // Dated in February, so closing 202602 later in the test affects this bill and not I1.
    bill("C1", {{"FillDate", QDate(2026, 2, 10)}});
    line("C1", "A1", "2");
    MsgRecorder msgs;
    TUInBill in;

    EXPECT_FALSE(in.UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单尚未入帐,不能撤消入帐"));
    EXPECT_FALSE(in.PostBill(QStringLiteral("E1"), true));
    EXPECT_EQ(msgs.count(), 1) << "a bill without lines is refused without a message";

    ASSERT_TRUE(in.PostBill(QStringLiteral("I1"), true));
    EXPECT_FALSE(in.PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已入帐,不能重复入帐"));

    // A payment holds the bill once it is posted, not before.
    InsertRow(QStringLiteral("Pay"), {{"PayID", "F1"}, {"State", "未入帐"}});
    // The unposted payment F1 names I1, and the posted F2 names a different bill. Neither may stop
    // the unposting of I1 that follows.
    InsertRow(QStringLiteral("PayList"), {{"PayID", "F1"}, {"MatIOID", "I1"}});
    InsertRow(QStringLiteral("Pay"), {{"PayID", "F2"}, {"State", "已入帐"}});
    InsertRow(QStringLiteral("PayList"), {{"PayID", "F2"}, {"MatIOID", "I9"}});
    msgs.clear();
    ASSERT_TRUE(in.UnpostBill(QStringLiteral("I1"), true));
    ASSERT_TRUE(in.PostBill(QStringLiteral("I1"), true));
    ExecuteSQL(QStringLiteral("UPDATE Pay SET State = '已入帐' WHERE PayID = 'F1'"));
    EXPECT_FALSE(in.UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已付款或部分付款,不能撤消入帐"));
    EXPECT_EQ(state("I1"), QStringLiteral("已入帐"));

    // A closed month holds posting and unposting alike.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202602"}});
    EXPECT_FALSE(in.PostBill(QStringLiteral("C1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"));
    // The state is set by hand because the closed month refuses the posting. Otherwise unposting
    // would stop at the message that the bill is not posted.
    ExecuteSQL(QStringLiteral("UPDATE MatIN SET State = '已入帐' WHERE MatIOID = 'C1'"));
    msgs.clear();
    EXPECT_FALSE(in.UnpostBill(QStringLiteral("C1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("本月已作月结,单据不能撤消入帐!\r\r如有必要,可以撤消月结!"));

    // I1 was posted, unposted and posted again, so just one receipt of 2 remains on top of the 10.
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("12"));
    // Five postings were tried: E1 once, I1 three times and C1 once. Four unpostings were tried,
    // three on I1 and one on C1. Refused attempts count too, so their log entries must survive the
    // refusal.
    EXPECT_EQ(events("入帐"), 5) << "every attempt is logged";
    EXPECT_EQ(events("撤消入帐"), 4);
}

// A bill that takes stock out is refused when negative stock is not allowed. Otherwise it asks
// first and logs each short group once the answer permits the posting.
TEST_F(InBill, RedBillShortage)
{
    stock("A1", "01", "3");
    stock("B1", "01", "-20");
    stock("C1", "01", "9");
    redBill("R1");
    // Only this line is short, 5 against 3. The line of C1 takes 1 from 9, so it must appear in
    // neither the question nor the log.
    line("R1", "A1", "-5");
    line("R1", "C1", "-1");
    redBill("R2");
    line("R2", "B1", "-5");
    MsgRecorder msgs;

    gSettings.OptAllowNegativeStock = false;
    EXPECT_FALSE(TUInBill().PostBill(QStringLiteral("R1"), true));
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,规格:红 入库红单数为5,库存数为3,库存不足入库红单不能入帐!"));
    EXPECT_FALSE(TUInBill().PostBill(QStringLiteral("R2"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:B1,规格:红 入库红单数为5,库存数为-20,库存不足入库红单不能入帐!"))
        << "a return against negative stock is short too";

    gSettings.OptAllowNegativeStock = true;
    msgs.clear();
    // Cancelling must leave no trace: the posting returns false, nothing is logged as negative
    // stock and the row keeps its 3.
    msgs.answers = {IDCANCEL};
    EXPECT_FALSE(TUInBill().PostBill(QStringLiteral("R1"), true));
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("重要提示!!!\r\r货号:A1,规格:红 入库红单数为5,库存数为3,库存不足,是否负库存入帐!"
                                          "\r\r负库存操作将写入操作日志备查"));
    EXPECT_EQ(msgs.messages.last().flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(events("负库存入帐"), 0);
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("3"));

    msgs.clear();
    // No answer is queued this time and the posting goes through, so the recorder's default reply
    // counts as consent.
    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(events("负库存入帐"), 1) << "only the short group is written down";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '负库存入帐' "
                                   "AND MatIOID = 'R1' AND Des = 'A1' AND Operator = 'tester'")),
              1);
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("-2"));
    EXPECT_EQ(stockRow("C1").at(0), QStringLiteral("8"));

    // Unposting a receipt takes it away again: tested the same way.
    bill("I1");
    line("I1", "C1", "10");
    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true));
    // The receipt had brought C1 to 18. Setting it to 4 stands for goods used since, so taking 10
    // back is 6 short.
    ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 4 WHERE MatID = 'C1'"));
    gSettings.OptAllowNegativeStock = false;
    msgs.clear();
    EXPECT_FALSE(TUInBill().UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:C1,规格:红 入库单数为10,库存数为4,库存不足入库单不能撤消入帐!"));
    gSettings.OptAllowNegativeStock = true;
    msgs.clear();
    // Allowed and confirmed, the unposting leaves 4 - 10 = -6 and is logged under its own event
    // name, apart from negative postings.
    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("重要提示!!!\r\r货号:C1,规格:红 入库数为10,库存数为4,库存不足,"
                                          "是否负库存撤消入帐!\r\r负库存操作将写入操作日志备查"));
    EXPECT_EQ(events("负库存撤消入帐"), 1);
    EXPECT_EQ(stockRow("C1").at(0), QStringLiteral("-6"));
    // Unposting a return adds the stock back: nothing to test.
    gSettings.OptAllowNegativeStock = false;
    msgs.clear();
    // Adds 5 to A1 and 1 to C1. C1 remains below 0 at -5, yet no message comes even with negative
    // stock refused, because unposting a return takes nothing out.
    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("R1"), true));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("3"));
}

TEST_F(InBill, SingleOrderSharedOverItsLines)
{
    order("PO1");
    const QString first = orderLine("PO1", "A1", "3", "0", {{"Size1", mv("3")}});
    // This line has already received 2 of its 6, so 4 are open. The quantity and size 1 carry the
    // same figures and must be shared out alike.
    const QString second = orderLine("PO1", "A1", "6", "2", {{"Size1", mv("6")}, {"DgSize1", mv("2")}});
    const QString elsewhere = orderLine("PO1", "A1", "9", "0", {{"LocateID", "02"}});
    const QString other = orderLine("PO1", "B1", "9");
    const QString forSale = salesLine("S1", "A1", "4");
    // The blanks around the order number test that it still finds PO1.
    bill("I1", {{"SourID", " PO1 "}});
    line("I1", "A1", "2", {{"Size1", mv("2")}});
    // Both A1 lines count together as 5 towards the purchase order, but only the 3 marked with S1
    // go to the sales order.
    line("I1", "A1", "3", {{"Size1", mv("3")}, {"SOID", "S1"}});
    MsgRecorder msgs;

    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(received(first), (QStringList{"3", "", "3", "0", "0", ""}));
    EXPECT_EQ(received(second), (QStringList{"4", "", "4", "0", "0", ""}))
        << "5 received: 3 fill the first line, 2 go to the second";
    EXPECT_EQ(dg(elsewhere), QStringLiteral("0"));
    EXPECT_EQ(dg(other), QStringLiteral("0"));
    EXPECT_EQ(bought(forSale).at(0), QStringLiteral("3")) << "the line for a sales order is recorded there too";

    // Taking back 5 works from what was received, 3 and 4. The first line gives 3 and the second
    // 2, which leaves the 0 and 2 they started with.
    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(received(first), (QStringList{"0", "", "0", "0", "0", ""}));
    EXPECT_EQ(received(second), (QStringList{"2", "", "2", "0", "0", ""}));
    EXPECT_EQ(bought(forSale).at(0), QStringLiteral("0"));
    EXPECT_EQ(msgs.count(), 0);
}

// Covers the two ways to an order line: a ListID names it directly, and without one the quantity
// is shared over the provider's approved orders by date.
TEST_F(InBill, OrderLinesOfTheProvidersApprovedOrders)
{
    order("PO1", "P1", "已审核", QDate(2026, 3, 2));
    order("PO2", "P1", "已审核", QDate(2026, 3, 1)); // the older order comes first
    order("PO3", "P1", "未审核", QDate(2026, 2, 1));
    order("PO4", "P2", "已审核", QDate(2026, 2, 1));
    const QString later = orderLine("PO1", "A1", "4");
    const QString older = orderLine("PO2", "A1", "3", "0", {{"PackQty", mv("2")}});
    const QString unapproved = orderLine("PO3", "A1", "9");
    const QString otherProvider = orderLine("PO4", "A1", "9");
    // PO4 belongs to P2, not to the bill's provider, so this line can be reached only through its
    // ListID.
    const QString named = orderLine("PO4", "B1", "9", "1", {{"INDate", QDate(2026, 3, 20)}});
    // Its receipt date of 1 March is earlier than the bill's 15 March and so has to move forward,
    // unlike the 20 March of the line above.
    const QString namedC = orderLine("PO4", "C1", "9", "0", {{"PackQty", mv("1")}, {"DgPackQty", mv("1")},
                                                            {"Size2", mv("9")}, {"DgSize2", mv("1")},
                                                            {"INDate", QDate(2026, 3, 1)}});
    const QString soTwo1 = salesLine("S2", "A1", "2", {{"POPackQty", mv("1")}, {"POSize2", mv("2")}});
    const QString soTwo2 = salesLine("S2", "A1", "5", {{"POSize2", mv("5")}});
    const QString soOne = salesLine("S3", "C1", "1");
    bill("I1", {{"SourID", "PO1;PO2"}});
    // Quantity, packs and sizes are shared separately. The older line takes 3 pieces and 2 packs,
    // the later one 2 pieces and 1 pack. Neither line has ordered any of size 2, so its 5 fall to
    // the last line.
    line("I1", "A1", "5", {{"PackQty", mv("3")}, {"SOID", "S2"}, {"Size2", mv("5")}});
    line("I1", "B1", "2", {{"ListID", named}});
    line("I1", "C1", "3", {{"ListID", namedC}, {"PackQty", mv("2")}, {"Size2", mv("3")}, {"SOID", "S3"}});
    // It must not be recorded against the order line of B1 either: that one goes from 1 to 3
    // through the line of 2 above, not to 4.
    line("I1", "B1", "1", {{"ListID", "x"}}); // names no order line
    MsgRecorder msgs;

    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(received(older), (QStringList{"3", "2", "0", "0", "0", ""}));
    EXPECT_EQ(received(later), (QStringList{"2", "1", "0", "5", "0", ""}))
        << "open quantities first, older order first, the rest on the last line; no date where several share";
    EXPECT_EQ(dg(unapproved), QStringLiteral("0"));
    EXPECT_EQ(dg(otherProvider), QStringLiteral("0"));
    EXPECT_EQ(received(named), (QStringList{"3", "", "0", "0", "0", "2026-03-20"})) << "a later receipt date stays";
    EXPECT_EQ(received(namedC), (QStringList{"3", "3", "0", "4", "0", "2026-03-15"}));
    // The sales order is split like a purchase order: of 5 pieces and 3 packs, the first line
    // takes the 2 pieces and 1 pack it needs, and the second gets the rest.
    EXPECT_EQ(bought(soTwo1), (QStringList{"2", "1", "0", "2"}));
    EXPECT_EQ(bought(soTwo2), (QStringList{"3", "2", "0", "3"}));
    EXPECT_EQ(bought(soOne), (QStringList{"3", "2", "0", "3"})) << "one sales-order line takes it all";

    // Received counts changed by hand meanwhile: packs and sizes taken back stop at 0.
    ExecuteSQL(QStringLiteral("UPDATE POList SET DgQty = 1, DgPackQty = 1, DgSize2 = 1 WHERE ID = ?"), {namedC});

    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(received(older).mid(0, 2), (QStringList{"0", "0"}));
    EXPECT_EQ(received(later).mid(0, 2), (QStringList{"0", "0"}));
    EXPECT_EQ(received(named).at(0), QStringLiteral("1"));
    // The quantity goes below 0, 1 - 3 = -2, while packs and sizes stop at 0. The receipt date set
    // by the posting stays.
    EXPECT_EQ(received(namedC), (QStringList{"-2", "0", "0", "0", "0", "2026-03-15"}));
    EXPECT_EQ(bought(soTwo1), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(bought(soTwo2), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(bought(soOne), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(InBill, UnpostingTakesBackInLineOrder)
{
    order("PO1");
    const QString first = orderLine("PO1", "A1", "9", "3");
    const QString second = orderLine("PO1", "A1", "9", "4");
    // The bill is inserted as posted, with received quantities and stock put in by hand, so
    // unposting is tested without a posting before it.
    bill("I1", {{"State", "已入帐"}});
    line("I1", "A1", "5");
    stock("A1", "01", "5");
    MsgRecorder msgs;

    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(dg(first), QStringLiteral("0"));
    EXPECT_EQ(dg(second), QStringLiteral("2"));

    // Without approved orders of the provider nothing is recorded.
    ExecuteSQL(QStringLiteral("UPDATE PO SET State = '未审核'"));
    // The posting succeeds even though no order can take the goods. Only the stock moves, from 0
    // back to 5.
    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(dg(first), QStringLiteral("0"));
    EXPECT_EQ(dg(second), QStringLiteral("2"));
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("5"));
}

// With this option a receipt changes the orders and the bill's state but no stock row, and it
// creates none for goods that have none.
TEST_F(InBill, OutWithoutStockStillRecordsOrders)
{
    gSettings.OptOutWithoutStock = true;
    stock("A1", "01", "1");
    order("PO1");
    const QString l = orderLine("PO1", "A1", "9");
    bill("I1", {{"SourID", "PO1"}});
    line("I1", "A1", "5");
    line("I1", "B1", "5");
    redBill("R1");
    line("R1", "A1", "-2");
    MsgRecorder msgs;

    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(state("I1"), QStringLiteral("已入帐"));
    EXPECT_EQ(dg(l), QStringLiteral("5"));
    EXPECT_EQ(stockRow("A1").at(0), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 1);
    // The shortage test compares 2 with the unchanged stock of 1. It would have passed if I1 had
    // added its 5.
    EXPECT_FALSE(TUInBill().PostBill(QStringLiteral("R1"), true)) << "a red bill is still tested";
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,规格:红 入库红单数为2,库存数为1,库存不足入库红单不能入帐!"));
}

TEST_F(InBill, RoundTripAndFailures)
{
    stock("A1", "01", "4", {{"CostPrice", mv("5")}, {"Size1", mv("4")}, {"PackQty", mv("1")}});
    order("PO1");
    order("PO2");
    // DgPackQty is given as 0 on purpose. Left out it reads as empty text, and the comparison
    // after unposting would fail against the 0 that remains.
    const QString a =
        orderLine("PO1", "A1", "6", "1", {{"Size1", mv("6")}, {"DgSize1", mv("1")}, {"DgPackQty", mv("0")}});
    const QString b = orderLine("PO2", "B1", "8");
    bill("I1", {{"SourID", "PO1;PO2"}});
    // A1 names its order line, while B1 below finds PO2 through the provider's orders, so both
    // ways are part of the round trip.
    line("I1", "A1", "4", {{"ListID", a}, {"Size1", mv("4")}, {"PackQty", mv("1")}, {"Total", mv("20")}});
    line("I1", "B1", "3", {{"Total", mv("30")}, {"Price", mv("10")}});
    MsgRecorder msgs;
    gSettings.OptPackUnit = true;
    // Snapshots serve as the expected values after unposting, after the failure and after the
    // caller's rollback.
    const QStringList stockBefore = stockRow("A1");
    const QStringList aBefore = received(a);

    ASSERT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(stockRow("A1").mid(0, 3), (QStringList{"8", "2", "8"}));
    EXPECT_EQ(received(a).mid(0, 3), (QStringList{"5", "1", "5"}));
    EXPECT_EQ(dg(b), QStringLiteral("3"));
    ASSERT_TRUE(TUInBill().UnpostBill(QStringLiteral("I1"), true));
    EXPECT_EQ(stockRow("A1"), stockBefore) << "the cost comes back as well: (5 x 8 - 20) / 4 = 5";
    // Compares the first five values and leaves out the date, because the posting sets INDate and
    // unposting does not clear it.
    EXPECT_EQ(received(a).mid(0, 5), aBefore.mid(0, 5));
    EXPECT_EQ(dg(b), QStringLiteral("0"));
    EXPECT_EQ(stockRow("B1").at(0), QStringLiteral("0"));

    // A failing order update rolls the stock change back too.
    refuseUpdates("POList", "NEW.MatID = 'B1'");
    // The trigger refuses only the order line of B1, so the posting fails partway. The error
    // reaches the caller, and the transaction must be closed and everything undone by then.
    EXPECT_THROW(TUInBill().PostBill(QStringLiteral("I1"), true), SqlError);
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(state("I1"), QStringLiteral("未入帐"));
    EXPECT_EQ(stockRow("A1"), stockBefore);
    EXPECT_EQ(received(a).at(0), QStringLiteral("1"));

    // Without a transaction of its own the posting leaves the caller's open;
    // the caller's rollback takes everything back.
    ExecuteSQL(QStringLiteral("DROP TRIGGER RefusePOList") +
               (RequireSession().dialect().type() == DbType::SQLite ? QString() : QStringLiteral(" ON POList")));
    // The trigger is dropped before this, as it would make the posting fail again. Here the caller
    // owns the transaction, so PostBill is told not to open one.
    ASSERT_TRUE(BeginDbTrans());
    EXPECT_TRUE(TUInBill().PostBill(QStringLiteral("I1"), false));
    EXPECT_TRUE(InDbTrans());
    RollbackDbTrans();
    EXPECT_EQ(state("I1"), QStringLiteral("未入帐"));
    EXPECT_EQ(stockRow("A1"), stockBefore);
    EXPECT_EQ(dg(b), QStringLiteral("0"));
}
