// The shop's delivery re-check without a window: code entry into the counted
// rows, terminal sizes and quantities, the comparison with its message and
// SupplyDiff rows, their replacement, and the report's size rows.

#include "CachedTableModel.h"
#include "FormStyle.h"
#include "SupplyCheckData.h"
#include "SupplySignFixture.h"

using namespace SupplyCheckData;

namespace {

// The id is the code with "-id" behind it, and the quantity is the sum of the sizes: {2, 1} gives
// 3. An empty list gives a quantity of zero, which a test may then set by hand.
QtyRow qtyRow(const char* code, const char* model, const QList<int>& sizes, const char* name = "甲")
{
    QtyRow r{QString::fromLatin1(code) + QStringLiteral("-id"), QString::fromLatin1(code), QString::fromUtf8(name),
             QString::fromUtf8(model), Money(), {}};
    for (int s : sizes) {
        r.sizes << Money::fromInt(s);
        r.qty += Money::fromInt(s);
    }
    return r;
}

QString moneyText(const DataRow& row, const char* column)
{
    // Null gets a word of its own, so that a quantity that was not supplied cannot pass for a
    // supplied 0.
    const QVariant v = RowValue(row, QString::fromLatin1(column));
    return v.isNull() ? QStringLiteral("null") : v.value<Money>().toPlainString();
}

} // namespace

class SupplyCheckDataDbTest : public SupplySignFixture {
protected:
    void SetUp() override
    {
        SupplySignFixture::SetUp();
        if (IsSkipped())
            return;
        // The code ABC has no digits at its end, and it shares its first letter with A01. The
        // tests use it for a code without a size and for a search that finds several goods.
        BillLineFixture::Goods(QStringLiteral("MX"), QStringLiteral("ABC"), {{"Model", "黑"}});
        rows = std::make_unique<CachedTableModel>(QString(), QString(), CheckColumns());
    }
    // The code typed into a new row, then its entry.
    CheckRows::Result type(const char* code, bool barcode = true)
    {
        const int row = rows->appendRow({{QStringLiteral("Code"), QString::fromLatin1(code)}});
        // Every call makes a new CheckRows, so what one scan leaves for the next is held in the
        // model alone.
        return CheckRows(*rows).Enter(row, barcode, false);
    }
    QString at(int row, const char* field) const { return rows->value(row, QString::fromLatin1(field)).toString(); }
    std::unique_ptr<CachedTableModel> rows;
};

TEST_F(SupplyCheckDataDbTest, ComparisonTellsEveryDifference)
{
    struct Case {
        const char* what;
        QList<QtyRow> supplied, counted;
        bool any;
        QStringList said;  // parts of the message
        int diffRows;
    };
    // With no sizes given, the two quantities set here, 3 and 2, differ while no size does. That
    // case expects a message but no row to store.
    QtyRow totalOnly = qtyRow("A", "红", {});
    totalOnly.qty = Money::fromInt(3);
    QtyRow countedTotal = qtyRow("A", "红", {});
    countedTotal.qty = Money::fromInt(2);
    // The checks after the loop pick cases 1, 4 and 5 by position, so a new case belongs at the
    // end. The first case pairs "A" with "a": upper and lower case do not make different goods.
    const QList<Case> cases{
        {"nothing differs", {qtyRow("A", "红", {2, 1})}, {qtyRow("a", "红", {2, 1})}, false, {}, 0},
        {"counted one short",
         {qtyRow("A", "红", {2, 1})},
         {qtyRow("A", "红", {2, 0})},
         true,
         {"<1> 货品:[A;甲;红]的配送数量为:3,而复核数量为:2",
          "\r        货品:[A;甲;红]的配送数量为(第2码):1,而复核数量为(第2码):0"},
         1},
        {"nothing counted",
         {qtyRow("A", "红", {2}), qtyRow("B", "蓝", {0, 1})},
         {},
         true,
         {"<1> 货品:[A;甲;红]的配送数量为:2,而复核数量为:", "<2> 货品:[B;甲;蓝]的配送数量为:1,而复核数量为:"},
         2},
        {"the total alone", {totalOnly}, {countedTotal}, true, {"<1> 货品:[A;甲;红]的配送数量为:3,而复核数量为:2"}, 0},
        {"counted goods not on the bill", {}, {qtyRow("C", "白", {1})}, true, {"<1> 货品:[C;甲;白]的配送数量为:,而复核数量为:1"}, 1},
        {"A1 and A10 stay apart",
         {qtyRow("A10", "红", {1}), qtyRow("A1", "红", {1})},
         {qtyRow("A1", "红", {1})},
         true,
         {"<1> 货品:[A10;甲;红]的配送数量为:1,而复核数量为:"},
         1},
    };
    for (const Case& c : cases) {
        const QList<CompareRow> compared = Compare(c.supplied, c.counted);
        const Differences d = Describe(QStringLiteral("PS01"), compared);
        EXPECT_EQ(d.any, c.any) << c.what;
        for (const QString& part : c.said)
            EXPECT_TRUE(d.message.contains(part)) << c.what << "\n" << qPrintable(d.message);
        // Counted apart from the message, because a difference in the total alone is told but
        // gives no row.
        EXPECT_EQ(d.rows.size(), c.diffRows) << c.what;
    }
    // A1 finds its partner and A10 stays alone, which makes two rows. One would mean the codes ran
    // together, three that A1 was not paired.
    EXPECT_EQ(Compare(cases[5].supplied, cases[5].counted).size(), 2);

    // Only the sizes that differ are filled.
    const Differences d = Describe(QStringLiteral("PS01"), Compare(cases[1].supplied, cases[1].counted));
    // Stops the test here, since first() must not be called on an empty list.
    ASSERT_EQ(d.rows.size(), 1);
    const DataRow& row = d.rows.first();
    EXPECT_EQ(RowValue(row, "MatIOID").toString(), "PS01");
    EXPECT_EQ(RowValue(row, "Code").toString(), "A");
    // Three values in one text: 3 supplied, 2 counted, and the difference -1, which is counted
    // minus supplied.
    EXPECT_EQ(moneyText(row, "SupplyQty") + moneyText(row, "CheckQty") + moneyText(row, "DiffQty"), "32-1");
    // Size 2 in the same way: 1 supplied, 0 counted, difference -1.
    EXPECT_EQ(moneyText(row, "SupplySize2") + moneyText(row, "CheckSize2") + moneyText(row, "DiffSize2"), "10-1");
    // Size 1 agreed at 2, so its columns are missing from the row altogether instead of holding 0.
    EXPECT_FALSE(RowHas(row, "SupplySize1"));
    EXPECT_FALSE(RowHas(row, "DiffSize1"));
    // Goods not on the bill have no supplied quantity.
    const Differences extra = Describe(QStringLiteral("PS01"), Compare({}, cases[4].counted));
    EXPECT_EQ(moneyText(extra.rows.first(), "SupplyQty"), "null");
    EXPECT_EQ(moneyText(extra.rows.first(), "DiffSize1"), "1");
}

TEST_F(SupplyCheckDataDbTest, StoredDifferencesAreReplacedWhole)
{
    const QString poid = QStringLiteral("PS02");
    EXPECT_FALSE(HasStoredDiff(poid));
    // A is one short in size 2 and B was not counted at all, hence two rows.
    const Differences first =
        Describe(poid, Compare({qtyRow("A", "红", {2, 1}), qtyRow("B", "蓝", {1})}, {qtyRow("A", "红", {2, 0})}));
    ASSERT_EQ(first.rows.size(), 2);
    ASSERT_TRUE(ReplaceDiff(poid, first.rows));
    // This row was described for PS02. PS02 still has two rows below and PS03 has one of its own,
    // so the number passed to ReplaceDiff decides where a row belongs.
    ASSERT_TRUE(ReplaceDiff(QStringLiteral("PS03"), first.rows.mid(0, 1)));
    EXPECT_TRUE(HasStoredDiff(poid));

    RowTable stored = StoredDiff(poid);
    ASSERT_EQ(stored.size(), 2);
    const QVariantMap a = stored.row(0);
    // Trimmed, so that blanks padding the stored code do not matter.
    EXPECT_EQ(a.value("Code").toString().trimmed(), "A");
    EXPECT_EQ(Money::fromVariant(a.value("SupplyQty")).toPlainString(), "3");
    EXPECT_EQ(Money::fromVariant(a.value("DiffQty")).toPlainString(), "-1");
    EXPECT_EQ(Money::fromVariant(a.value("DiffSize2")).toPlainString(), "-1");
    // A size that was not filled may read back as null or as empty text, and both are accepted.
    EXPECT_TRUE(a.value("SupplySize1").isNull() || a.value("SupplySize1").toString().isEmpty());
    EXPECT_EQ(stored.row(1).value("Code").toString().trimmed(), "B");

    // A later comparison replaces the bill's rows, the other bill's stay.
    const Differences second = Describe(poid, Compare({qtyRow("B", "蓝", {1})}, {}));
    ASSERT_TRUE(ReplaceDiff(poid, second.rows));
    stored = StoredDiff(poid);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.row(0).value("Code").toString().trimmed(), "B");
    EXPECT_TRUE(HasStoredDiff(QStringLiteral("PS03")));
}

TEST_F(SupplyCheckDataDbTest, CodesEnterTheCountedRows)
{
    // Two scans of one barcode: one row with 2 in that size.
    EXPECT_EQ(type("A0102").kind, CheckRows::Result::Filled);
    // A0102 is read as goods A01 and size 02. The second scan adds its piece to row 0, and the row
    // it was typed into disappears, which leaves one row.
    const CheckRows::Result again = type("A0102");
    EXPECT_EQ(again.kind, CheckRows::Result::Merged);
    EXPECT_EQ(again.goodsRow, 0);
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(at(0, "Code"), "A01");
    EXPECT_EQ(at(0, "Model"), "红");
    EXPECT_EQ(at(0, "MatID"), "M1");
    EXPECT_EQ(at(0, "Size2"), "2");
    EXPECT_EQ(at(0, "Qty"), "2");

    // A code that does not fit the barcode rules counts in Size1; an alias
    // stands for its barcode.
    EXPECT_EQ(type("ABC").kind, CheckRows::Result::Filled);
    EXPECT_EQ(at(1, "Size1"), "1");
    // B0203 is then split like any barcode, into B02 and size 03.
    InsertRow("mmfbarcode", {{"BarCode", "OLD7"}, {"NewBarCode", "B0203"}});
    EXPECT_EQ(type("OLD7").kind, CheckRows::Result::Filled);
    EXPECT_EQ(at(2, "Code"), "B02");
    EXPECT_EQ(at(2, "Size3"), "1");

    // Unknown: the row keeps what was typed. Several: the search for the picker.
    const CheckRows::Result unknown = type("ZZZ99");
    EXPECT_EQ(unknown.kind, CheckRows::Result::Unknown);
    // Rows 0 to 2 hold A01, ABC and B02, so the unknown code stays behind as row 3.
    EXPECT_EQ(at(3, "Code"), "ZZZ99");
    // A fits both A01 and ABC, so no goods are chosen.
    const CheckRows::Result several = type("A", false);
    EXPECT_EQ(several.kind, CheckRows::Result::Several);
    EXPECT_EQ(several.searchText, "A");

    // Plain mode: a goods row of its own, nothing counted; a picked code as it stands.
    rows->removeAllRows();
    EXPECT_EQ(type("A01", false).kind, CheckRows::Result::Filled);
    EXPECT_EQ(type("A01", false).kind, CheckRows::Result::Filled);
    EXPECT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(at(1, "Qty"), "0");
    const int picked = rows->appendRow({{QStringLiteral("Code"), QStringLiteral("A01")}});
    // The last argument marks the code as picked: A01 is taken whole, without looking for a size
    // at its end, and its piece goes to Size1. The appended row merges into the first A01 row, so
    // the count stays at 2.
    EXPECT_EQ(CheckRows(*rows).Enter(picked, true, true).counted, "Size1");
    EXPECT_EQ(at(0, "Size1"), "1"); // counted onto the goods row
    EXPECT_EQ(rows->rowCount(), 2);
}

TEST_F(SupplyCheckDataDbTest, TerminalRowsCountTheirQuantityInTheirSize)
{
    gSettings.OptSizeWidth = 18;
    // The last two characters give the size. 19 lies above the 18 sizes in use, 00 below the
    // first, and AB is no number, so these three fall back to Size1.
    const struct {
        const char* barcode;
        const char* size;
    } sizes[] = {{"A0103", "Size3"}, {"A0117", "Size17"}, {"A0119", "Size1"}, {"A0100", "Size1"}, {"A01AB", "Size1"}};
    for (const auto& s : sizes)
        EXPECT_EQ(TerminalSizeColumn(s.barcode), s.size) << s.barcode;

    // The model from SetUp was made before the width changed. A new one asks for its columns under
    // 18 sizes, and Size17 is counted below.
    rows = std::make_unique<CachedTableModel>(QString(), QString(), CheckColumns());
    CheckRows check(*rows);
    // The entry has already counted one piece, and the terminal's quantity takes its place instead
    // of adding to it. Size3 becomes 4, then 6, not 5 and 7, and with one piece in Size17 the
    // total is 7.
    check.CountTerminal(type("A0103"), "Size3", Money::fromInt(4));
    check.CountTerminal(type("A0103"), "Size3", Money::fromInt(2));
    check.CountTerminal(type("A0117"), "Size17", Money::fromInt(1));
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(at(0, "Size3"), "6");
    EXPECT_EQ(at(0, "Size17"), "1");
    EXPECT_EQ(at(0, "Qty"), "7");
    // Without a piece counted by the entry (plain mode) the quantity is all.
    check.CountTerminal(type("B02", false), "Size2", Money::fromInt(1));
    EXPECT_EQ(at(1, "Size2"), "1");
}

TEST_F(SupplyCheckDataDbTest, TheReportShowsTheSizesOfTheSizeLayout)
{
    // The √ marks a size as shown, so Size2 is hidden.
    FormStyle::Save(QStringLiteral("frmMatSize"), {{"Size1", "S", "√", "", "", "", ""},
                                                   {"Size2", "M", "", "", "", "", ""},
                                                   {"Size3", "L|40", "√", "", "", "", ""}});
    const QList<SizeTitle> shown = ShownSizes();
    ASSERT_EQ(shown.size(), 2);
    // The size keeps its own number, while its place in the list counts only the shown ones: Size3
    // stands at index 1.
    EXPECT_EQ(shown[0].n, 1);
    EXPECT_EQ(shown[1].caption, "L|40");

    // Both totals are 3, yet size 2 is one short and size 3 one over. Equal totals do not hide
    // differences between sizes.
    const Differences d =
        Describe(QStringLiteral("PS04"), Compare({qtyRow("A", "红", {1, 1, 1})}, {qtyRow("A", "红", {1, 0, 2})}));
    const RowTable table = DiffTable(d.rows);
    const RptDatasetPtr sizes = DiffSizeRows(table, shown);
    ASSERT_EQ(sizes->rowCount(), 1); // size 2 is hidden, size 1 agreed
    // The bar in the caption is printed as a slash.
    EXPECT_EQ(sizes->value(0, "Size").toString(), "L/40");
    EXPECT_EQ(sizes->value(0, "DiffQty").toString(), "1");
    EXPECT_EQ(DiffRows(table)->value(0, "RowNo").toString(), "1");
    EXPECT_TRUE(FormStyle::Exists(Layout));
}
