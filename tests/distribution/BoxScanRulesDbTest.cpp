// The rules of a scan into a box: aliases, the scan column, the planned and
// boxed quantities, and the verdict with its questions, as tables of cases.

#include "BoxCheckFixture.h"

#include "BoxScanRules.h"
#include "MsgRecorder.h"

using namespace BoxScanRules;

namespace {

// Runs on the box check fixture with the barcode split set, so that a text such as A0103 reads as
// goods A01 and size 03.
class BoxScanRulesTest : public BoxCheckFixture {
protected:
    void SetUp() override
    {
        BoxCheckFixture::SetUp();
        // A skip inside the base SetUp only leaves that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        // Goods part of three characters, then two for the size.
        gSettings.OptBarColor = 3;
    }
};

const BoxOwner kOut = BoxOwner::StockOut;
const BoxOwner kSupply = BoxOwner::Supply;

} // namespace

// The chain X, Y, Z, W is longer than either kind follows: a stock-out box stops after two steps
// at Z, a supply box after one at Y. A text without an alias comes back as it is, only trimmed.
TEST_F(BoxScanRulesTest, AliasesAreFollowedTwiceForAStockOutBoxAndOnceForASupplyBox)
{
    InsertRow("mmfbarcode", {{"BarCode", "X"}, {"NewBarCode", "Y"}});
    InsertRow("mmfbarcode", {{"BarCode", "Y"}, {"NewBarCode", "Z"}});
    InsertRow("mmfbarcode", {{"BarCode", "Z"}, {"NewBarCode", "W"}});
    EXPECT_EQ(ResolveAlias(" X ", kOut), QStringLiteral("Z"));
    EXPECT_EQ(ResolveAlias("X", kSupply), QStringLiteral("Y"));
    EXPECT_EQ(ResolveAlias("A0103", kOut), QStringLiteral("A0103"));
    EXPECT_EQ(ResolveAlias(" A0103 ", kSupply), QStringLiteral("A0103"));
    // An alias stored with spaces around stands for its trimmed text.
    InsertRow("mmfbarcode", {{"BarCode", "S"}, {"NewBarCode", " X "}});
    // The stored " X " must be trimmed before the second step, or its own alias Y would not be
    // found.
    EXPECT_EQ(ResolveAlias("S", kOut), QStringLiteral("Y"));
    EXPECT_EQ(ResolveAlias("S", kSupply), QStringLiteral("X"));
}

TEST_F(BoxScanRulesTest, TheScanColumnFollowsTheBarcodeMode)
{
    // The field is the column the scan was typed in, and the owner decides what happens when the
    // text cannot be split.
    struct Case {
        const char* text;
        bool barcode;
        const char* field;
        BoxOwner owner;
        const char* goods;
        const char* column;
    } cases[] = {
        {"A0103", true, "Code", kOut, "A01", "Size3"},
        {"A0103", false, "Code", kOut, "A0103", "Size1"},
        // Too short to split: the line stays as typed.
        {"A01", true, "Code", kOut, "A01", "Code"},
        {"A01", true, "Size2", kOut, "A01", "Size2"},
        {"A01", true, "Code", kSupply, "A01", "Size1"},
        // A size beyond those in use is no size.
        {"A0109", true, "Code", kOut, "A0109", "Qty"},
        {"A0109", true, "Code", kSupply, "A0109", "Size1"},
    };
    // A0103 splits into A01 and Size3 only in barcode mode; otherwise the whole text is the goods
    // and counts in Size1. When no split is possible, a stock-out box keeps the field for a short
    // text and takes Qty for size 09, as only five sizes are in use. A supply box falls back to
    // Size1 in both cases.
    for (const Case& c : cases) {
        const ScanTarget t = SplitScan(c.text, c.barcode, c.field, c.owner);
        EXPECT_EQ(t.goodsText, QString::fromLatin1(c.goods)) << c.text << ' ' << c.field;
        EXPECT_EQ(t.column, QString::fromLatin1(c.column)) << c.text << ' ' << c.field;
    }
    // A style code gives up its last two characters as the size, whatever the length of the rest:
    // K00102 is K001 in size 2, although the goods part of a barcode is set to three characters.
    const ScanTarget style = SplitStyleCode("K00102", true);
    EXPECT_EQ(style.goodsText, QStringLiteral("K001"));
    EXPECT_EQ(style.column, QStringLiteral("Size2"));
    EXPECT_EQ(SplitStyleCode("K00102", false).column, QStringLiteral("Size1"));
}

// The plan sums all lines of the goods on the bill, the boxed quantity all its boxes except the
// one being edited. For A01 in size 3 the plan is 2 + 1 = 3 and the boxes hold 1 + 2 = 3, or 1
// when OUT1002 is left out.
TEST_F(BoxScanRulesTest, PlannedAndBoxedQuantitiesSumTheBillsLinesAndTheOtherBoxes)
{
    // The bill asks A01 in two lines: 2 and 1 in size 3.
    stockOut("OUT1", {{"M1", {0, 0, 2}}, {"M1", {1, 0, 1}}, {"M2", {0, 0, 5}}});
    stockOut("RED1", {{"M1", {0, 0, 2}}}, true);
    supplyBill("P1", SupplyState::Audited, {{"M1", {4}}});
    box("OUT1001", "OUT1", {{"M1", {0, 0, 1}}, {"M2", {0, 0, 5}}});
    box("OUT1002", "OUT1", {{"M1", {1, 0, 2}}});
    // A box of another bill; its 9 pieces must not turn up in any sum of OUT1.
    box("OUT2001", "OUT2", {{"M1", {0, 0, 9}}});
    const auto planned = [](BoxOwner owner, const char* bill, const char* column) {
        // An empty box number leaves no box out, and it has no bearing on the plan.
        return PlannedAndBoxedQty(owner, bill, "A01", column, "").planned;
    };
    struct Case {
        const char* what;
        // The quantities are fetched while the table is being built, so the bills and boxes above
        // must already be there. The plan depends on the owner, so OUT1 asked as a supply bill
        // gives 0, whereas its boxes are found by number alone and still give 3. A column that is
        // not a quantity in use, such as Price or Size9, gives 0.
        Money got;
        const char* expected;
    } cases[] = {
        {"P size 3", planned(kOut, "OUT1", "Size3"), "3"},
        {"P qty", planned(kOut, "OUT1", "Qty"), "4"},
        {"P size 2", planned(kOut, "OUT1", "Size2"), "0"},
        {"P red", planned(kOut, "RED1", "Size3"), "-2"},
        {"P supply", planned(kSupply, "P1", "Size1"), "4"},
        {"P supply of a stock-out bill", planned(kSupply, "OUT1", "Size3"), "0"},
        {"P unknown column", planned(kOut, "OUT1", "Price"), "0"},
        {"P size beyond those in use", planned(kOut, "OUT1", "Size9"), "0"},
        {"B all boxes", PlannedAndBoxedQty(kOut, "OUT1", "A01", "Size3", "").boxed, "3"},
        {"B without the box edited", PlannedAndBoxedQty(kOut, "OUT1", "A01", "Size3", "OUT1002").boxed, "1"},
        {"P with the box edited left out", PlannedAndBoxedQty(kOut, "OUT1", "A01", "Size3", "OUT1002").planned, "3"},
        {"B other goods", PlannedAndBoxedQty(kOut, "OUT1", "B02", "Size3", "").boxed, "5"},
        {"B none", PlannedAndBoxedQty(kOut, "OUT1", "A01", "Size2", "").boxed, "0"},
        {"B of a new box", PlannedAndBoxedQty(kOut, "OUT1", "A01", "Size3", QString()).boxed, "3"},
        {"B of a supply bill's boxes", PlannedAndBoxedQty(kSupply, "OUT1", "A01", "Size3", "").boxed, "3"},
        {"B unknown column", PlannedAndBoxedQty(kOut, "OUT1", "A01", "Price", "").boxed, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.toPlainString(), QString::fromLatin1(c.expected)) << c.what;
    EXPECT_FALSE(OverQtyTold());
    // This is an update, so it relies on a row for user 000 being there already.
    ExecuteSQL("UPDATE SoftUserMsg SET IsMoreQty = 1 WHERE SoftUserID = '000'");
    EXPECT_TRUE(OverQtyTold());
}

// A scan adds one piece to what this box and the others hold, and the sum is measured against the
// plan: with 2 planned and 1 held the scan counts, with 2 held it is one too many. An accepted
// scan is Fill when the box has no line for the goods yet and Count when it has.
TEST_F(BoxScanRulesTest, TheVerdictAsksAndRefusesAsTheBillsKindSays)
{
    const QString notOnBill = QStringLiteral("配货单中无此条码(尺码Size3错误)，且不允许超数!");
    const QString askNotOnBill = QStringLiteral("配货单中无此条码(尺码Size3错误)，确认扫入吗？");
    const QString told = QStringLiteral("本条码检货数量超过配货数量(已装箱完毕)，请重扫条码！");
    const QString askSupplyNone = QStringLiteral("配货单中无此条码,重扫条码吗!");
    const QString askSupplyOver = QStringLiteral("本条码检货数量超过配货数量,重扫条码吗!");
    struct Case {
        const char* what;
        BoxOwner owner;
        // boxed is what the other boxes hold, held what this box holds.
        int planned, boxed, held;
        bool found, allowOver, overTold;
        // The answers given to the questions, in order. OK accepts the scan of a stock-out box,
        // but a supply box asks whether to scan again, so there Yes drops the scan and No lets it
        // in.
        QList<int> answers;
        ScanVerdict verdict;
        QStringList messages;
        // Only a stock-out box sounds, on each refusal and also with its question, even when that
        // is answered with OK.
        int sounds;
        // For a typed quantity held already includes the new amount, so no piece is added: 2 typed
        // against a plan of 2 passes, 3 does not.
        bool typed = false;
    } cases[] = {
        {"first scan", kOut, 2, 0, 0, false, false, false, {}, ScanVerdict::Fill, {}, 0},
        {"second scan", kOut, 2, 0, 1, true, false, false, {}, ScanVerdict::Count, {}, 0},
        {"third scan, silent", kOut, 2, 0, 2, true, false, false, {}, ScanVerdict::Drop, {}, 1},
        {"third scan, told", kOut, 2, 0, 2, true, false, true, {}, ScanVerdict::Drop, {told}, 1},
        {"third scan, allowed", kOut, 2, 0, 2, true, true, true, {}, ScanVerdict::Count, {}, 0},
        {"another box holds it all", kOut, 2, 2, 0, false, false, false, {}, ScanVerdict::Drop, {}, 1},
        {"not on the bill", kOut, 0, 0, 0, false, false, false, {}, ScanVerdict::Drop, {notOnBill}, 1},
        {"not on the bill, allowed, OK", kOut, 0, 0, 0, false, true, false, {IDOK}, ScanVerdict::Fill, {askNotOnBill}, 1},
        {"not on the bill, allowed, Cancel", kOut, 0, 0, 0, false, true, false, {IDCANCEL}, ScanVerdict::Drop,
         {askNotOnBill}, 1},
        {"typed up to the plan", kOut, 2, 0, 2, true, false, true, {}, ScanVerdict::Count, {}, 0, true},
        {"typed beyond the plan", kOut, 2, 0, 3, true, false, true, {}, ScanVerdict::Drop, {told}, 1, true},
        {"red bill", kOut, -2, 0, 0, false, false, false, {}, ScanVerdict::Drop, {}, 1},
        {"red bill, allowed", kOut, -2, 0, 0, false, true, false, {}, ScanVerdict::Fill, {}, 0},
        {"supply, second", kSupply, 2, 0, 1, true, false, false, {}, ScanVerdict::Count, {}, 0},
        {"supply, third, No", kSupply, 2, 0, 2, true, false, false, {IDNO}, ScanVerdict::Count, {askSupplyOver}, 0},
        {"supply, third, Yes", kSupply, 2, 0, 2, true, false, false, {IDYES}, ScanVerdict::Drop, {askSupplyOver}, 0},
        {"supply, other boxes count", kSupply, 2, 2, 0, true, false, false, {IDYES}, ScanVerdict::Drop,
         {askSupplyOver}, 0},
        {"supply, a new line is never over", kSupply, 2, 5, 0, false, false, false, {}, ScanVerdict::Fill, {}, 0},
        {"supply, not on the bill, Yes", kSupply, 0, 0, 0, false, false, false, {IDYES}, ScanVerdict::Drop,
         {askSupplyNone}, 0},
        {"supply, not on the bill, No", kSupply, 0, 0, 0, false, false, false, {IDNO}, ScanVerdict::Fill,
         {askSupplyNone}, 0},
    };
    // A red bill has a negative plan, so the first piece is already over it: 0 + 1 is more than
    // -2. The scan is dropped unless going over is allowed. A new line of a supply box is not
    // measured at all, even with 5 boxed against 2.
    for (const Case& c : cases) {
        MsgRecorder msgs;
        msgs.answers = c.answers;
        ScanFacts f;
        f.owner = c.owner;
        f.column = QStringLiteral("Size3");
        f.planned = Money::fromInt(c.planned);
        f.boxed = Money::fromInt(c.boxed);
        f.held = Money::fromInt(c.held);
        f.found = c.found;
        f.allowOver = c.allowOver;
        // Decides only whether the refusal for too many pieces is also shown as a message; the
        // verdict and the sound stay the same.
        f.overQtyTold = c.overTold;
        f.typed = c.typed;
        int sounds = 0;
        EXPECT_EQ(Judge(f, [&] { ++sounds; }), c.verdict) << c.what;
        QStringList texts;
        for (const MsgBoxRequest& m : msgs.messages)
            texts << m.text;
        // The whole list is compared, so an extra question fails the case just as a missing one
        // does.
        EXPECT_EQ(texts, c.messages) << c.what;
        EXPECT_EQ(sounds, c.sounds) << c.what;
    }
}
