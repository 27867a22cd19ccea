/*
 * Checks the rules of a bill's lines against a real database: splitting barcodes, finding goods,
 * filling a line, adding up sizes, merging lines and writing them. The fixture opens the line
 * statement for an empty bill, so the model starts without rows but with all the fields of the
 * joined query. A test stores the goods, warehouses and stock it needs, appends lines, calls
 * BillLineModel and reads the cells back as text. Many results also depend on the global
 * gSettings, which have to be set before the call they affect.
 */
#include "BillLineFixture.h"
#include "BillLineModel.h"
#include "CachedTableModel.h"
#include "DbTrans.h"
#include "StockBookFixture.h"
#include "SqlPrefix.h"

#include <QAbstractItemModelTester>

using namespace BillLineFixture;

namespace {

// Describes a grid by field names only, visible ones first. The difference matters to the sums: a
// size in a hidden column is not counted, while a price is used wherever it stands.
QList<LineGridColumn> grid(const QStringList& visible, const QStringList& hidden = {})
{
    QList<LineGridColumn> out;
    for (const QString& f : visible)
        out << LineGridColumn{f, true};
    for (const QString& f : hidden)
        out << LineGridColumn{f, false};
    return out;
}

} // namespace

// Joins an open line set with the BillLineModel that works on it. Both are made anew for each
// test, so no line is carried from one test to the next.
class BillLineModelTest : public StockBookFixture {
protected:
    BillLineModelTest() : StockBookFixture(15) {}
    void SetUp() override
    {
        StockBookFixture::SetUp();
        if (IsSkipped())
            return;
        // Opened without a bill key, the statement finds no lines and only supplies the fields,
        // which is why the tests can count rows from zero.
        ASSERT_TRUE(model.openStatement(LineStatement()));
    }
    // Returns the new row's index, which the tests keep to address the line later.
    int line(const QVariantMap& values)
    {
        return model.appendRow(values);
    }
    // Reads a cell as text, so an empty or null cell compares equal to "".
    QString at(int row, const char* field) const { return model.value(row, QString::fromLatin1(field)).toString(); }

    // Declared before lines, which is built on it; members are constructed in the order of their
    // declaration.
    CachedTableModel model{QString(), QString(), {}};
    BillLineModel lines{model};
};

// The scanned code's last two digits name the size column.
TEST(BillLineBarcode, SplitsTheSizeOffTheCode)
{
    struct Case {
        const char* text;
        bool serial;
        const char* code;
        const char* size;
        bool ok;
    };
    // "A12303" gives code A123 and Size3; 00 and 99 name no column within 15 and fall back to
    // Size1. With a serial, "ABCDEF030001" first loses its last four digits and then splits into
    // ABCDEF and 03. "ABCDE030001" is one character shorter and keeps them, so only the final 01
    // is cut off. "A123" stays whole with Size1, and "A123X5" does not end in two digits, so it
    // comes back whole and not ok.
    const Case cases[] = {
        {"A12303", false, "A123", "Size3", true},     {"A12300", false, "A123", "Size1", true},
        {"A12399", false, "A123", "Size1", true},     {"ABCDEF030001", true, "ABCDEF", "Size3", true},
        {"ABCDE030001", true, "ABCDE0300", "Size1", true}, {"A123", false, "A123", "Size1", true},
        {"A123X5", false, "A123X5", "Size1", false},
    };
    for (const Case& c : cases) {
        // The settings are global, so each case starts from the defaults and then sets the three
        // values the split depends on.
        SetDefaultGlobals();
        gSettings.OptSizeWidth = 15;
        gSettings.OptBarcodeID = c.serial;
        gSettings.OptBarcodeIDLength = 4;
        const auto split = BillLineModel::SplitLineBarcode(QString::fromLatin1(c.text));
        EXPECT_EQ(split.code, QString::fromLatin1(c.code)) << c.text;
        EXPECT_EQ(split.sizeColumn, QString::fromLatin1(c.size)) << c.text;
        EXPECT_EQ(split.ok, c.ok) << c.text;
    }
    // Puts the defaults back, so that the tests that follow do not inherit the last case's
    // settings.
    SetDefaultGlobals();
}

// The statement-opened rows pass the model tester and report edits unless suspended.
TEST_F(BillLineModelTest, StatementRowsReportEditsUnlessSuspended)
{
    // Follows each insertion, change and removal from here on and aborts the test at the first
    // breach of the item model's rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.hasField("LocateNM"));
    // Rows opened from a statement are not written back this way; lines are stored through
    // InsertRecordBySQL.
    EXPECT_FALSE(model.applyChanges());
    QStringList seen;
    QObject::connect(&model, &CachedTableModel::fieldChanged, [&](int, const QString& f) { seen << f; });
    // The connection is already in place, so the single report expected below also shows that
    // inserting rows with values reports no edit.
    const int a = line({{"Code", "A"}});
    // Inserting at the top moves the first line down by one, hence a + 1 in the next edit.
    model.insertRowAt(0, {{"Code", "B"}});
    EXPECT_EQ(at(0, "Code"), "B");
    model.setValue(a + 1, "Qty", "2");
    {
        // Reports are held back only while this object lives, so the braces set the limit of the
        // silence.
        CachedTableModel::Suspend quiet(model);
        model.setValue(0, "Qty", "3");
    }
    // Of the two edits only the one outside the suspended block has been reported.
    ASSERT_EQ(seen.size(), 1);
    // Compared in upper case, because the field's name may be reported in another case than the
    // one used in the edit.
    EXPECT_EQ(seen[0].toUpper(), "QTY");
    model.removeAllRows();
    EXPECT_EQ(model.rowCount(), 0);
}

// Changes the discount rule and the discount over the same sizes and prices, so a difference in
// the total can only come from those two.
TEST_F(BillLineModelTest, RecalcRowSumsVisibleSizesAndPrices)
{
    struct Case {
        const char* discountType;
        const char* discount;
        const char* total;
        const char* discountAfter;
    };
    // The quantity is 2 + 3 = 5 and the price 10, so the plain amount is 50. The first rule leaves
    // it at 50, the second takes 90 percent and gives 45. A discount of 0 is read as none: it
    // becomes 100 and the amount stays 50.
    const Case cases[] = {
        {"打折时计算单价", "90", "50.00", "90"},
        {"打折时计算金额", "90", "45.00", "90"},
        {"打折时计算金额", "0", "50.00", "100"},
    };
    for (const Case& c : cases) {
        gSettings.OptDiscountType = QString::fromUtf8(c.discountType);
        // Size1 holds 7 although its column will be hidden; if it were counted, the quantity would
        // be 12 and not 5.
        const int row = line({{"Size1", "7"}, {"Size2", "2"}, {"Size3", "3"}, {"Price", "10"},
                              {"DisCount", QString::fromLatin1(c.discount)}, {"CostPrice", "4"}, {"QuotePrice", "20"}});
        // Size1 is a hidden grid column; the price columns count wherever they are.
        lines.RecalcRow(row, grid({"Code", "Size2", "Size3", "DisCount"}, {"Size1", "Price", "CostPrice", "QuotePrice"}));
        EXPECT_EQ(at(row, "Qty"), "5") << c.discountType;
        EXPECT_EQ(at(row, "Total"), QString::fromLatin1(c.total)) << c.discountType << c.discount;
        EXPECT_EQ(at(row, "DisCount"), QString::fromLatin1(c.discountAfter));
        // The cost and quote amounts take no discount: 5 x 4 = 20 and 5 x 20 = 100 in all three
        // cases.
        EXPECT_EQ(at(row, "CostTotal"), "20");
        EXPECT_EQ(at(row, "QuoteTotal"), "100");
    }
    // A pack sets at least one pack; no pack, no packs.
    const int packed = line({{"Model3", "1221"}, {"PackQty", "0"}});
    const int loose = line({{"Model3", ""}, {"PackQty", "3"}});
    lines.RecalcRow(packed, grid({"Size1"}));
    lines.RecalcRow(loose, grid({"Size1"}));
    EXPECT_EQ(at(packed, "PackQty"), "1");
    EXPECT_EQ(at(loose, "PackQty"), "0");
}

// Goes through both readings of a pack, as a plain number of pieces and as one digit for each
// size.
TEST_F(BillLineModelTest, SpreadPackSizesFillsSizesFromThePack)
{
    const auto sizes = grid({"Size1", "Size2", "Size3", "Size4", "Price"});
    gSettings.OptPackUnit = true;
    gSettings.OptModel3Single = true;
    // Six pieces in three packs put 18 into Size1. The 5 that stood in Size2 is cleared, or the
    // quantity would be 23.
    const int single = line({{"Model3", "6"}, {"PackQty", "3"}, {"Size2", "5"}});
    EXPECT_TRUE(lines.SpreadPackSizes(single, "Size", "PackQty", sizes));
    EXPECT_EQ(at(single, "Size1"), "18");
    EXPECT_EQ(at(single, "Size2"), "");
    EXPECT_EQ(at(single, "Qty"), "18");

    gSettings.OptModel3Single = false;
    // The digits 1, 2, 2, 1 are the pieces of Size1 to Size4 in one pack, so two packs give 2, 4,
    // 4, 2 and a quantity of 12. Size5 is not in the grid, yet its 9 is cleared too.
    const int assorted = line({{"Model3", "1221"}, {"PackQty", "2"}, {"Size5", "9"}});
    EXPECT_TRUE(lines.SpreadPackSizes(assorted, "Size", "PackQty", sizes));
    EXPECT_EQ((QStringList{at(assorted, "Size1"), at(assorted, "Size2"), at(assorted, "Size3"), at(assorted, "Size4"),
                           at(assorted, "Size5")}),
              (QStringList{"2", "4", "4", "2", ""}));
    EXPECT_EQ(at(assorted, "Qty"), "12");

    // Without pack units, or without a pack, nothing changes.
    const int none = line({{"Model3", ""}, {"PackQty", "2"}, {"Size1", "3"}});
    EXPECT_FALSE(lines.SpreadPackSizes(none, "Size", "PackQty", sizes));
    gSettings.OptPackUnit = false;
    EXPECT_FALSE(lines.SpreadPackSizes(assorted, "Size", "PackQty", sizes));
    EXPECT_EQ(at(none, "Size1"), "3");
}

// Runs each typed text through the plain search and through both ways of MatchGoods, so the three
// can be compared row by row.
TEST_F(BillLineModelTest, FindGoodsCodeMatchesPrefixesInCodeOrder)
{
    // The goods are stored out of code order on purpose: F2 has the lower MatID and comes before
    // F1, so "777" finds F1 only if the result is ordered by code.
    Goods("000003", "A10");
    Goods("000001", "A1", {{"PYDM", "HY"}});
    Goods("000002", "A100");
    Goods("000004", "B_1", {{"BarCode", "69001"}});
    Goods("000005", "C7", {{"BarCode", "6900"}, {"Name", "Zebra衫"}});
    Goods("000006", "D8", {{"BarCode", "69009"}, {"Name", "Zero裤"}, {"PYDM", "ZK"}});
    Goods("000007", "F2", {{"BarCode", "777"}});
    Goods("000008", "F1", {{"BarCode", "777"}});
    Goods("000009", "E5", {{"Name", "E5衫"}, {"PYDM", "E5"}});
    // The alias 2001 leads to barcode 69009 and through it to goods D8.
    InsertRow(QStringLiteral("mmfbarcode"), {{QStringLiteral("BarCode"), QStringLiteral("2001")},
                                             {QStringLiteral("NewBarCode"), QStringLiteral("69009")}});
    // The result is a kind and not a count: "A" fits A1, A10 and A100 and still gives 2.
    constexpr int none = -1, one = 1, several = 2;
    // count and code: FindGoodsCode's; match and matchCode: MatchGoods' when
    // several matches open the picker (a goods code matches alone, several
    // are counted and leave the typed text).
    struct Case {
        const char* typed;
        int count;
        const char* code;
        int match;
        const char* matchCode;
    };
    // "690" fits the barcodes of B_1, C7 and D8 and gives B_1, the first by code, while "6900" is
    // C7's whole barcode and matches alone although two longer ones begin with it. A typed text
    // that is itself a code keeps its own case, as "a10" does, but a prefix such as "b_" is
    // replaced by the code found.
    const Case cases[] = {
        {"A1", several, "A1", one, "A1"},   // a goods code keeps itself, the others starting with it count
        {"A", several, "A1", several, "A"}, // code prefix, several: the first by code
        {"A10", several, "A10", one, "A10"},
        {"a10", several, "a10", one, "a10"}, // codes compare without case
        {"A100", one, "A100", one, "A100"},
        {"b_", one, "B_1", one, "B_1"},      // code prefix, one
        {"hy", one, "A1", one, "A1"},        // by PYDM
        {"z", several, "C7", several, "z"},  // name and mnemonic prefixes merged in code order
        {"zer", one, "D8", one, "D8"},       // by name
        {"zk", one, "D8", one, "D8"},
        {"货品A1", several, "A1", several, "货品A1"},
        {"6900", one, "C7", one, "C7"},        // an exact barcode matches alone
        {"690", several, "B_1", several, "690"}, // barcode prefix
        {"69001", one, "B_1", one, "B_1"},
        {"2001", one, "D8", one, "D8"},        // a barcode alias
        {"777", several, "F1", several, "777"}, // a barcode of two goods: the first by code
        {"E5", one, "E5", one, "E5"},          // one goods found by code, name and mnemonic counts once
        {"e5衫", one, "E5", one, "E5"},
        {"B%", none, "B%", none, "B%"},        // "%" is a plain character
        {"A_", none, "A_", none, "A_"},
        {"Z", several, "C7", several, "Z"},
        {"Q", none, "Q", none, "Q"},
    };
    for (const Case& c : cases) {
        // The search overwrites its argument with the code found, so each call below gets a fresh
        // copy of the typed text.
        QString code = QString::fromUtf8(c.typed);
        EXPECT_EQ(BillLineModel::FindGoodsCode(code), c.count) << c.typed;
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.typed;
        // After a pick the first of several is taken: FindGoodsCode's, but a goods code alone.
        QString taken = QString::fromUtf8(c.typed);
        // For "A10" the plain search reports several because of A100, but here the full code
        // counts as one match.
        EXPECT_EQ(BillLineModel::MatchGoods(taken), c.match == one ? one : c.count) << c.typed;
        EXPECT_EQ(taken, QString::fromUtf8(c.match == one ? c.matchCode : c.code)) << c.typed;
        // With false nothing is chosen among several: "A" stays "A", so a picker can start from
        // what was typed.
        QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(BillLineModel::MatchGoods(typed, false), c.match) << c.typed;
        EXPECT_EQ(typed, QString::fromUtf8(c.matchCode)) << c.typed;
    }
}

// The bounds of a prefix look-up hold every text that starts with it.
TEST_F(BillLineModelTest, PrefixRangeFindsWhatLikeFinds)
{
    // The names sit at the edges of a letter range: "[" follows "Z" and "`" comes just before "a"
    // in ASCII. Accented letters, two similar Chinese characters and a backslash test case folding
    // and escaping.
    const char* names[] = {"Az", "AZ", "a[", "a@b", "A`", "红衣", "红", "紅", "Éa", "éb", "A\\b"};
    int id = 0;
    for (const char* n : names)
        Goods(QStringLiteral("%1").arg(++id, 6, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(id),
              {{"Name", QString::fromUtf8(n)}});
    // "Z" and "a`" begin none of the names as written; they test that the range takes in no
    // neighbours.
    for (const char* p : {"a", "A", "az", "a@", "a[", "红", "É", "é", "A\\", "Z", "a`"}) {
        const QString prefix = QString::fromUtf8(p);
        const QString like = QStringLiteral("SELECT COUNT(*) FROM MMF WHERE ") + LikeSql(QStringLiteral("Name"));
        const QString range = QStringLiteral("SELECT COUNT(*) FROM MMF WHERE ") + PrefixRangeCondition("Name");
        // The count found by LIKE is the measure, so the test holds whatever way the database
        // treats the case of accented letters.
        const QString likeCount = SQLFirstValue(like, {LikePrefixPattern(prefix)});
        EXPECT_EQ(SQLFirstValue(range, PrefixRangeParams(prefix)), likeCount) << p;
        // Where the range is exact, SQLite needs no LIKE.
        if (PrefixRangeIsExact(prefix) && !RequireSession().isPostgres())
            EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM MMF WHERE Name >= ? AND Name < ?"),
                                    PrefixRangeParams(prefix).mid(0, 2)),
                      likeCount)
                << p;
    }
    // For such a prefix the bounds alone are not enough and the condition has to keep its LIKE.
    EXPECT_FALSE(PrefixRangeIsExact(QStringLiteral("a@")));
    EXPECT_TRUE(PrefixRangeIsExact(QStringLiteral("红")));
}

// Fills three lines in turn: one by code at cost price, one by style code as a scan, and one that
// already holds sizes. The context is carried on from one to the next, so the later fills keep the
// warehouse.
TEST_F(BillLineModelTest, FillFromGoodsTakesTheGoodsPriceAndStock)
{
    Locate("01", "1010001", "一号仓");
    Goods("000001", "A1", {{"KCode", "A"}, {"Model", "红"}, {"CostPrice", 30}, {"RetailPrice", 99},
                           {"QuotePrice", 120}, {"Des", "备注"}});
    stock("000001", "01", "7", {{"Size2", StockBook::mv("7")}});
    // Only the code and a quantity of 2 are given; the price, names and amounts expected below
    // have to come from the fill.
    const int row = line({{"Code", "A1"}, {"Qty", "2"}});
    GoodsFillContext ctx;
    ctx.locateId = "01";
    lines.FillFromGoods(row, "A1", false, ctx, grid({"Size1", "Size2"}));
    EXPECT_EQ(at(row, "MatID"), "000001");
    EXPECT_EQ(at(row, "KCode"), "A");
    EXPECT_EQ(at(row, "Model"), "红");
    // Without useRetailPrice the price is the cost price of 30, not the 99 of retail.
    EXPECT_EQ(at(row, "Price"), "30");
    EXPECT_EQ(at(row, "LocateNM"), "一号仓");
    EXPECT_EQ(at(row, "LocateQty"), "7");
    // A line without a discount gets 100, so the total is the full 2 x 30 = 60; the quote amount
    // is 2 x 120 = 240.
    EXPECT_EQ(at(row, "DisCount"), "100");
    EXPECT_EQ(at(row, "Total"), "60");
    EXPECT_EQ(at(row, "QuoteTotal"), "240");
    EXPECT_EQ(at(row, "Des"), "备注");
    // The booking adds to what is there, 7 + 5 = 12, and the line shows it after its stock is read
    // again.
    stock("000001", "01", "5");
    lines.RefreshLineStock();
    EXPECT_EQ(at(row, "LocateQty"), "12");

    // By style code, with the retail price and one scanned piece of size 2.
    const int scanned = line({{"KCode", "A1"}});
    ctx.useRetailPrice = true;
    // In this mode the fill also counts one piece into the named size column, so the line needs no
    // quantity beforehand.
    ctx.barcodeMode = true;
    ctx.sizeColumn = "Size2";
    lines.FillFromGoods(scanned, "A1", true, ctx, grid({"Size1", "Size2"}));
    EXPECT_EQ(at(scanned, "Code"), "A1");
    EXPECT_EQ(at(scanned, "KCode"), "A");
    EXPECT_EQ(at(scanned, "Price"), "99");
    EXPECT_EQ((QStringList{at(scanned, "Size2"), at(scanned, "Qty"), at(scanned, "PackQty")}),
              (QStringList{"1", "1", "1"}));

    // Scanned over a line that holds sizes already: it counts them with the
    // scanned piece, and so does its amount.
    const int held = line({{"Code", "B2"}, {"Size1", "2"}, {"Qty", "2"}});
    // The goods change from B2 to A1 but the two pieces of Size1 stay. With the scanned piece that
    // makes 3, at the retail price 3 x 99 = 297.
    lines.FillFromGoods(held, "A1", false, ctx, grid({"Size1", "Size2"}));
    EXPECT_EQ((QStringList{at(held, "Size1"), at(held, "Size2"), at(held, "Qty"), at(held, "Total")}),
              (QStringList{"2", "1", "3", "297"}));
}

// A filled line's warehouse name and stock: the warehouse and everything
// below it; a code without a warehouse row counts the stock stored under it;
// "1" counts every warehouse.
TEST_F(BillLineModelTest, FillFromGoodsCountsTheWarehouseSubtree)
{
    Locate("109", "101001", "分仓"); // a child of 101 renumbered
    Locate("1011", "102", "别处");   // a code that begins with 101 elsewhere in the tree
    Goods("000001", "A1", {{"Model", "红"}, {"CostPrice", 30}});
    // Four amounts, 7, 5, 3 and 2, chosen so that each sum expected below shows which warehouses
    // were counted.
    stock("000001", "101", "7");
    stock("000001", "109", "5");
    stock("000001", "1011", "3");
    stock("000001", "999", "2");
    const struct {
        const char* locate;
        const char* name;
        const char* qty;
    } cases[] = {
        {"101", "总仓", "12"}, {"109", "分仓", "5"}, {"1011", "别处", "3"},
        {" 999 ", "", "2"},    {"1", "所有仓库/门店", "17"}, {"", "", "17"},
    };
    // 101 counts itself and its child 109, 7 + 5 = 12, and leaves out the 3 of 1011, whose code
    // only looks like a child's. 999 has stock but no warehouse row, so its name is empty. "1" and
    // the empty code both give 7 + 5 + 3 + 2 = 17.
    for (const auto& c : cases) {
        const int row = line({{"Code", "A1"}});
        GoodsFillContext ctx;
        ctx.locateId = QString::fromUtf8(c.locate);
        lines.FillFromGoods(row, "A1", false, ctx, grid({"Size1"}));
        // The code is stored without its blanks, so " 999 " becomes "999" in the line.
        EXPECT_EQ(at(row, "LocateID"), QString::fromUtf8(c.locate).trimmed()) << c.locate;
        EXPECT_EQ(at(row, "LocateNM"), QString::fromUtf8(c.name)) << c.locate;
        EXPECT_EQ(at(row, "LocateQty"), QString::fromLatin1(c.qty)) << c.locate;
    }
}

TEST_F(BillLineModelTest, LineWarehouseMustLieInTheBillsSubtree)
{
    Locate("109", "101001", "分仓");   // a child of 101 renumbered
    Locate("1011", "102", "别处");     // a code that begins with 101 elsewhere in the tree
    struct Case {
        const char* bill;
        const char* typed;
        BillLineModel::LocateCheck result;
        const char* after;
    };
    // Whether a warehouse exists is decided before where it lies: with an empty bill warehouse 109
    // is outside, while 999 is still unknown. 1011 is refused by its place in the tree, although
    // its code begins with 101.
    const Case cases[] = {
        {"101", "109", BillLineModel::LocateCheck::Accepted, "109"},
        {"101", "101", BillLineModel::LocateCheck::Accepted, "101"},
        {"101", "1011", BillLineModel::LocateCheck::OutsideBill, "101"},
        {"101", "999", BillLineModel::LocateCheck::Unknown, "101"},
        {"", "109", BillLineModel::LocateCheck::OutsideBill, ""},
        {"", "999", BillLineModel::LocateCheck::Unknown, ""},
    };
    for (const Case& c : cases) {
        const int row = line({{"LocateID", QString::fromLatin1(c.typed)}, {"LocateNM", "x"}});
        EXPECT_EQ(lines.CheckLineLocate(row, QString::fromLatin1(c.bill), "总仓"), c.result) << c.bill << c.typed;
        // An accepted code stays; a refused one is replaced by the bill's warehouse, which is
        // empty in the last two cases.
        EXPECT_EQ(at(row, "LocateID"), QString::fromLatin1(c.after)) << c.bill << c.typed;
    }
}

TEST_F(BillLineModelTest, SizeDefinedReadsTheKeyRowsSizes)
{
    Goods("000001", "A1");
    // The sizes are stored for the key row only. 000002 has none of its own and reaches them
    // through its KeyMatID.
    Sizes("000001", {1, 2});
    Goods("000002", "A2", {{"KeyMatID", "000001"}});
    Goods("000003", "A3");
    EXPECT_TRUE(BillLineModel::SizeDefined("000002", "Size2"));
    EXPECT_FALSE(BillLineModel::SizeDefined("000002", "size3"));
    EXPECT_FALSE(BillLineModel::SizeDefined("000003", "Size1"));   // no size row: no size
    EXPECT_TRUE(BillLineModel::SizeDefined("", "Size1"));          // no goods yet
    EXPECT_TRUE(BillLineModel::SizeDefined("000003", "DgSize"));   // not a size of the goods
}

TEST_F(BillLineModelTest, UniteLinesAndInsertRecordBySQL)
{
    // The first and third lines are the same goods and colour, with codes that differ only in case
    // and with different prices; the second line lies between them.
    line({{"MatIOID", "IN1"}, {"Code", "A1"}, {"MatID", "000001"}, {"Model", "红"}, {"Qty", "2"}, {"Size1", "2"},
          {"Price", "10"}, {"Total", "20"}, {"Des", "it's"}});
    line({{"MatIOID", "IN1"}, {"Code", "B1"}, {"MatID", "000002"}, {"Model", "蓝"}, {"Qty", "1"}, {"Size3", "1"},
          {"Price", "8"}, {"Total", "8"}});
    line({{"MatIOID", "IN1"}, {"Code", "a1"}, {"MatID", "000001"}, {"Model", "红"}, {"Qty", "3"}, {"Size2", "3"},
          {"Price", "12"}, {"Total", "36"}});
    lines.UniteLines();
    ASSERT_EQ(model.rowCount(), 2);
    // Quantities, sizes and totals are added, 20 + 36 = 56, while the price stays that of the
    // first line. The total of a merged line is therefore not its quantity times its price, which
    // would be 50.
    EXPECT_EQ((QStringList{at(0, "Code"), at(0, "Qty"), at(0, "Size1"), at(0, "Size2"), at(0, "Total"), at(0, "Price")}),
              (QStringList{"A1", "5", "2", "3", "56", "10"}));
    EXPECT_EQ(at(1, "Code"), "B1");

    // An explicit zero, to be compared with Size4, which was never set: both are stored as null.
    model.setValue(0, "Size3", "0");
    {
        // The lines are written as one unit, and the counts below read them after the commit.
        DbTransaction tx;
        for (int row = 0; row < model.rowCount(); ++row)
            ASSERT_TRUE(BillLineModel::InsertRecordBySQL(model, row, LineInsert()));
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(SQLFirstValue("SELECT Qty FROM MatINList WHERE MatID = '000001'"), "5");
    // The apostrophe arrives unchanged, so a text with a quote does not break the insert.
    EXPECT_EQ(SQLFirstValue("SELECT Des FROM MatINList WHERE MatID = '000001'"), "it's");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatINList WHERE MatID = '000001' AND Size3 IS NULL AND Size4 IS NULL"),
              "1");
    // SOID is named in the insert, but the line statement has no such field, so it is stored as an
    // empty text and not as null.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatINList WHERE SOID = ''"), "2");   // not a line column

    // A closed data set or no insert statement writes nothing.
    CachedTableModel closed{QString(), QString(), {}};
    EXPECT_FALSE(BillLineModel::InsertRecordBySQL(closed, 0, LineInsert()));
    EXPECT_FALSE(BillLineModel::InsertRecordBySQL(model, 0, "  "));
    // Only an insert with plain column names runs.
    EXPECT_FALSE(BillLineModel::InsertRecordBySQL(model, 0, "DELETE FROM MatINList; INSERT INTO MatINList(MatID)"));
    EXPECT_FALSE(BillLineModel::InsertRecordBySQL(model, 0, "INSERT INTO MatINList(MatID, Des || 'x')"));
    // Still the two lines written above: the refused calls have neither added a row nor run the
    // DELETE.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM MatINList"), "2");
}

// A Boolean is written as 1 or 0.
TEST_F(BillLineModelTest, InsertRecordBySQLWritesBooleansAsNumbers)
{
    ExecuteSQL("CREATE TABLE BoolProbe (MatIOID VARCHAR(30), Flag BOOLEAN)");
    ExecuteSQL("INSERT INTO BoolProbe VALUES ('IN1', TRUE)");
    ExecuteSQL("INSERT INTO BoolProbe VALUES ('IN2', FALSE)");
    CachedTableModel header{QString(), QString(), {}};
    // The alias gives the Boolean the name of the MatIN column, because values are matched to the
    // insert's columns by field name.
    ASSERT_TRUE(header.openStatement(SqlCondition("SELECT MatIOID, Flag AS InputTax FROM BoolProbe ORDER BY MatIOID")));
    // Without this the test could pass on a database that returns a plain number and would show
    // nothing about Booleans.
    ASSERT_EQ(header.fieldType("InputTax"), int(QMetaType::Bool));
    for (int row = 0; row < 2; ++row)
        ASSERT_TRUE(BillLineModel::InsertRecordBySQL(header, row, "INSERT INTO MatIN(MatIOID, InputTax)"));
    EXPECT_EQ(SQLFirstValue("SELECT InputTax FROM MatIN WHERE MatIOID = 'IN1'"), "1");
    EXPECT_EQ(SQLFirstValue("SELECT InputTax FROM MatIN WHERE MatIOID = 'IN2'"), "0");
}
