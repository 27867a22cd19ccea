#include "BoxBillData.h"
#include "DbTrans.h"
#include "Globals.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "SupplyStates.h"
#include "TestDb.h"

namespace {

using namespace BoxBillData;

Money boxMoney(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

DataRow boxHeader(const QString& boxId, const QString& billNo)
{
    return {{"BoxID", boxId},         {"SupplyID", billNo},     {"FillDate", "2026-12-13"}, {"TabNM", "李四"},
            {"ConfirmNM", ""},        {"State", ""},            {"Des", "易碎"},            {"Operator", ""},
            {"EditDate", ""},         {"LocateIDOut", "101"},   {"LocateIDIN", "102"}};
}

// A line of goods with sizes 1 and 2, quantity their sum, amounts at price 10 and tag price 16.
DataRow boxLine(const QString& matId, int size1, int size2, const QString& locateId = QString())
{
    const Money qty = Money::fromInt(size1 + size2);
    return {{"MatID", matId},
            {"Model", "红"},
            {"LocateID", locateId},
            {"Price", QVariant::fromValue(boxMoney("10"))},
            {"Qty", QVariant::fromValue(qty)},
            {"Total", QVariant::fromValue(qty * boxMoney("10"))},
            {"QuotePrice", "16"},
            {"QuoteTotal", QVariant::fromValue(qty * boxMoney("16"))},
            {"PackQty", "1"},
            {"Discount", ""},
            {"Size1", size1},
            {"Size2", size2}};
}

QString saveBox(const QString& boxId, const QString& billNo, const QList<DataRow>& lines = {},
                BoxOwner owner = BoxOwner::Supply, const QString& stored = QString())
{
    return Save({boxHeader(boxId, billNo), lines, stored, owner});
}

QStringList boxesOf(const QString& billNo)
{
    QStringList ids;
    QSqlQuery q = OpenPassedOn("SELECT BoxID FROM Box WHERE SupplyID = ? ORDER BY BoxID", {billNo});
    while (q.next())
        ids << FieldText(q, 0);
    return ids;
}

// "MatID LocateID Qty PackQty Size1 Size2 Total QuoteTotal" of each line of a box, in line order.
QStringList linesOf(const QString& boxId)
{
    QStringList rows;
    QSqlQuery q = OpenPassedOn("SELECT MatID, LocateID, Qty, PackQty, Size1, Size2, Total, QuoteTotal FROM BoxList "
                               "WHERE BoxID = ? ORDER BY ID",
                               {boxId});
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < 8; ++i)
            values << FieldText(q, i);
        rows << values.join(' ');
    }
    return rows;
}

int rowsIn(const QString& table)
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace

class BoxBillDataDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        gLogin.CurrentUserName = "李四";
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        gLogin = LoginState();
        DbTest::TearDown();
    }
    MsgRecorder msgs;
};

TEST_F(BoxBillDataDbTest, NumbersFollowTheBillsOwnBoxes)
{
    struct Case {
        QStringList existing; // "BoxID:SupplyID"
        const char* bill;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "OUT2612-0001", "OUT2612-0001001"},
        {{"A1001:A1", "A1003:A1"}, "A1", "A1004"},
        // The boxes of bill A10 begin with "A1" too; they are not A1's.
        {{"A10001:A10", "A10002:A10"}, "A1", "A1001"},
        {{"A10150:A10"}, "A1", "A1001"},
        {{"B999:B"}, "B", "B1000"},
        {{"C1002:C1", "C1XYZ:C1"}, " C1 ", "C1003"},
    };
    for (const Case& c : cases) {
        ExecuteSQL("DELETE FROM Box");
        for (const QString& e : c.existing)
            ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES (?, ?)", {e.section(':', 0, 0), e.section(':', 1)});
        EXPECT_EQ(NextBoxNo(c.bill), c.expected) << c.bill;
    }

    // Saved one after the other, with the middle box deleted: the gap stays.
    ExecuteSQL("DELETE FROM Box");
    for (const char* expected : {"A1001", "A1002", "A1003"})
        EXPECT_EQ(saveBox(BoxState::NewBoxPlaceholder, "A1"), expected);
    EXPECT_TRUE(Delete("A1002"));
    EXPECT_EQ(saveBox("", "A1"), "A1004");
    EXPECT_EQ(boxesOf("A1"), QStringList({"A1001", "A1003", "A1004"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BoxBillDataDbTest, ANumberInUseIsRefusedBeforeAnythingIsWritten)
{
    ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES ('A1001', 'A1'), ('B1001', 'X')");
    struct Case {
        const char* typed;
        const char* bill;
        const char* stored;
        const char* message;
    };
    const Case cases[] = {
        {"A1001", "A1", "", "单号A1001已经存在，请重输！"},     // typed for a new box
        {" a1001 ", "A1", "", "单号a1001已经存在，请重输！"},   // codes compare without case
        {"", "B1", "", "单号B1001已经存在，请重输！"},           // drawn, but a box of another bill has it
        {"A1001", "B1", "B1001", "单号A1001已经存在，请重输！"}, // a stored box renamed onto another
    };
    for (const Case& c : cases) {
        msgs.clear();
        EXPECT_EQ(saveBox(c.typed, c.bill, {boxLine("G1", 1, 1)}, BoxOwner::Supply, c.stored), "") << c.typed;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(rowsIn("Box"), 2) << c.typed;
        EXPECT_EQ(rowsIn("BoxList"), 0) << c.typed;
        EXPECT_FALSE(InDbTrans());
    }
    EXPECT_EQ(LookupFieldValue("Box", "BoxID", "B1001", "SupplyID"), "X");
}

TEST_F(BoxBillDataDbTest, SaveWritesTheBoxAndReplacesItsLines)
{
    // A line without goods is dropped; an empty warehouse is the box's out warehouse.
    const QString no =
        saveBox(BoxState::NewBoxPlaceholder, "S1", {boxLine("G1", 2, 3), boxLine("", 1, 0), boxLine("G2", 0, 4, "101A")});
    ASSERT_EQ(no, "S1001");
    EXPECT_EQ(linesOf(no), QStringList({"G1 101 5 1 2 3 50 80", "G2 101A 4 1 0 4 40 64"}));
    QStringList header{"SupplyID", "TabNM", "State", "Des", "LocateIDOut", "LocateIDIN"};
    ASSERT_TRUE(SQLFirstValues("SELECT SupplyID, TabNM, State, Des, LocateIDOut, LocateIDIN FROM Box WHERE BoxID = ?",
                               {no}, header));
    EXPECT_EQ(header, QStringList({"S1", "李四", "未审核", "易碎", "101", "102"}));
    EXPECT_TRUE(SQLFirstValue("SELECT FillDate FROM Box WHERE BoxID = ?", {no}).startsWith("2026-12-13"));

    // A second save under the stored number keeps its state and replaces the lines.
    ExecuteSQL("UPDATE Box SET State = '新单' WHERE BoxID = ?", {no});
    DataRow again = boxHeader(no, "S1");
    again.insert("State", BoxState::New);
    again.insert("Des", "");
    EXPECT_EQ(Save({again, {boxLine("G3", 1, 1)}, no, BoxOwner::Supply}), no);
    EXPECT_EQ(linesOf(no), QStringList({"G3 101 2 1 1 1 20 32"}));
    EXPECT_EQ(LookupFieldValue("Box", "BoxID", no, "State"), "新单");
    EXPECT_EQ(LookupFieldValue("Box", "BoxID", no, "Des"), "");

    // A new number typed for the stored box takes the box and its lines along.
    EXPECT_EQ(saveBox("S1-9", "S1", {boxLine("G3", 1, 1)}, BoxOwner::Supply, no), "S1-9");
    EXPECT_EQ(boxesOf("S1"), QStringList({"S1-9"}));
    EXPECT_EQ(linesOf(no), QStringList());
    EXPECT_EQ(linesOf("S1-9"), QStringList({"G3 101 2 1 1 1 20 32"}));

    // Deleted meanwhile at another workstation: the save stores it again.
    EXPECT_TRUE(Delete("S1-9"));
    EXPECT_EQ(rowsIn("Box"), 0);
    EXPECT_EQ(rowsIn("BoxList"), 0);
    EXPECT_EQ(saveBox("S1-9", "S1", {boxLine("G3", 1, 1)}, BoxOwner::Supply, "S1-9"), "S1-9");
    EXPECT_EQ(linesOf("S1-9").size(), 1);

    // Inside the caller's unit the save goes with its rollback.
    ASSERT_TRUE(BeginDbTrans());
    EXPECT_EQ(saveBox("", "S1", {boxLine("G1", 1, 0)}), "S1001");
    EXPECT_TRUE(Delete("S1-9"));
    RollbackDbTrans();
    EXPECT_EQ(boxesOf("S1"), QStringList({"S1-9"}));
    EXPECT_EQ(rowsIn("BoxList"), 1);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BoxBillDataDbTest, BoxesOfARedStockOutBillHoldNegativeQuantities)
{
    ExecuteSQL("INSERT INTO MatOut (MatIOID, RedBill) VALUES ('R1', '√'), ('N1', '')");
    EXPECT_TRUE(IsRedBox(BoxOwner::StockOut, " R1 "));
    EXPECT_FALSE(IsRedBox(BoxOwner::Supply, "R1"));
    EXPECT_FALSE(IsRedBox(BoxOwner::StockOut, "N1"));
    EXPECT_FALSE(IsRedBox(BoxOwner::StockOut, "none"));

    struct Case {
        BoxOwner owner;
        const char* bill;
        const char* stored;
    };
    const Case cases[] = {
        {BoxOwner::StockOut, "N1", "G1 101 5 1 2 3 50 80"},
        // A supply bill of the same number as a red stock-out bill.
        {BoxOwner::Supply, "R1", "G1 101 5 1 2 3 50 80"},
        {BoxOwner::StockOut, "R1", "G1 101 -5 -1 -2 -3 50 80"},
    };
    for (const Case& c : cases) {
        ExecuteSQL("DELETE FROM Box");
        ExecuteSQL("DELETE FROM BoxList");
        const QString no = saveBox("", c.bill, {boxLine("G1", 2, 3)}, c.owner);
        ASSERT_FALSE(no.isEmpty());
        EXPECT_EQ(linesOf(no), QStringList({c.stored})) << c.bill;
        // Saved again from the window's (absolute) values, or from stored negative ones.
        QList<DataRow> lines{boxLine("G1", 2, 3)};
        if (c.owner == BoxOwner::StockOut)
            lines << boxLine("G2", -1, 0);
        EXPECT_EQ(saveBox(no, c.bill, lines, c.owner, no), no);
        EXPECT_EQ(linesOf(no).first(), c.stored) << c.bill;
    }
    EXPECT_EQ(linesOf("R1001").last(), "G2 101 -1 -1 -1 0 -10 -16");

    // The sizes beyond the ones in use are left as they are.
    ExecuteSQL("DELETE FROM BoxList");
    ExecuteSQL("INSERT INTO BoxList (BoxID, MatID, LocateID, Qty, PackQty, Size1, Size2, Total, QuoteTotal) "
               "VALUES ('R1001', 'G9', '101', 5, 1, 2, 3, 50, 80)");
    gSettings.OptSizeWidth = 1;
    NegateBoxLines("R1001");
    EXPECT_EQ(linesOf("R1001"), QStringList({"G9 101 -5 -1 -2 3 50 80"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BoxBillDataDbTest, WalkGoesThroughTheBillsBoxesInTextOrder)
{
    ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES ('W005', 'W'), ('W001', 'W'), ('W003', 'W'), "
               "('W1002', 'W1'), ('W0001', 'W0')");
    struct Case {
        Step step;
        const char* current;
        const char* expected;
    };
    const Case cases[] = {
        {Step::First, "", "W001"},      {Step::Last, "", "W005"},      {Step::Next, "W003", "W005"},
        {Step::Prior, "W003", "W001"},  {Step::Next, "W005", ""},      {Step::Prior, "W001", ""},
        {Step::Next, " W001 ", "W003"}, {Step::Next, "W002", "W003"}, // a deleted current box
    };
    for (const Case& c : cases)
        EXPECT_EQ(Neighbour("W", c.step, c.current), c.expected) << int(c.step) << c.current;
    EXPECT_EQ(Neighbour("none", Step::First), "");
}
