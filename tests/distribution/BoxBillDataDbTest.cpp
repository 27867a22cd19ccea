/*
 * Tests the data side of packing boxes: drawing numbers, saving and deleting, the sign of red
 * bills, stepping through a bill's boxes, the checks before saving and the print queries. The
 * first fixture works on Box and BoxList rows without goods records behind them; the second adds
 * goods, warehouses and bills for the checks and prints. Helpers build a header and lines, pass
 * them to Save and read the stored lines back as one text per line, so a whole row is compared at
 * once. Messages are recorded, which lets a test show that a step ran silently or was refused with
 * the right text.
 */
#include "BoxBillData.h"
#include "BoxCheckFixture.h"
#include "BillLineModel.h"
#include "ReportDataset.h"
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

// The state is left empty on purpose: a new box saved this way must come out as 未审核. The out
// warehouse 101 is also what lines without a warehouse receive.
DataRow boxHeader(const QString& boxId, const QString& billNo)
{
    return {{"BoxID", boxId},         {"SupplyID", billNo},     {"FillDate", "2026-12-13"}, {"TabNM", "李四"},
            {"ConfirmNM", ""},        {"State", ""},            {"Des", "易碎"},            {"Operator", ""},
            {"EditDate", ""},         {"LocateIDOut", "101"},   {"LocateIDIN", "102"}};
}

// A line of goods with sizes 1 and 2, quantity their sum, amounts at price 10 and tag price 16.
DataRow boxLine(const QString& matId, int size1, int size2, const QString& locateId = QString())
{
    // Sizes 2 and 3 give quantity 5, total 50 and tag total 80, the figures that the expected
    // lines below are made of.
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

// An empty stored number means a new box. A stored number equal to boxId saves the box again, and
// a different one renames it.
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
        // The bound is the number of columns in the SELECT; a column added there needs a higher
        // bound here and a new value in every expected text.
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
        // One test narrows OptSizeWidth in the global settings, so they are put back for the tests
        // that follow.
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
    // The next number is the bill number plus the highest counter among the bill's own boxes plus
    // one, padded to three digits. A1001 and A1003 give A1004 and not the free A1002, and 999 runs
    // on to 1000. In the last case the bill number is trimmed and C1XYZ, which ends in no number,
    // is passed over.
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
        // The part before the colon is the box number, the rest is the bill it belongs to.
        for (const QString& e : c.existing)
            ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES (?, ?)", {e.section(':', 0, 0), e.section(':', 1)});
        EXPECT_EQ(NextBoxNo(c.bill), c.expected) << c.bill;
    }

    // Saved one after the other, with the middle box deleted: the gap stays.
    ExecuteSQL("DELETE FROM Box");
    // The placeholder and, further down, an empty number both ask Save to draw the next number.
    for (const char* expected : {"A1001", "A1002", "A1003"})
        EXPECT_EQ(saveBox(BoxState::NewBoxPlaceholder, "A1"), expected);
    EXPECT_TRUE(Delete("A1002"));
    EXPECT_EQ(saveBox("", "A1"), "A1004");
    EXPECT_EQ(boxesOf("A1"), QStringList({"A1001", "A1003", "A1004"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BoxBillDataDbTest, ANumberInUseIsRefusedBeforeAnythingIsWritten)
{
    // B1001 belongs to bill X although its number looks like one of bill B1; the last two cases
    // build on that.
    ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES ('A1001', 'A1'), ('B1001', 'X')");
    struct Case {
        const char* typed;
        const char* bill;
        const char* stored;
        const char* message;
    };
    // In the third case bill B1 has no boxes of its own, so the count starts at 001 and gives
    // B1001, which bill X already holds. The message quotes the number trimmed but in the case it
    // was typed.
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
        // A refusal must not leave a transaction open, or later statements would silently become
        // part of it.
        EXPECT_FALSE(InDbTrans());
    }
    // The last case tried to rename this box and move it to bill B1; after the refusal it still
    // belongs to X.
    EXPECT_EQ(LookupFieldValue("Box", "BoxID", "B1001", "SupplyID"), "X");
}

TEST_F(BoxBillDataDbTest, SaveWritesTheBoxAndReplacesItsLines)
{
    // A line without goods is dropped; an empty warehouse is the box's out warehouse.
    const QString no =
        saveBox(BoxState::NewBoxPlaceholder, "S1", {boxLine("G1", 2, 3), boxLine("", 1, 0), boxLine("G2", 0, 4, "101A")});
    ASSERT_EQ(no, "S1001");
    // G1 had no warehouse and takes 101 from the header, while G2 keeps its own 101A. For G2, 0
    // and 4 make quantity 4, total 40 and tag total 64.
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
    // An empty remark is written as such; it does not leave the earlier 易碎 standing.
    EXPECT_EQ(LookupFieldValue("Box", "BoxID", no, "Des"), "");

    // A new number typed for the stored box takes the box and its lines along.
    EXPECT_EQ(saveBox("S1-9", "S1", {boxLine("G3", 1, 1)}, BoxOwner::Supply, no), "S1-9");
    EXPECT_EQ(boxesOf("S1"), QStringList({"S1-9"}));
    // No lines may stay behind under the old number, where a later box with that number would pick
    // them up.
    EXPECT_EQ(linesOf(no), QStringList());
    EXPECT_EQ(linesOf("S1-9"), QStringList({"G3 101 2 1 1 1 20 32"}));

    // Deleted meanwhile at another workstation: the save stores it again.
    EXPECT_TRUE(Delete("S1-9"));
    EXPECT_EQ(rowsIn("Box"), 0);
    EXPECT_EQ(rowsIn("BoxList"), 0);
    // The stored number is passed although its row is gone, as a window would do that still shows
    // the box.
    EXPECT_EQ(saveBox("S1-9", "S1", {boxLine("G3", 1, 1)}, BoxOwner::Supply, "S1-9"), "S1-9");
    EXPECT_EQ(linesOf("S1-9").size(), 1);

    // Inside the caller's unit the save goes with its rollback.
    ASSERT_TRUE(BeginDbTrans());
    // S1-9 does not count as a numbered box of the bill, so the count starts at 001 again.
    EXPECT_EQ(saveBox("", "S1", {boxLine("G1", 1, 0)}), "S1001");
    EXPECT_TRUE(Delete("S1-9"));
    RollbackDbTrans();
    // The rollback takes back both steps: the new S1001 is gone and the deleted S1-9 is there
    // again with its one line.
    EXPECT_EQ(boxesOf("S1"), QStringList({"S1-9"}));
    EXPECT_EQ(rowsIn("BoxList"), 1);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BoxBillDataDbTest, BoxesOfARedStockOutBillHoldNegativeQuantities)
{
    ExecuteSQL("INSERT INTO MatOut (MatIOID, RedBill) VALUES ('R1', '√'), ('N1', '')");
    // The bill number is trimmed before the lookup. The mark counts only for a stock-out owner,
    // and a bill that does not exist is not red.
    EXPECT_TRUE(IsRedBox(BoxOwner::StockOut, " R1 "));
    EXPECT_FALSE(IsRedBox(BoxOwner::Supply, "R1"));
    EXPECT_FALSE(IsRedBox(BoxOwner::StockOut, "N1"));
    EXPECT_FALSE(IsRedBox(BoxOwner::StockOut, "none"));

    struct Case {
        BoxOwner owner;
        const char* bill;
        const char* stored;
    };
    // For the red bill, quantity, packs and sizes turn negative, while the two totals stay as they
    // were passed in. The red case must stay last, because the check after the loop reads the box
    // it leaves behind.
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
        // This line comes in with quantity -1 already, as if read back from a stored red box.
        if (c.owner == BoxOwner::StockOut)
            lines << boxLine("G2", -1, 0);
        EXPECT_EQ(saveBox(no, c.bill, lines, c.owner, no), no);
        // Saving again must not flip the sign a second time: the first line stays at -5 and does
        // not return to 5.
        EXPECT_EQ(linesOf(no).first(), c.stored) << c.bill;
    }
    // A negative quantity is kept and not turned positive. The pack count came in as 1 and becomes
    // -1, and the totals of -10 and -16 are stored as given.
    EXPECT_EQ(linesOf("R1001").last(), "G2 101 -1 -1 -1 0 -10 -16");

    // The sizes beyond the ones in use are left as they are.
    ExecuteSQL("DELETE FROM BoxList");
    ExecuteSQL("INSERT INTO BoxList (BoxID, MatID, LocateID, Qty, PackQty, Size1, Size2, Total, QuoteTotal) "
               "VALUES ('R1001', 'G9', '101', 5, 1, 2, 3, 50, 80)");
    // With only one size in use, negating changes Size1 from 2 to -2 and leaves Size2 at 3.
    gSettings.OptSizeWidth = 1;
    NegateBoxLines("R1001");
    EXPECT_EQ(linesOf("R1001"), QStringList({"G9 101 -5 -1 -2 3 50 80"}));
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BoxBillDataDbTest, WalkGoesThroughTheBillsBoxesInTextOrder)
{
    // The two foreign boxes lie just outside the bill's own in text order: W0001 sorts before W001
    // and W1002 after W005. A search by the beginning of the number instead of by the bill would
    // return them for First and Last.
    ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES ('W005', 'W'), ('W001', 'W'), ('W003', 'W'), "
               "('W1002', 'W1'), ('W0001', 'W0')");
    struct Case {
        Step step;
        const char* current;
        const char* expected;
    };
    // There is no wrap-around: stepping past either end gives an empty text. The current number is
    // only compared, so it need not exist; from the missing W002 the next one is W003.
    const Case cases[] = {
        {Step::First, "", "W001"},      {Step::Last, "", "W005"},      {Step::Next, "W003", "W005"},
        {Step::Prior, "W003", "W001"},  {Step::Next, "W005", ""},      {Step::Prior, "W001", ""},
        {Step::Next, " W001 ", "W003"}, {Step::Next, "W002", "W003"}, // a deleted current box
    };
    for (const Case& c : cases)
        EXPECT_EQ(Neighbour("W", c.step, c.current), c.expected) << int(c.step) << c.current;
    EXPECT_EQ(Neighbour("none", Step::First), "");
}

// ---- the packing window's checks and prints, on the box check fixture
// (goods M1 A01 and M2 B02, warehouses 101 and 102, 李四 at home warehouse 101)

namespace {

class BoxBillChecks : public BoxCheckFixture {
protected:
    // Lines as the window holds them: code, warehouse.
    static std::unique_ptr<CachedTableModel> grid(const QList<QPair<QString, QString>>& lines)
    {
        auto m = std::make_unique<CachedTableModel>(QString(), QString(), QStringList());
        QList<QVariantMap> rows;
        // Any line with a code gets M1 as its goods, B02 included; for these checks it only
        // matters whether the goods field is filled.
        for (const auto& [code, locate] : lines)
            rows << QVariantMap{{"Code", code}, {"LocateID", locate}, {"MatID", code.isEmpty() ? "" : "M1"}};
        // Opening the line statement first gives the model the columns of the real lines; the test
        // rows are appended after that.
        m->openStatement(BoxBillData::LineStatement(EmptyBillKey));
        m->appendRows(RowTable::fromMaps(rows));
        return m;
    }
    static QStringList rowsOf(const SqlCondition& statement, const QStringList& fields)
    {
        QStringList out;
        RptDatasetPtr rows = BoxBillData::PrintRows(statement);
        // A failed query must not pass for an empty result, which some checks below expect.
        if (!rows)
            return {"FAILED"};
        for (int r = 0; r < rows->rowCount(); ++r) {
            QStringList values;
            for (const QString& f : fields) {
                const QVariant v = rows->value(r, rows->fieldNames().indexOf(f));
                bool number = false;
                // Databases may return 3 and 3.00 for the same amount, so whatever reads as a
                // number is brought to one plain form. Codes made of digits, such as 101, go the
                // same way.
                v.toString().toDouble(&number);
                values << (number ? Money::fromVariant(v).toPlainString() : v.toString().trimmed());
            }
            out << values.join(' ');
        }
        return out;
    }
};

} // namespace

TEST_F(BoxBillChecks, ValidateRefusesInTheOrderOfTheFields)
{
    // 201 is placed at 103, outside the home warehouse 101, and 109 at 10101, below it. That place
    // decides about the right to a warehouse, not how its code begins.
    BillLineFixture::Locate("201", "103", "外仓");
    // A warehouse below the home one, its code no longer beginning with it.
    BillLineFixture::Locate("109", "10101", "分仓");
    using F = BoxBillData::CheckField;
    struct Case {
        const char* in;
        const char* out;
        QList<QPair<QString, QString>> lines;
        F field;
        const char* message;
    };
    // The refusal of a warehouse begins with the user's permitted one; the loop puts this text in
    // front of messages that start with 第.
    const QString home = QStringLiteral("你可操作的仓库权限为:101(") +
                         LookupFieldValue("Locate", "LocateID", "101", "Name") + QStringLiteral(")\r\r");
    const Case cases[] = {
        {"", "101", {{"A01", "101"}}, F::InLocate, "目标仓库不能为空！"},
        {"102", " ", {{"A01", "101"}}, F::OutLocate, "源仓库不能为空！"},
        {"999", "101", {{"A01", "101"}}, F::InLocate, "目标仓库编号不存在,请重输！"},
        {"102", "998", {{"A01", "101"}}, F::OutLocate, "源仓库编号不存在,请重输！"},
        {"102", "101", {{"", "101"}}, F::Lines, "装箱单内容为空，不能保存!"},
        {"102", "101", {{"", ""}, {"A01", "101"}, {"B02", "201"}}, F::Lines,
         "第2行仓库为:201(外仓)\r\r无此仓库权限,请检查！"},
        {"102", "101", {{"A01", "109"}, {"B02", ""}}, F::None, ""},
    };
    for (const Case& c : cases) {
        msgs.clear();
        auto lines = grid(c.lines);
        EXPECT_EQ(BoxBillData::ValidateBill({c.in, c.out, "装箱单", "101"}, *lines), c.field) << c.message;
        const QString text = QString::fromUtf8(c.message);
        if (c.field == F::None)
            EXPECT_EQ(msgs.count(), 0);
        else if (text.startsWith(QStringLiteral("第")))
            EXPECT_EQ(msgs.last(), home + text);
        else
            EXPECT_EQ(msgs.last(), text);
    }
    // The line without goods is gone before the warehouses are tested.
    auto lines = grid({{"", ""}, {"A01", "101"}});
    EXPECT_EQ(BoxBillData::ValidateBill({"102", "101", "装箱单", "101"}, *lines), F::None);
    // ValidateBill changes the model it is given: of the two lines only the one with goods is
    // left.
    EXPECT_EQ(lines->rowCount(), 1);
    // The root, or no home warehouse, admits every warehouse.
    EXPECT_TRUE(BoxBillData::WithinHome("201", "1"));
    EXPECT_TRUE(BoxBillData::WithinHome("201", ""));
    EXPECT_FALSE(BoxBillData::WithinHome("102", "101"));
    // Checking alone stores nothing, not even after a bill that passed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Box"), 0);
}

TEST_F(BoxBillChecks, SaveLogsInItsUnitAndLeavesALockedBoxAlone)
{
    DataRow head{{"BoxID", BoxState::NewBoxPlaceholder}, {"SupplyID", "OUT1"}, {"LocateIDOut", "101"},
                   {"LocateIDIN", "102"}, {"State", BoxState::Unaudited}};
    DataRow line{{"MatID", "M1"}, {"Qty", "3"}, {"Size1", "3"}};
    const int before = eventRows();
    // With the document name and the log text filled in, Save also writes one event row. The name
    // goes into MatIOID and the text into Des, as the query below reads them.
    const QString no = BoxBillData::Save({head, {line}, QString(), BoxOwner::StockOut, "装箱单", "出货单号OUT1"});
    ASSERT_EQ(no, "OUT1001");
    EXPECT_EQ(eventRows(), before + 1);
    EXPECT_EQ(value("SELECT Des FROM sysEventslog WHERE MatIOID = ? AND EventName = ?", {"装箱单", "保存"}),
              "出货单号OUT1");

    // The state is changed directly in the table, as if another workstation had audited the box
    // while this one still held the old header.
    ExecuteSQL("UPDATE Box SET State = ? WHERE BoxID = ?", {BoxState::Audited, no});
    head.insert("BoxID", no);
    line.insert("Size1", "9");
    // Save returns the number as if it had stored the box, yet changes nothing: two lines with
    // Size1 9 are offered, and the single line with 3 remains. No message appears either.
    EXPECT_EQ(BoxBillData::Save({head, {line, line}, no, BoxOwner::StockOut, "装箱单", "出货单号OUT1"}), no);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BoxList WHERE BoxID = ?", {no}), 1);
    EXPECT_EQ(amount(value("SELECT Size1 FROM BoxList WHERE BoxID = ?", {no})), "3");
    EXPECT_EQ(header(QStringLiteral("Box"), "BoxID", no, "State"), BoxState::Audited);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(BoxBillChecks, PrintQueriesGiveLinesTheBoxAndGoodsSums)
{
    stockOut("OUT1", {{"M1", {3, 2}}});
    // The goods M2 stand on two lines with M1 between them, so the detail has to keep the line
    // order while the summary has to bring both together.
    box("OUT1001", "OUT1", {{"M2", {1}}, {"M1", {2, 1}}, {"M2", {0, 2}}});
    box("OUT1002", "OUT1", {});
    // Each line counts as one pack, which makes the pack sums below equal to the number of lines.
    ExecuteSQL("UPDATE BoxList SET PackQty = 1 WHERE BoxID = 'OUT1001'");

    EXPECT_EQ(rowsOf(BoxBillData::OpenDetailPrintQuery("OUT1001"), {"单号", "配货单号", "货号", "颜色", "数量", "金额", "size1", "size2"}),
              QStringList({"OUT1001 OUT1 B02 蓝 1 10 1 0", "OUT1001 OUT1 A01 红 3 30 2 1", "OUT1001 OUT1 B02 蓝 2 20 0 2"}));
    // The mark is one row for the whole box: three lines of one pack each, quantity 1 + 3 + 2 = 6
    // and amount 60 at price 10. The number is trimmed before the search.
    EXPECT_EQ(rowsOf(BoxBillData::OpenMarkPrintQuery(" OUT1001 "),
                     {"单号", "配货单号", "调出仓库编号", "调入仓库", "制单人", "件数", "数量", "金额"}),
              QStringList({"OUT1001 OUT1 101 二仓 李四 3 6 60"}));
    // One row for each of the goods, ordered by code. For B02 the lines (1, 0) and (0, 2) add up
    // to sizes 1 and 2, quantity 3, two packs and amount 30.
    EXPECT_EQ(rowsOf(BoxBillData::OpenSummaryPrintQuery("OUT1001"), {"货号", "款名", "件数", "数量", "金额", "size1", "size2"}),
              QStringList({"A01 " + LookupFieldValue("MMF", "MatID", "M1", "Name").trimmed() + " 1 3 30 2 1",
                           "B02 " + LookupFieldValue("MMF", "MatID", "M2", "Name").trimmed() + " 2 3 30 1 2"}));
    // A box without lines prints no mark row and an empty detail.
    EXPECT_EQ(rowsOf(BoxBillData::OpenMarkPrintQuery("OUT1002"), {"单号"}), QStringList());
    EXPECT_EQ(rowsOf(BoxBillData::OpenDetailPrintQuery("OUT1002"), {"单号"}), QStringList());
    // The placeholder of a box not yet saved matches no stored row, so the query runs and gives an
    // empty result instead of failing.
    EXPECT_EQ(rowsOf(BoxBillData::OpenMarkPrintQuery(BoxState::NewBoxPlaceholder), {"单号"}), QStringList());
}
