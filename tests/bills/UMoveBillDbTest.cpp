/*
 * Posts warehouse transfers with TUMoveBill against a test database and compares what is left in
 * Stock, in the bill header and in the event log. A typical test writes goods, stock and a bill
 * straight into the tables, creates a MsgRecorder to catch messages and answer questions, sets
 * options in gSettings, posts, and reads the rows back as text. A business refusal shows as false
 * plus a message, a database error as an SqlError, and in both cases stock and state must be as
 * before. Probe reaches the protected steps of TPostingBill without going through a bill.
 */
#include "DbSession.h"
#include "DbTrans.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "StockBookFixture.h"
#include "UMoveBill.h"

#include <QDate>

using namespace StockBook;

namespace {

// Qty, PackQty, Size1, Size2, Size3, CostPrice, SOID of the goods' row at the warehouse.
QStringList stockRow(const QString& matId, const QString& locate)
{
    // One slot for each selected column, so index 0 is Qty and index 5 is CostPrice. The query
    // goes by goods and warehouse alone; where several rows share both, as in StockKeyByOptions,
    // the test has to use its own query.
    QStringList v(7);
    SQLFirstValues(QStringLiteral("SELECT Qty, PackQty, Size1, Size2, Size3, CostPrice, SOID FROM Stock "
                                  "WHERE MatID = ? AND LocateID = ?"),
                   {matId, locate}, v);
    return v;
}

QString state(const QString& bill)
{
    return LookupFieldValue(QStringLiteral("MatMove"), QStringLiteral("MatIOID"), bill, QStringLiteral("State"));
}

// The protected framework steps, as a kind uses them.
class Probe : public TPostingBill {
public:
    // Header table, line table and the key column they share, the same tables the helpers of the
    // fixture below fill.
    Probe() : TPostingBill(QStringLiteral("MatMove"), QStringLiteral("MatMoveList"), QStringLiteral("MatIOID"),
                           QStringLiteral("Move")) {}
    using TPostingBill::ChangeStockRow;
    using TPostingBill::RunInTransaction;
};

} // namespace

// Writes bills straight into the tables, so a test can start from any state, such as a void bill,
// without passing through the application.
class MoveBill : public StockBookFixture {
protected:
    void SetUp() override
    {
        StockBookFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this check the goods
        // would still be inserted.
        if (IsSkipped())
            return;
        for (const char* g : {"A1", "B1", "C1", "D1"})
            goods(g);
    }

    // A transfer from warehouse 01 to 02, dated 2026-03-15.
    static void bill(const char* no, const char* billState = "未审核")
    {
        // The state is Chinese text and must be decoded as UTF-8; the bill number is plain ASCII.
        // The fixed date puts every bill here in month 202603, which the closed-month test relies
        // on.
        InsertRow(QStringLiteral("MatMove"),
                  {{"MatIOID", QString::fromLatin1(no)}, {"LocateIDOut", "01"}, {"LocateIDIN", "02"},
                   {"FillDate", QDate(2026, 3, 15)}, {"State", QString::fromUtf8(billState)}});
    }
    static void line(const char* no, const char* matId, const char* qty, const QVariantMap& more = {})
    {
        // The three arguments are inserted after the copy and so win over equal keys in more,
        // while Model is filled only when more has none.
        QVariantMap v = more;
        v.insert(QStringLiteral("MatIOID"), QString::fromLatin1(no));
        v.insert(QStringLiteral("MatID"), QString::fromLatin1(matId));
        v.insert(QStringLiteral("Qty"), mv(qty));
        if (!v.contains(QStringLiteral("Model")))
            v.insert(QStringLiteral("Model"), QStringLiteral("红"));
        InsertRow(QStringLiteral("MatMoveList"), v);
    }
    // Counts posting attempts, not successes: a refused posting leaves its 入帐 row as well.
    static int postEvents() { return count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '入帐'")); }
    static int negativeEvents()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '负库存入帐'"));
    }
};

TEST_F(MoveBill, RefusesPostedVoidAndClosedMonthBills)
{
    stock("A1", "01", "10");
    bill("M1");
    line("M1", "A1", "2");
    bill("V1", "已作废");
    line("V1", "A1", "2");
    bill("C1");
    line("C1", "A1", "2");
    MsgRecorder msgs;
    TUMoveBill move;

    ASSERT_TRUE(move.PostBill(QStringLiteral("M1")));
    EXPECT_EQ(state(QStringLiteral("M1")), QStringLiteral("已入帐"));
    EXPECT_EQ(msgs.count(), 0);

    EXPECT_FALSE(move.PostBill(QStringLiteral("M1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已入帐,不能重复入帐"));
    EXPECT_EQ(postEvents(), 2) << "the refused attempt is logged too";

    EXPECT_FALSE(move.PostBill(QStringLiteral("V1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("此单已作废,不能入帐!"));

    // The month is closed only now, because M1 carries a date in the same month and had to be
    // posted first.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}});
    EXPECT_FALSE(move.PostBill(QStringLiteral("C1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("本月已作月结,单据不能入帐!\r\r如有必要,可以撤消月结!"));
    EXPECT_EQ(state(QStringLiteral("C1")), QStringLiteral("未审核"));

    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(0), QStringLiteral("8"))
        << "only the first bill moved stock";
    // Four attempts: M1 twice, then V1 and C1. Only the first one moved stock, 10 - 2 = 8.
    EXPECT_EQ(postEvents(), 4);
}

TEST_F(MoveBill, MovesGroupsBetweenStockRows)
{
    // The seeds make wrong writes visible. The costs 30 and 99 differ from the lines' 31 and 32,
    // and the Size3 of 7 at warehouse 02 would be lost if the group's zero were written over it.
    stock("A1", "01", "10", {{"Size1", mv("4")}, {"Size2", mv("6")}, {"Size3", mv("0")}, {"PackQty", mv("2")},
                             {"CostPrice", mv("30")}});
    stock("A1", "02", "1", {{"Size1", mv("1")}, {"Size3", mv("7")}, {"CostPrice", mv("99")}});
    stock("B1", "01", "5", {{"Size1", mv("5")}, {"Size2", mv("7")}, {"Size3", mv("-1")}, {"CostPrice", mv("20")}});
    bill("M1");
    // Two lines of A1: one movement of 3 + 2, sizes summed.
    line("M1", "A1", "3", {{"Size1", mv("1")}, {"Size2", mv("2")}, {"PackQty", mv("1")}, {"CostPrice", mv("31")}});
    line("M1", "A1", "2", {{"Size1", mv("2")}, {"PackQty", mv("1")}, {"CostPrice", mv("32")}});
    // B1 moves with every size 0: quantities change, sizes stay; its stock is exactly enough.
    line("M1", "B1", "5", {{"PackQty", mv("1")}, {"CostPrice", mv("21.5")}});
    MsgRecorder msgs;
    gSettings.OptPackUnit = false; // transfers move packs whatever it says

    ASSERT_TRUE(TUMoveBill().PostBill(QStringLiteral("M1")));
    EXPECT_EQ(msgs.count(), 0) << "stock equal to the quantity passes without a question";

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE MatID = 'A1'")), 2) << "one row changed once";
    // The group totals 5 pieces, 2 packs, Size1 1 + 2 = 3 and Size2 2, so the sender keeps 10 - 5
    // = 5, 2 - 2 = 0, 4 - 3 = 1 and 6 - 2 = 4.
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")),
              (QStringList{"5", "0", "1", "4", "0", "30", ""}));
    // Columns not seeded count as 0 when added to: packs 0 + 2 = 2 and Size2 0 + 2 = 2, next to 1
    // + 5 = 6 pieces and Size1 1 + 3 = 4.
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("02")),
              (QStringList{"6", "2", "4", "2", "7", "99", ""}))
        << "the existing row keeps its cost; a size that is 0 in the group stays as it was";
    // Packs go from nothing to -1 without a question, so the shortage test goes by Qty and not by
    // PackQty.
    EXPECT_EQ(stockRow(QStringLiteral("B1"), QStringLiteral("01")),
              (QStringList{"0", "-1", "5", "7", "-1", "20", ""}))
        << "a group with all sizes 0 changes no size column";
    EXPECT_EQ(stockRow(QStringLiteral("B1"), QStringLiteral("02")),
              (QStringList{"5", "1", "0", "0", "0", "21.5", ""}))
        << "a new row has every size column, zeros included, and the transfer's cost";
    EXPECT_FALSE(SQLFirstValue(QStringLiteral("SELECT Editdate FROM Stock WHERE MatID = 'B1' AND LocateID = '02'"))
                     .isEmpty());
    // ConfirmDate is the day of posting, not the FillDate of the bill.
    EXPECT_EQ(LookupFieldValue(QStringLiteral("MatMove"), QStringLiteral("MatIOID"), QStringLiteral("M1"),
                               QStringLiteral("ConfirmDate")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(MoveBill, ShortageRefusedOrAcceptedOnce)
{
    stock("A1", "01", "3");
    stock("B1", "01", "1");
    bill("M1");
    line("M1", "A1", "5");
    line("M1", "B1", "2");
    line("M1", "C1", "1");
    line("M1", "D1", "1"); // D1 has no row at 01: short as well
    MsgRecorder msgs;

    // All four groups are short, yet a single message is expected: the first short group ends the
    // posting before any stock row is written. The attempt's own log row survives the refusal.
    gSettings.OptAllowNegativeStock = false;
    EXPECT_FALSE(TUMoveBill().PostBill(QStringLiteral("M1")));
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,规格:红 调拨数为5,库存数为3,库存不足调拨单不能入帐!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog")), 1) << "only the attempt is logged";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 2);
    EXPECT_EQ(state(QStringLiteral("M1")), QStringLiteral("未审核"));

    // Refused at the question: nothing written either.
    gSettings.OptAllowNegativeStock = true;
    msgs.clear();
    // One prepared answer, for the one question expected; a no must stop the posting just as the
    // option did.
    msgs.answers = {IDNO};
    EXPECT_FALSE(TUMoveBill().PostBill(QStringLiteral("M1")));
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last(), QStringLiteral("重要提示!!!\r\r货号:A1,规格:红 调拨数为5,库存数为3,库存不足,是否负库存入帐!"
                                          "\r\r负库存操作将写入操作日志备查"));
    EXPECT_EQ(msgs.messages.last().flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(negativeEvents(), 0);

    // Yes once: every short group (A1, B1, C1, D1) writes its event row.
    msgs.clear();
    // No answer is prepared this time and the recorder's reply counts as a yes. It covers the
    // whole bill, so the remaining three groups are logged but not asked about.
    ASSERT_TRUE(TUMoveBill().PostBill(QStringLiteral("M1")));
    EXPECT_EQ(msgs.count(), 1) << "asked once";
    EXPECT_EQ(negativeEvents(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '负库存入帐' "
                                   "AND MatIOID = 'M1' AND Des = 'C1' AND Operator = 'tester'")),
              1);
    // 3 - 5 = -2 for the row that exists; D1 starts from nothing, 0 - 1 = -1.
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(0), QStringLiteral("-2"));
    EXPECT_EQ(stockRow(QStringLiteral("D1"), QStringLiteral("01")).at(0), QStringLiteral("-1"))
        << "the sending warehouse without a row gets one with negative quantities";
}

TEST_F(MoveBill, ShortageExemptCodes)
{
    struct Case { const char* code; bool exempt; };
    // The code is compared whole, after trimming and without regard to case: \" YF \" matches, DJ1
    // does not match by its prefix, and an empty code is not exempt.
    const Case cases[] = {{"dj", true}, {" YF ", true}, {"Dj", true}, {"DJ1", false}, {"A1", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TPostingBill::IsShortageExempt(QString::fromLatin1(c.code)), c.exempt) << c.code;
}

TEST_F(MoveBill, StockKeyByOptions)
{
    gSettings.OptUseModel3 = true;
    gSettings.OptStockSOID = true;
    // With both options on, Model3 and SOID belong to the key of a stock row. Two A1 rows at one
    // warehouse therefore stay apart, and each line must find its own.
    stock("A1", "01", "4", {{"Model3", "P1"}, {"SOID", "S1"}});
    stock("A1", "01", "4", {{"Model3", "P2"}, {"SOID", ""}});
    bill("M1");
    // A transfer line has two order numbers: SOIDOut picks the row to take from, SOIDIn the row to
    // add to. The next line gives neither and must find the row whose SOID is empty.
    line("M1", "A1", "1", {{"Model3", "P1"}, {"SOIDOut", "S1"}, {"SOIDIn", "S9"}});
    line("M1", "A1", "2", {{"Model3", "P2"}});
    MsgRecorder msgs;

    ASSERT_TRUE(TUMoveBill().PostBill(QStringLiteral("M1")));
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty FROM Stock WHERE LocateID = '01' AND Model3 = 'P1'")),
              QStringLiteral("3"));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty FROM Stock WHERE LocateID = '01' AND Model3 = 'P2'")),
              QStringLiteral("2"));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty FROM Stock WHERE LocateID = '02' AND SOID = 'S9'")),
              QStringLiteral("1"));
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty FROM Stock WHERE LocateID = '02' AND Model3 = 'P2'")),
              QStringLiteral("2"));
}

TEST_F(MoveBill, CostRuleOfTheStockRowChange)
{
    stock("A1", "01", "3", {{"CostPrice", mv("10")}});
    stock("B1", "01", "3", {{"CostPrice", mv("10")}});
    stock("C1", "01", "-2", {{"CostPrice", mv("10")}});
    Probe probe;
    // Applies one change directly, with no bill and no shortage test. In the rule's braces the
    // second value is the unit cost for Set, the third the total cost of the incoming quantity for
    // WeightedAverage, so 10.01 below is for all 3 pieces together.
    auto change = [&](const char* mat, const char* q, CostRule rule) {
        StockChange c;
        c.MatID = QString::fromLatin1(mat);
        c.LocateID = QStringLiteral("01");
        c.Qty = m(q);
        c.PackQty = m("0");
        c.Cost = rule;
        probe.ChangeStockRow(c);
    };
    // (10 * 3 + 10.01) / 6 = 6.668333... -> 6.67
    change("A1", "3", {CostRule::WeightedAverage, {}, m("10.01"), {}});
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(5), QStringLiteral("6.67"));
    change("B1", "1", {CostRule::Set, m("12.5"), {}, {}});
    EXPECT_EQ(stockRow(QStringLiteral("B1"), QStringLiteral("01")).at(5), QStringLiteral("12.5"));
    // -2 + 2 = 0 leaves no quantity to divide the average by, so the old cost of 10 has to stay.
    change("C1", "2", {CostRule::WeightedAverage, {}, m("40"), {}});
    EXPECT_EQ(stockRow(QStringLiteral("C1"), QStringLiteral("01")), (QStringList{"0", "0", "0", "0", "0", "10", ""}))
        << "a row whose quantity becomes 0 keeps its cost";
}

TEST_F(MoveBill, FailuresLeaveNothing)
{
    stock("A1", "01", "10");
    stock("B1", "01", "10");
    bill("M1");
    line("M1", "A1", "2", {{"Size1", mv("2")}});
    line("M1", "B1", "2");
    MsgRecorder msgs;

    // The second group's insert at the receiving warehouse fails.
    if (RequireSession().dialect().type() == DbType::SQLite) {
        // The trigger fires on inserts only, so A1 is moved completely and B1 is already taken
        // from warehouse 01 when the failure comes. In SQLite, ABORT undoes just the failing
        // statement and leaves the transaction open; the rest must be rolled back by the posting.
        ExecuteSQL(QStringLiteral("CREATE TRIGGER StockRefuse BEFORE INSERT ON Stock WHEN NEW.MatID = 'B1' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        ExecuteSQL(QStringLiteral("CREATE FUNCTION stock_refuse() RETURNS trigger AS $$ BEGIN "
                                  "IF NEW.MatID = 'B1' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                                  "LANGUAGE plpgsql"));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER StockRefuse BEFORE INSERT ON Stock FOR EACH ROW "
                                  "EXECUTE FUNCTION stock_refuse()"));
    }
    EXPECT_THROW(TUMoveBill().PostBill(QStringLiteral("M1")), SqlError);
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(state(QStringLiteral("M1")), QStringLiteral("未审核"));
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(0), QStringLiteral("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 2);
    // PostgreSQL requires the table name when dropping a trigger, SQLite does not accept it. The
    // trigger has to go because the next posting must succeed.
    ExecuteSQL(QStringLiteral("DROP TRIGGER StockRefuse") +
               (RequireSession().dialect().type() == DbType::SQLite ? QString() : QStringLiteral(" ON Stock")));

    // Inside the caller's transaction the posting joins it; the caller's rollback removes everything.
    ASSERT_TRUE(BeginDbTrans());
    EXPECT_TRUE(TUMoveBill().PostBill(QStringLiteral("M1")));
    EXPECT_TRUE(InDbTrans()) << "a joined posting leaves the caller's transaction open";
    RollbackDbTrans();
    EXPECT_EQ(state(QStringLiteral("M1")), QStringLiteral("未审核"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 2);
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(0), QStringLiteral("10"));

    // A body that refuses rolls its own transaction back.
    Probe probe;
    // The update is really executed before the body returns false, so reading 10 afterwards proves
    // a rollback and not a skipped body.
    EXPECT_FALSE(probe.RunInTransaction(true, [] {
        ExecuteSQL(QStringLiteral("UPDATE Stock SET Qty = 0"));
        return false;
    }));
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(0), QStringLiteral("10"));
}

TEST_F(MoveBill, FailingCommitIsAnError)
{
    stock("A1", "01", "10");
    bill("M1");
    line("M1", "A1", "2");
    MsgRecorder msgs;
    // Posting the header leaves a row whose deferred reference fails only at the commit.
    ExecuteSQL(QStringLiteral("CREATE TABLE CommitParent (ID INTEGER PRIMARY KEY)"));
    // CommitParent stays empty, so the 99 inserted by the trigger has no parent, but a deferred
    // reference is checked only at the commit. SQLite checks references only while foreign key
    // enforcement is on, so the session must have it on.
    ExecuteSQL(QStringLiteral("CREATE TABLE CommitChild (P INTEGER REFERENCES CommitParent (ID) "
                              "DEFERRABLE INITIALLY DEFERRED)"));
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("CREATE TRIGGER CommitOrphan AFTER UPDATE ON MatMove "
                                  "BEGIN INSERT INTO CommitChild (P) VALUES (99); END"));
    } else {
        ExecuteSQL(QStringLiteral("CREATE FUNCTION commit_orphan() RETURNS trigger AS $$ BEGIN "
                                  "INSERT INTO CommitChild (P) VALUES (99); RETURN NEW; END $$ LANGUAGE plpgsql"));
        ExecuteSQL(QStringLiteral("CREATE TRIGGER CommitOrphan AFTER UPDATE ON MatMove FOR EACH ROW "
                                  "EXECUTE FUNCTION commit_orphan()"));
    }
    EXPECT_THROW(TUMoveBill().PostBill(QStringLiteral("M1")), SqlError);
    // SQLite keeps the transaction open when a commit fails on a deferred reference, so the
    // posting has to roll back itself after the failed commit.
    EXPECT_FALSE(InDbTrans());
    EXPECT_EQ(state(QStringLiteral("M1")), QStringLiteral("未审核"));
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(0), QStringLiteral("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 1);
}

TEST_F(MoveBill, SecondWorkstationSeesTheFirstsPosting)
{
    stock("A1", "01", "3");
    bill("M1");
    line("M1", "A1", "3");
    bill("M2");
    line("M2", "A1", "2");
    MsgRecorder msgs;
    gSettings.OptAllowNegativeStock = false;

    ASSERT_TRUE(TUMoveBill().PostBill(QStringLiteral("M1")));
    auto other = TestDb::OpenSecondSession();
    ASSERT_TRUE(other);
    {
        // Makes the second session the current one until the block ends; the checks after it read
        // through the first session again.
        DbScope scope(other.get());
        EXPECT_FALSE(TUMoveBill().PostBill(QStringLiteral("M2")));
    }
    // The message must show 0, what M1 left of the 3 pieces, and not the quantity from before that
    // posting.
    EXPECT_EQ(msgs.last(), QStringLiteral("货号:A1,规格:红 调拨数为2,库存数为0,库存不足调拨单不能入帐!"));
    EXPECT_EQ(stockRow(QStringLiteral("A1"), QStringLiteral("01")).at(0), QStringLiteral("0"));
    EXPECT_EQ(state(QStringLiteral("M2")), QStringLiteral("未审核"));
}
