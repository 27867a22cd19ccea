// The box check of stock-out and supply bills without a window: the balance
// of the lines against the boxes, 复核确认 with its refusals and its one unit,
// and the prints.

#include "BoxCheckFixture.h"
#include "DistributionFixtures.h"

#include "Report.h"
#include "ReportPdf.h"
#include "ReportTables.h"

namespace {

using BoxCheckData::BoxOwner;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class BoxCheckDataDbTest : public BoxCheckFixture {};

// Where one kind of bill is stored: the table of its lines, the key column that holds the bill
// number in both tables, and the table of its header. With it one loop checks both kinds.
struct BillTablesOf {
    QString lines, key, header;
};

} // namespace

// Each line takes from the packed quantity up to its plan and passes the rest on; the last line
// takes whatever remains, even beyond its plan. So 5 packed for 2, 2, 2 gives 2, 2, 1, and 6
// packed for 3, 2 gives 3, 3.
TEST(BoxCheckDataShareTest, PackedQuantitiesGoToTheLinesInOrder)
{
    struct Case {
        QList<int> planned;
        int packed;
        QList<int> shares;
    };
    // On a red bill both sides are negative and the filling works the same way: -4 against -3, -2
    // gives -3, then -1. A quantity of the opposite sign passes by every line but the last. With
    // no lines the result is empty, whatever was packed.
    const Case cases[] = {
        {{5}, 4, {4}},
        {{5}, 0, {0}},
        {{5}, 7, {7}},              // the last line takes what is left
        {{3, 2}, 4, {3, 1}},
        {{3, 2}, 2, {2, 0}},
        {{3, 2}, 6, {3, 3}},
        {{0, 2}, 2, {0, 2}},
        {{-3, -2}, -4, {-3, -1}},   // a red bill's lines
        {{3, 2}, -1, {0, -1}},      // nothing against the line's way
        {{2, 2, 2}, 5, {2, 2, 1}},
        {{}, 3, {}},
    };
    for (const Case& c : cases) {
        QList<Money> planned, expected;
        for (int p : c.planned)
            planned << Money::fromInt(p);
        for (int s : c.shares)
            expected << Money::fromInt(s);
        EXPECT_EQ(BoxCheckData::SharePacked(planned, Money::fromInt(c.packed)), expected)
            << c.planned.size() << " lines, packed " << c.packed;
    }
}

// Confirm takes the rows Balance returned, stores them in BoxDiffer and rewrites the bill's lines
// to the packed quantities, so a bill of 5 with 4 boxed becomes a bill of 4.
TEST_F(BoxCheckDataDbTest, TheCheckMakesThePackedQuantitiesTheBills)
{
    MsgRecorder msgs;
    stockOut("OUT-1", {{"M1", {3, 2}}});
    box("OUT-1001", "OUT-1", {{"M1", {3, 1}}});
    const QList<BoxCheckData::BalanceRow> shown = BoxCheckData::Balance(BoxOwner::StockOut, "OUT-1");
    EXPECT_EQ(describe(shown), QStringList{"A01 5/4/1 1:3/3/0 2:2/1/1"});
    const int events = eventRows();

    // The spaces around the number must not matter: the read-backs below look the bill up without
    // them.
    ASSERT_TRUE(BoxCheckData::Confirm(BoxOwner::StockOut, " OUT-1 ", shown));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // The amounts follow the new quantity at the line's prices: 4 x 10 = 40, 4 x 20 = 80 and 4 x 8
    // = 32.
    EXPECT_EQ(outLines("OUT-1"), QStringList{"M1 4 1:3 2:1 T:40 Q:80 C:32"});
    EXPECT_EQ(header("MatOut", "MatIOID", "OUT-1", "State"), QStringLiteral("已装箱"));
    EXPECT_EQ(header("MatOut", "MatIOID", "OUT-1", "SupplyMan"), QStringLiteral("李四"));
    // BoxDiffer keeps the comparison from before the rewrite, 5 against 4; worked out from the
    // lines now, the difference would be 0.
    EXPECT_EQ(differOf("OUT-1"), describe(shown));
    EXPECT_EQ(header("BoxDiffer", "MatIoID", "OUT-1", "MatID"), QStringLiteral("M1"));
    EXPECT_EQ(eventRows(), events + 1);
    // The event row holds this text in MatIOID as well as in EventName, so it is looked up by the
    // text and not by the bill number.
    EXPECT_EQ(value("SELECT EventName FROM sysEventslog WHERE MatIOID = ?", {QStringLiteral("装箱核对")}),
              QStringLiteral("装箱核对"));

    // A second check replaces the stored comparison by what the page shows then.
    const QList<BoxCheckData::BalanceRow> again = BoxCheckData::Balance(BoxOwner::StockOut, "OUT-1");
    // The plan is read from the rewritten lines, hence 4 against 4. The state 已装箱 does not stop
    // another check.
    EXPECT_EQ(describe(again), QStringList{"A01 4/4/0 1:3/3/0 2:1/1/0"});
    ASSERT_TRUE(BoxCheckData::Confirm(BoxOwner::StockOut, "OUT-1", again));
    EXPECT_EQ(differOf("OUT-1"), describe(again));
    EXPECT_EQ(outLines("OUT-1"), QStringList{"M1 4 1:3 2:1 T:40 Q:80 C:32"});
}

TEST_F(BoxCheckDataDbTest, BalanceAndRewriteFollowLinesAndBoxes)
{
    struct Case {
        const char* what;
        int sizeWidth;
        bool red;
        QList<Sizes> lines, boxed;
        QStringList balance, after;
    };
    // Goods without a box show "-" as packed and lose their line; goods found only in a box appear
    // nowhere and add no line. Two lines of one goods fill in order, so 4 packed give 3 and 1. In
    // the last case size 1 is planned but not packed, and only 17:2 stays.
    const Case cases[] = {
        {"goods no box holds", 5, false, {{"M1", {3}}, {"M2", {2}}}, {{"M1", {3}}},
         {"A01 3/3/0 1:3/3/0", "B02 2/-/2 1:2/-/2"},
         {"M1 3 1:3 T:30 Q:60 C:24"}},
        {"goods boxed but not on the bill", 5, false, {{"M1", {2}}}, {{"M1", {2}}, {"M2", {4}}},
         {"A01 2/2/0 1:2/2/0"},
         {"M1 2 1:2 T:20 Q:40 C:16"}},
        {"two lines of one goods share the packed", 5, false, {{"M1", {3}}, {"M1", {2}}}, {{"M1", {4}}},
         {"A01 3/3/0 1:3/3/0", "A01 2/1/1 1:2/1/1"},
         {"M1 3 1:3 T:30 Q:60 C:24", "M1 1 1:1 T:10 Q:20 C:8"}},
        {"red bill and boxes", 5, true, {{"M1", {3, 2}}}, {{"M1", {3, 1}}},
         {"A01 -5/-4/-1 1:-3/-3/0 2:-2/-1/-1"},
         {"M1 -4 1:-3 2:-1 T:-40 Q:-80 C:-32"}},
        {"eighteen sizes", 18, false, {{"M1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}},
         {{"M1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}},
         {"A01 3/2/1 1:1/0/1 17:2/2/0"},
         {"M1 2 17:2 T:20 Q:40 C:16"}},
    };
    MsgRecorder msgs;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the bill is built, since the read-back helpers cover only the sizes in use:
        // at a width of five the quantity in size 17 would not show.
        gSettings.OptSizeWidth = c.sizeWidth;
        const QString no = QStringLiteral("OUT-%1").arg(++n);
        stockOut(no, c.lines, c.red);
        box(no + "001", no, c.boxed, c.red);
        const QList<BoxCheckData::BalanceRow> shown = BoxCheckData::Balance(BoxOwner::StockOut, no);
        EXPECT_EQ(describe(shown), c.balance);
        ASSERT_TRUE(BoxCheckData::Confirm(BoxOwner::StockOut, no, shown));
        EXPECT_EQ(outLines(no), c.after);
        EXPECT_EQ(differOf(no), c.balance);
    }
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(BoxCheckDataDbTest, RefusedBillsKeepEverything)
{
    struct Case {
        BoxOwner owner;
        const char* no;
        const char* message;
    };
    // This bill and the three PH bills below have a line and a box each, so only their state can
    // cause the refusal.
    stockOut("OUT-P", {{"M1", {3}}}, false, QStringLiteral("已入帐"));
    box("OUT-P001", "OUT-P", {{"M1", {1}}});
    supplyBill("PH-U", SupplyState::Unaudited, {{"M1", {3}}});
    // A null state counts as not audited and brings the same message as PH-U.
    supplyBill("PH-E", QString(), {{"M1", {3}}});
    supplyBill("PH-I", SupplyState::Issued, {{"M1", {3}}});
    ExecuteSQL("UPDATE Supply SET DeliverState = 1 WHERE POID = 'PH-I'");
    for (const char* no : {"PH-U", "PH-E", "PH-I"})
        box(QString::fromLatin1(no) + "001", QString::fromLatin1(no), {{"M1", {1}}});
    const Case cases[] = {
        {BoxOwner::StockOut, "OUT-P", "出货单已入帐,不能再进行核对操作!"},
        {BoxOwner::Supply, "PH-U", "配货单尚未审核,不能进行核对操作!"},
        {BoxOwner::Supply, "PH-E", "配货单尚未审核,不能进行核对操作!"},
        {BoxOwner::Supply, "PH-I", "配货单已入帐,不能再进行核对操作!"},
        {BoxOwner::Supply, "  ", "配货单号为空,不能执行此操作！"},
        {BoxOwner::Supply, "PH-X", "配货单不存在,不能进行核对操作!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        const QString no = QString::fromLatin1(c.no);
        const BillTablesOf t = c.owner == BoxOwner::StockOut ? BillTablesOf{"MatOutList", "MatIOID", "MatOut"}
                                                             : BillTablesOf{"SupplyList", "POID", "Supply"};
        // Lines, state and event count are taken before the call. For the blank number and for
        // PH-X the lines are simply empty and must stay so.
        const QStringList before = linesOf(t.lines, t.key, no);
        const QString state = header(t.header, t.key, no, "State");
        const int events = eventRows();
        MsgRecorder msgs;
        EXPECT_FALSE(BoxCheckData::Confirm(c.owner, no, BoxCheckData::Balance(c.owner, no)));
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(linesOf(t.lines, t.key, no), before);
        EXPECT_EQ(header(t.header, t.key, no, "State"), state);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BoxDiffer"), 0);
        // Refused before anything is written, the event row too.
        EXPECT_EQ(eventRows(), events);
    }
}

// The comparison, the lines and the header go in one unit that is undone as a whole, while the
// event row is written outside it and survives the failure.
TEST_F(BoxCheckDataDbTest, AFailingRewriteUndoesTheUnitButKeepsTheEventRow)
{
    stockOut("OUT-1", {{"M1", {3, 2}}});
    box("OUT-1001", "OUT-1", {{"M1", {3, 1}}});
    // An earlier comparison of the same bill. Confirm replaces such rows, so finding OLD again as
    // the only row proves that the replacement was undone too.
    InsertRow("BoxDiffer", {{"MatIoID", "OUT-1"}, {"Code", "OLD"}});
    const QStringList lines = outLines("OUT-1");
    const int events = eventRows();
    DistributionFixtures::RefuseUpdates("MatOutList");
    {
        MsgRecorder msgs;
        EXPECT_FALSE(BoxCheckData::Confirm(BoxOwner::StockOut, "OUT-1", BoxCheckData::Balance(BoxOwner::StockOut, "OUT-1")));
        EXPECT_GE(msgs.count(), 1);
        EXPECT_NE(msgs.last(), QStringLiteral("复核确认成功！"));
    }
    DistributionFixtures::AllowUpdates("MatOutList");
    EXPECT_EQ(outLines("OUT-1"), lines);
    EXPECT_EQ(header("MatOut", "MatIOID", "OUT-1", "State"), QStringLiteral("未审核"));
    EXPECT_EQ(header("MatOut", "MatIOID", "OUT-1", "SupplyMan"), QString());
    EXPECT_EQ(value("SELECT Code FROM BoxDiffer WHERE MatIoID = 'OUT-1'"), QStringLiteral("OLD"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BoxDiffer"), 1);
    EXPECT_EQ(eventRows(), events + 1);
}

// The costs of a supply line are left alone: the cost amount stays at the fixture's 1, where cost
// price times quantity would give 7 x 4 = 28. The total does follow, 8 x 4 = 32, and M2, which no
// box holds, loses its line.
TEST_F(BoxCheckDataDbTest, ASupplyBillGetsItsCheckerAndKeepsItsIssueFlagAndCosts)
{
    MsgRecorder msgs;
    supplyBill("PH-1", SupplyState::Audited, {{"M1", {3, 2}}, {"M2", {4}}});
    box("PH-1001", "PH-1", {{"M1", {3, 1}}});
    const QList<BoxCheckData::BalanceRow> shown = BoxCheckData::Balance(BoxOwner::Supply, "PH-1");
    EXPECT_EQ(describe(shown), (QStringList{"A01 5/4/1 1:3/3/0 2:2/1/1", "B02 4/-/4 1:4/-/4"}));
    ASSERT_TRUE(BoxCheckData::Confirm(BoxOwner::Supply, "PH-1", shown));
    EXPECT_EQ(linesOf("SupplyList", "POID", "PH-1"), QStringList{"M1 4 1:3 2:1 T:32 Q:80 C:1"});
    EXPECT_EQ(header("Supply", "POID", "PH-1", "State"), QStringLiteral("已装箱"));
    EXPECT_EQ(header("Supply", "POID", "PH-1", "CheckNM"), QStringLiteral("李四"));
    // The check moves the state to 已装箱 but must not mark the bill as issued.
    EXPECT_FALSE(SupplyFlagSet(header("Supply", "POID", "PH-1", "DeliverState")));
    EXPECT_EQ(differOf("PH-1"), describe(shown));
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

// Nothing is confirmed here, so the bill prints its planned lines: 5 x 10 = 50.00 for A01, and 5 +
// 1 = 6 as the total quantity.
TEST_F(BoxCheckDataDbTest, ThePrintsHoldTheLinesAndTheBalance)
{
    stockOut("OUT-1", {{"M1", {3, 2}}, {"M2", {1}}});
    box("OUT-1001", "OUT-1", {{"M1", {3, 1}}});
    RptReport bill(BoxCheckData::StockOutBillTemplate());
    RptDatasetPtr rows = BoxCheckData::BillPrintRows(BoxOwner::StockOut, "OUT-1");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->value(0, QStringLiteral("货号")).toString(), QStringLiteral("A01"));
    bill.setDataset(BoxCheckData::PrintDataset, rows);
    const QString text = ReportPdfText(bill);
    for (const char* expected : {"出货单", "单号：OUT-1", "客户：", "A01", "B02", "50.00", "合计数量：6"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);

    // The difference list's built-in layout prints a row per line: planned, packed, unpacked.
    RptDatasetPtr balance = BoxCheckData::BalancePrintRows(BoxOwner::StockOut, "OUT-1");
    ASSERT_TRUE(balance);
    ASSERT_EQ(balance->rowCount(), 2);
    RptReport differences(BoxCheckData::BalanceTemplate());
    differences.setDataset(BoxCheckData::PrintDataset, balance);
    const QString listed = ReportPdfText(differences);
    EXPECT_TRUE(listed.contains(QStringLiteral("配货数量"))) << qPrintable(listed);
    EXPECT_TRUE(listed.contains(QRegularExpression("A01.*\\s5\\s+4\\s+1\\n"))) << qPrintable(listed);
    // B02 is in no box, so its packed column prints blank and the planned 1 is followed directly
    // by the unpacked 1.
    EXPECT_TRUE(listed.contains(QRegularExpression("B02.*\\s1\\s+1\\n"))) << qPrintable(listed);
    EXPECT_TRUE(listed.contains(QRegularExpression("合计.*6.*4.*2"))) << qPrintable(listed);
}
