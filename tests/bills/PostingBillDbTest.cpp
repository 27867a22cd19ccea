// What the one posting skeleton does for every kind: it tests the side that
// loses stock whatever the sign of a line, refuses a line whose goods is
// gone, refuses amounts beyond Money's range instead of raising, and refuses
// void bills; and a posting that meets a long writer runs again.

#include "DbRetry.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "StockBookFixture.h"
#include "UInBill.h"
#include "UMoveBill.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace StockBook;

namespace {

const QDate kDay(2026, 3, 15);

// "warehouse=qty" of every stock row of the goods, by warehouse.
QStringList stockOf(const char* matId)
{
    QStringList rows;
    // The sum puts several stock rows of one warehouse into one figure. Goods without a stock row
    // give an empty list, not a zero, so a test can tell that no row was created.
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT LocateID, SUM(Qty) FROM Stock WHERE MatID = ? "
                                              "GROUP BY LocateID ORDER BY LocateID"),
                               {QString::fromLatin1(matId)});
    while (q.next())
        rows << FieldText(q, 0).trimmed() + QLatin1Char('=') + Money::fromVariant(q.value(1)).toPlainString();
    return rows;
}

QString stateOf(const char* table, const char* bill)
{
    return LookupFieldValue(QString::fromLatin1(table), QStringLiteral("MatIOID"), QString::fromLatin1(bill),
                            QStringLiteral("State"))
        .trimmed();
}

void transfer(const char* bill, const QList<std::pair<const char*, const char*>>& lines)
{
    InsertRow(QStringLiteral("MatMove"), {{"MatIOID", bill}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                          {"FillDate", kDay}, {"State", "未审核"}});
    for (const auto& [matId, qty] : lines)
        InsertRow(QStringLiteral("MatMoveList"),
                  {{"MatIOID", bill}, {"MatID", matId}, {"Model", "红"}, {"Qty", mv(qty)}, {"CostPrice", mv("10")}});
}

void stockIn(const char* bill, const QList<std::pair<const char*, const char*>>& lines, const char* state = "未入帐")
{
    // The warehouse of a stock-in is on its lines, unlike a transfer's. With a price of 1 the
    // Total of a line equals its quantity.
    InsertRow(QStringLiteral("MatIN"), {{"MatIOID", bill}, {"FillDate", kDay}, {"State", state}});
    for (const auto& [matId, qty] : lines)
        InsertRow(QStringLiteral("MatINList"), {{"MatIOID", bill}, {"MatID", matId}, {"LocateID", "01"},
                                                {"Model", "红"}, {"Qty", mv(qty)}, {"Price", mv("1")},
                                                {"Total", mv(qty)}});
}

void stockOut(const char* bill, const QList<std::pair<const char*, const char*>>& lines, const char* state = "未审核")
{
    // Passing 已入帐 stores a bill that looks posted without running a posting, so the stock stays as
    // the test has set it and can be chosen freely for the unposting.
    InsertRow(QStringLiteral("MatOut"), {{"MatIOID", bill}, {"LocateID", "01"}, {"FillDate", kDay}, {"State", state}});
    for (const auto& [matId, qty] : lines)
        InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", bill}, {"MatID", matId}, {"LocateID", "01"},
                                                 {"Model", "红"}, {"Qty", mv(qty)}, {"CostPrice", mv("10")}});
}

} // namespace

using PostingSkeleton = StockBookFixture;

// A negative line turns the direction round. The transfer of -5 from 01 to 02 takes 5 out of 02,
// which has 0, and ends at 15 and -5. The stock-in of -50 takes 50 out of the 10 at 01 and ends at
// -40. Unposting the stock-out of -3 takes 3 out of the 1 at 01 and ends at -2.
TEST_F(PostingSkeleton, NegativeLinesAreTestedOnTheSideThatLosesStock)
{
    goods("A1");
    stock("A1", "01", "10");
    stock("A1", "02", "0");
    transfer("M1", {{"A1", "-5"}});
    stockIn("I1", {{"A1", "-50"}});
    // Posted with a line of -3 (3 came in); unposting takes them out again.
    stockOut("O1", {{"A1", "-3"}}, "已入帐");
    struct Case {
        const char* name;
        const char* table;
        const char* bill;
        std::function<bool()> call;
        QString refusal;
        QStringList allowed; // the stock after, negative stock allowed
    };
    const Case cases[] = {
        {"transfer -5", "MatMove", "M1", [] { return TUMoveBill().PostBill(QStringLiteral("M1")); },
         QStringLiteral("货号:A1,规格:红 调拨数为-5,库存数为0,库存不足调拨单不能入帐!"), {"01=15", "02=-5"}},
        {"stock-in -50", "MatIN", "I1", [] { return TUInBill().PostBill(QStringLiteral("I1"), true); },
         QStringLiteral("货号:A1,规格:红 入库红单数为50,库存数为10,库存不足入库红单不能入帐!"), {"01=-40", "02=0"}},
        {"stock-out -3 unposted", "MatOut", "O1", [] { return TUOutBill().UnpostBill(QStringLiteral("O1"), true); },
         QStringLiteral("货号:A1,规格:红 出货数为3,库存数为1,库存不足出货单不能撤消入帐!"), {"01=-2", "02=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own stock at 01.
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = ? WHERE LocateID = '01'"),
                   {QVariant::fromValue(QString::fromLatin1(c.name).startsWith(QLatin1String("stock-out")) ? m("1")
                                                                                                             : m("10"))});
        // The transfer case leaves -5 at 02, so this warehouse too is set back before the next
        // case takes its picture of the stock.
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 0 WHERE LocateID = '02'"));
        const QStringList before = stockOf("A1");
        const QString state = stateOf(c.table, c.bill);

        gSettings.OptAllowNegativeStock = false;
        {
            MsgRecorder msgs;
            EXPECT_FALSE(c.call());
            EXPECT_EQ(msgs.last(), c.refusal);
            // One message means that the refusal came straight away, without the question that is
            // asked when negative stock is allowed.
            EXPECT_EQ(msgs.count(), 1);
        }
        EXPECT_EQ(stockOf("A1"), before);
        EXPECT_EQ(stateOf(c.table, c.bill), state);

        // The same call now has to go through on the same bill, which also shows that the refusal
        // before left nothing behind that blocks a second try.
        gSettings.OptAllowNegativeStock = true;
        {
            MsgRecorder msgs; // answers the question with Yes
            EXPECT_TRUE(c.call());
            ASSERT_EQ(msgs.count(), 1);
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("重要提示!!!"))) << qPrintable(msgs.last());
        }
        EXPECT_EQ(stockOf("A1"), c.allowed);
        // The cases post as well as unpost, so the new state differs between them; what they share
        // is that it changes.
        EXPECT_NE(stateOf(c.table, c.bill), state);
    }
}

TEST_F(PostingSkeleton, ALineWhoseGoodsIsGoneRefusesTheBill)
{
    // Named by its place in entry order, though its goods sorts first.
    goods("C1");
    // With 100 in stock the line of C1 can be served by the transfer and the stock-out, so a
    // shortage cannot be what refuses them. B1 gets no goods row at all.
    stock("C1", "01", "100");
    transfer("M1", {{"C1", "5"}, {"B1", "5"}});
    stockIn("I1", {{"C1", "5"}, {"B1", "5"}});
    stockOut("O1", {{"C1", "5"}, {"B1", "5"}});
    struct Case {
        const char* table;
        const char* bill;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"MatMove", "M1", [] { return TUMoveBill().PostBill(QStringLiteral("M1")); }},
        {"MatIN", "I1", [] { return TUInBill().PostBill(QStringLiteral("I1"), true); }},
        {"MatOut", "O1", [] { return TUOutBill().PostBill(QStringLiteral("O1"), true); }},
    };
    const QStringList before = stockOf("C1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString state = stateOf(c.table, c.bill);
        MsgRecorder msgs;
        EXPECT_FALSE(c.call());
        EXPECT_EQ(msgs.last(), QStringLiteral("第2行货号:B1的货品资料不存在,单据不能入帐!"));
        EXPECT_EQ(msgs.count(), 1);
        EXPECT_EQ(stockOf("C1"), before);
        // The empty list shows that no stock row was made for the goods that is gone.
        EXPECT_EQ(stockOf("B1"), QStringList());
        EXPECT_EQ(stateOf(c.table, c.bill), state);
    }
}

TEST_F(PostingSkeleton, AmountsBeyondMoneyAreRefusedNotRaised)
{
    goods("A1");
    stock("A1", "01", "10");
    // Each line fits; their group's sum does not.
    stockIn("I1", {{"A1", "900000000000000"}, {"A1", "900000000000000"}});
    MsgRecorder msgs;
    // Starting from true makes the check below mean something: false can then come from nothing
    // but the return value of PostBill, not from a call that raised before assigning.
    bool posted = true;
    EXPECT_NO_THROW(posted = TUInBill().PostBill(QStringLiteral("I1"), true));
    EXPECT_FALSE(posted);
    EXPECT_EQ(msgs.last(), QStringLiteral("第2行货号:A1金额超出范围,单据不能入帐!"));
    EXPECT_EQ(stockOf("A1"), QStringList{"01=10"});
    EXPECT_EQ(stateOf("MatIN", "I1"), QStringLiteral("未入帐"));
}

TEST_F(PostingSkeleton, VoidSplitAndAssemblyBillsAreRefused)
{
    goods("A1");
    goods("P1");
    InsertRow(QStringLiteral("Bom"), {{"KeyID", "A1"}, {"MatID", "A1"}});
    InsertRow(QStringLiteral("Bom"), {{"KeyID", "P1"}, {"Parent", "A1"}, {"MatID", "P1"}, {"UseQty", mv("2")}});
    // Both goods have 10 in the warehouses used and the Bom rows are in place, so neither a
    // shortage nor a missing part can cause the refusal; the void state has to. S1 and S2 differ
    // in AcceptNM alone.
    stock("A1", "01", "10", {{"CostPrice", mv("10")}});
    stock("P1", "02", "10", {{"CostPrice", mv("5")}});
    for (const auto& [bill, kind] : {std::pair{"S1", ""}, {"S2", "组装"}}) {
        InsertRow(QStringLiteral("POS_MatMove"), {{"MatIOID", bill}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                                                  {"FillDate", kDay}, {"AcceptNM", kind}, {"State", "已作废"}});
        InsertRow(QStringLiteral("POS_MatMoveList"),
                  {{"MatIOID", bill}, {"MatID", "A1"}, {"Qty", mv("1")}, {"Price", mv("10")}});
    }
    for (const char* bill : {"S1", "S2"}) {
        SCOPED_TRACE(bill);
        MsgRecorder msgs;
        EXPECT_FALSE(TUMoveBillBOM().PostBill(QString::fromLatin1(bill)));
        EXPECT_EQ(msgs.last(), QStringLiteral("此单已作废,不能入帐!"));
        EXPECT_EQ(stateOf("POS_MatMove", bill), QStringLiteral("已作废"));
        EXPECT_EQ(stockOf("A1"), QStringList{"01=10"});
        EXPECT_EQ(stockOf("P1"), QStringList{"02=10"});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MatCard")), 0);
    }
}

// The key is plain text built from three settings, so no database fixture is needed. Without a
// fixture nothing resets gSettings, and the test has to save the three values and put them back
// itself.
TEST(PostingStockKey, OptionsAddColourPackAndOrderAsTheShopKeysStock)
{
    using Colour = TPostingBill::ColourKey;
    const bool usedModel = gSettings.OptUsedModel, useModel3 = gSettings.OptUseModel3, stockSoid = gSettings.OptStockSOID;
    const QString colour = " AND COALESCE(s.Model, '') = COALESCE(l.Model, '')";
    const QString pack = " AND COALESCE(s.Model3, '') = COALESCE(l.Model3, '')";
    const QString order = " AND COALESCE(s.SOID, '') = COALESCE(l.SOID, '')";
    // ByOption follows OptUsedModel, Always adds the colour with the option off, and Never leaves
    // it out with the option on. Pack and order depend on their own settings alone. The parts come
    // in a fixed order: colour, pack, order.
    const struct {
        bool usedModel, useModel3, stockSoid;
        Colour colour;
        QString expected;
    } cases[] = {
        {false, false, false, Colour::ByOption, ""},
        {false, false, false, Colour::Always, colour},
        {true, false, false, Colour::ByOption, colour},
        {true, true, true, Colour::Never, pack + order},
        {false, true, false, Colour::ByOption, pack},
        {true, true, true, Colour::Always, colour + pack + order},
    };
    // The checks in this loop must not end the test on a failure, or the settings would not be
    // restored at its end; EXPECT goes on where ASSERT would return.
    for (const auto& c : cases) {
        gSettings.OptUsedModel = c.usedModel;
        gSettings.OptUseModel3 = c.useModel3;
        gSettings.OptStockSOID = c.stockSoid;
        EXPECT_EQ(TPostingBill::StockKeyOptions("s", "l", c.colour), c.expected)
            << c.usedModel << c.useModel3 << c.stockSoid << int(c.colour);
    }
    gSettings.OptUsedModel = false;
    gSettings.OptUseModel3 = true;
    gSettings.OptStockSOID = false;
    // The full match puts goods and warehouse before the optional parts. COALESCE makes a NULL
    // pack equal to an empty one; a plain comparison with NULL would not be true.
    EXPECT_EQ(TPostingBill::StockKeyMatch("l", "s", false),
              "l.MatID = s.MatID AND l.LocateID = s.LocateID AND COALESCE(l.Model3, '') = COALESCE(s.Model3, '')");
    gSettings.OptUsedModel = usedModel;
    gSettings.OptUseModel3 = useModel3;
    gSettings.OptStockSOID = stockSoid;
}

// On SQLite another workstation (a rebuild, a large import) may hold the
// whole database for longer than the engine waits. The posting meets it with
// its first write, the attempt's event-log row: it runs again once the
// database is free, posts once and tells nothing.
TEST_F(PostingSkeleton, APostingMeetingALongWriterRunsAgainAndPostsOnce)
{
    if (RequireSession().isPostgres())
        GTEST_SKIP() << "a PostgreSQL writer holds rows, not the database";
    goods("A1");
    stockIn("I1", {{"A1", "3"}});
    ExecuteSQL(QStringLiteral("PRAGMA busy_timeout = 20")); // the engine's wait, short
    const int retries = DbUnitRetries();
    // The flags tie the two threads together: ready says that the writer has tried for the
    // database, holding whether it got it, and finished that the posting is over. The retry
    // counter is compared with its value from before, since earlier work may have raised it.
    std::atomic<bool> ready{false}, holding{false}, finished{false};
    // The other workstation, on a connection of its own thread: it holds the
    // database until this one has met it and waits to try again.
    std::thread writer([&] {
        // Qt ties a connection to the thread that created it, so the writer opens its own. The
        // inner block ends the QSqlDatabase object before removeDatabase, which would otherwise
        // find the connection still in use.
        const QString name = QStringLiteral("kovi_long_writer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(TestDb::CurrentProfile().sqliteFilePath());
            // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write of its own. Ready
            // is set even when this fails, so that the main thread does not wait for ever.
            if (db.open())
                holding = QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
            ready = true;
            // The writer lets go as soon as a retry has been counted. The check of finished covers
            // a posting that ended without any retry; without it the join below would not return.
            while (holding && DbUnitRetries() == retries && !finished)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    while (!ready)
        std::this_thread::yield();
    MsgRecorder msgs;
    bool posted = false;
    // An exception leaving the test here would destroy a thread not yet joined, and that ends the
    // whole program. A caught error leaves posted at false, which is reported after the join.
    try {
        posted = TUInBill().PostBill(QStringLiteral("I1"), true);
    } catch (const SqlError&) {
    }
    finished = true;
    writer.join();
    ASSERT_TRUE(holding);
    EXPECT_TRUE(posted);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // This proves that the posting really met the lock and did not just slip past the writer.
    EXPECT_GT(DbUnitRetries(), retries);
    EXPECT_EQ(stockOf("A1"), QStringList{"01=3"});
    EXPECT_EQ(stateOf("MatIN", "I1"), QStringLiteral("已入帐"));
    // A single log row, like the stock of 3 and not 6, shows that the attempt that failed left
    // nothing in the database.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE Database = 'I1' AND EventName = '入帐'")), 1);
}
