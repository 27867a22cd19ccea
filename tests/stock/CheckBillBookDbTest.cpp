// The stocktaking bill's sheets, missing-goods report, month balances and
// book maintenance, on both engines.
#include "CheckBillFixture.h"

#include "Report.h"
#include "ReportDataset.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace {

// field of every row of a sheet dataset.
QStringList checkBookColumn(const RptTableDataset& rows, const char* field)
{
    // The values come back as text in row order, so one comparison with a QStringList checks the
    // number of rows, their order and their contents together.
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, QString::fromLatin1(field)).toString();
    return out;
}

// A line's book and counted quantities, sizes 1 and 2 and cost, as "old/chk old1,old2/chk1,chk2 cost".
QString checkBookLine(const char* checkId, const char* matId, const char* locate = "101")
{
    // SQLFirstValues fills the list by position, so its size has to match the seven columns
    // selected, and the arguments below follow the same order. Adding a column means changing all
    // three places.
    QStringList v(7);
    SQLFirstValues(QStringLiteral("SELECT OldQty, ChkQty, OldSize1, OldSize2, ChkSize1, ChkSize2, CostPrice "
                                  "FROM CheckBillList WHERE CheckID = ? AND MatID = ? AND LocateID = ?"),
                   {QString::fromLatin1(checkId), QString::fromLatin1(matId), QString::fromLatin1(locate)}, v);
    // An empty value becomes "-" so that a quantity left unset can be told from a stored 0. Going
    // through Money drops trailing zeros, so a result does not depend on how many decimals an
    // engine returns.
    for (QString& s : v)
        s = s.isEmpty() ? QStringLiteral("-") : Money::fromString(s).toPlainString();
    return QStringLiteral("%1/%2 %3,%4/%5,%6 %7").arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

} // namespace

class CheckBillBookDbTest : public CheckBillFixture {};

// The sheet's filter picks the lines and its totals follow that choice. The goods' prices can be
// read from the expected amounts: M1 sells at 20 with a quote of 15, M2 at 12 with a quote of 9.
TEST_F(CheckBillBookDbTest, CountSheetFiltersItsLinesAndCarriesTheirTotals)
{
    bill("K1");
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1"); // gain 1
    billLine("K1", "M2", {3}, {1}, 5);               // loss 2
    billLine("K1", "M1", {2}, {2}, 7.5, "A2");       // as the book

    struct Case {
        int filter;
        QStringList codes;
        const char* sumQty;  // the counted pieces of the lines printed
    };
    // Filter 0 prints every line, 1 those whose count differs from the book, 2 the gains and 3 the
    // losses. The counted pieces are 11, 1 and 2, so the sums are 14, 11 + 1 = 12, 11 and 1.
    const Case cases[] = {
        {0, {"A100", "B200", "A100"}, "14"}, {1, {"A100", "B200"}, "12"}, {2, {"A100"}, "11"}, {3, {"B200"}, "1"}};
    for (const Case& c : cases) {
        const auto rows = CheckBillData::CheckSheetRows(QStringLiteral("K1"), c.filter);
        EXPECT_EQ(checkBookColumn(*rows, "Code"), c.codes) << c.filter;
        // The total is repeated on each row and covers the printed lines, not the whole bill. A
        // total taken before filtering would give 14 for all four cases.
        for (const QString& total : checkBookColumn(*rows, "SumQty"))
            EXPECT_EQ(total, QString::fromLatin1(c.sumQty)) << c.filter;
    }
    const auto all = CheckBillData::CheckSheetRows(QStringLiteral("K1"), 0);
    // The sign is counted minus book: M1 has 11 - 10 = 1 and M2 has 1 - 3 = -2. The amounts follow
    // it, -2 x 5 = -10 at cost and -2 x 9 = -18 at the quote.
    EXPECT_EQ(checkBookColumn(*all, "LossQty"), (QStringList{"1", "-2", "0"}));
    EXPECT_EQ(checkBookColumn(*all, "LossTotal"), (QStringList{"7.5", "-10", "0"}));
    EXPECT_EQ(checkBookColumn(*all, "OldRetailTotal"), (QStringList{"200", "36", "40"}));
    EXPECT_EQ(checkBookColumn(*all, "LossQuoteTotal"), (QStringList{"15", "-18", "0"}));
    // First size of the counted quantities over the three lines: 5 + 1 + 2 = 8.
    EXPECT_EQ(checkBookColumn(*all, "SumSize1"), (QStringList{"8", "8", "8"}));
    EXPECT_EQ(checkBookColumn(*all, "SumChkRetailTotal"), (QStringList{"272", "272", "272"})); // 220 + 12 + 40
    EXPECT_EQ(checkBookColumn(*all, "LocateNM"), (QStringList{"一区", CheckBillData::LocateName("101"), "二区"}));
    EXPECT_EQ(checkBookColumn(*all, "TabNM").first(), QStringLiteral("李四"));
}

// The count sheets head with the bill's own warehouse whatever lines the
// filter prints, though the first of them lies in a sub-warehouse.
TEST_F(CheckBillBookDbTest, CountSheetsHeadWithTheBillsOwnValues)
{
    bill("K1");
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1"); // gain, in 一区
    billLine("K1", "M2", {3}, {1}, 5);               // loss, in the bill's warehouse
    const QString own = QStringLiteral("仓库：") + CheckBillData::LocateName("101");
    // Both layouts run with all four filters because the first printed line changes with the
    // filter: filter 2 leaves just the line in 一区, filter 3 just the one in the bill's warehouse.
    for (const RptTemplate& layout : {CheckBillData::CheckSheetTemplate(), CheckBillData::BlankSheetTemplate()})
        for (int filter = 0; filter < 4; ++filter) {
            SCOPED_TRACE(layout.title.toStdString() + " " + std::to_string(filter));
            RptReport report(layout);
            // The report takes two datasets, the filtered lines and the bill itself. The heading
            // has to draw on the second one, which does not change with the filter.
            report.setDataset(CheckBillData::SheetDataset, CheckBillData::CheckSheetRows(QStringLiteral("K1"), filter));
            report.setDataset(CheckBillData::SheetBillDataset, CheckBillData::CheckSheetBill(QStringLiteral("K1")));
            const QStringList texts = report.prepare().texts();
            EXPECT_TRUE(texts.contains(own)) << texts.join('|').toStdString();
            EXPECT_TRUE(texts.contains(QStringLiteral("单号：K1")));
            EXPECT_TRUE(texts.contains(QStringLiteral("制单人：李四")));
            // This catches a heading bound to the lines: with filters 0, 1 and 2 the first line
            // lies in 一区 and its name would appear here.
            EXPECT_FALSE(texts.contains(QStringLiteral("仓库：一区")));
        }
}

// Goods count as missing per pair of goods and warehouse. The bill's line for M1 in A1 accounts
// for that stock row alone, so the same goods in A2 are still reported with their 2 pieces.
TEST_F(CheckBillBookDbTest, MissingGoodsAreTheSubtreesRowsWithoutALine)
{
    bill("K1");
    billLine("K1", "M1", {4, 6}, {4, 6}, 7.5, "A1");
    // Returns each row as "code@warehouse:quantity". The flag true leaves out stock rows with
    // quantity 0, false lists them too.
    auto rows = [](bool notShowZero) {
        const SqlCondition stmt = CheckBillData::MissingGoodsStatement(QStringLiteral("K1"), QStringLiteral("101"),
                                                                       notShowZero);
        QStringList out;
        QSqlQuery q = OpenPassedOn(stmt.sql, stmt.params);
        while (q.next())
            out << FieldText(q, QStringLiteral("Code")) + QLatin1Char('@') + FieldText(q, QStringLiteral("LocateID")) +
                       QLatin1Char(':') + Money::fromVariant(q.value(QStringLiteral("Qty"))).toPlainString();
        return out;
    };
    // 1019 lies on another branch; B200's row is empty.
    EXPECT_EQ(rows(true), QStringList{"A100@A2:2"});
    EXPECT_EQ(rows(false), (QStringList{"A100@A2:2", "B200@101:0"}));
}

// A month's balance is overwritten with the counted values of the bill's line for the same goods
// and warehouse. The rows set up here differ from such a match in one respect each, the month or
// the goods and warehouse.
TEST_F(CheckBillBookDbTest, MonthBalancesTakeTheCountedQuantities)
{
    bill("K1");
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1");
    // Gives the line the amount that EndTotal is to take over, 11 x 7.5 = 82.5.
    ExecuteSQL(QStringLiteral("UPDATE CheckBillList SET ChkCostTotal = 82.5"));
    // The month asked for is held under two keys, plain and with a leading C, and both are to be
    // updated. 202602 is there to show that another month stays as it was.
    for (const char* month : {"202603", "C202603", "202602"})
        InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", month}, {"MatID", "M1"}, {"LocateID", "A1"},
                                                 {"EndQty", 1}, {"EndSize1", 1}});
    // The bill has no line for M2 in 101, so this balance must keep its quantity of 1 and not be
    // set to 0.
    InsertRow(QStringLiteral("StockMonth"), {{"YearMonth", "202603"}, {"MatID", "M2"}, {"LocateID", "101"},
                                             {"EndQty", 1}});

    // The result is the number of balances changed: the plain and the C row of M1.
    EXPECT_EQ(CheckBillData::UpdateMonthBalances(QStringLiteral("K1"), QStringLiteral("202603")), 2);
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT YearMonth, MatID, EndQty, EndTotal, EndSize1, EndSize2 FROM "
                                              "StockMonth ORDER BY MatID, YearMonth"));
    QStringList rows;
    while (q.next()) {
        QStringList v{FieldText(q, 0), FieldText(q, 1)};
        for (int i = 2; i < 6; ++i)
            v << Money::fromVariant(q.value(i)).toPlainString();
        rows << v.join(QLatin1Char(' '));
    }
    EXPECT_EQ(rows, (QStringList{"202602 M1 1 0 1 0", "202603 M1 11 82.5 5 6", "C202603 M1 11 82.5 5 6",
                                 "202603 M2 1 0 0 0"}));
}

TEST_F(CheckBillBookDbTest, ClearingQuantitiesRefusesAPostedOrUnsavedBill)
{
    bill("K1");
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1");
    bill("K2", CheckBillData::Posted);
    billLine("K2", "M1", {4, 6}, {5, 6}, 7.5, "A1");

    // counted chooses between ClearCounted and ClearBook. A null message means the call must
    // succeed silently, and a null line means the bill has no line to look at.
    struct Case {
        bool counted;
        const char* checkId;
        bool done;
        const char* message;
        const char* line;
    };
    // The order matters for K1, as each case works on what the one before left. ClearCounted first
    // zeroes the count and keeps the book at 10, then ClearBook zeroes the book, giving 0/0. The
    // cost of 7.5 survives both.
    const Case cases[] = {
        {true, "K2", false, "此盘点单已经入帐!", "10/11 4,6/5,6 7.5"},
        {true, "K9", false, "请先保存再清零实盘数", nullptr},
        {false, "K9", false, "请先保存再清零帐存数", nullptr},
        {false, "K2", false, "此盘点单已经入帐!", "10/11 4,6/5,6 7.5"},
        {true, "K1", true, nullptr, "10/0 4,6/0,0 7.5"},
        {false, "K1", true, nullptr, "0/0 0,0/0,0 7.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkId);
        // Remembered so that a successful call can be shown to add no message, whatever the
        // refused cases before it reported.
        const int before = msgs.count();
        const QString id = QString::fromLatin1(c.checkId);
        EXPECT_EQ(c.counted ? CheckBillData::ClearCounted(id) : CheckBillData::ClearBook(id), c.done);
        if (c.message)
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
        else
            EXPECT_EQ(msgs.count(), before);
        if (c.line)
            EXPECT_EQ(checkBookLine(c.checkId, "M1", "A1"), QString::fromLatin1(c.line));
    }
}

TEST_F(CheckBillBookDbTest, RefreshingTheBookComparesGoodsAndWarehouseApart)
{
    // Goods A10 in warehouse 1 beside stock of A1 in 01: "A1" + "01" reads as "A10" + "1".
    BillLineFixture::Goods(QStringLiteral("A1"), QStringLiteral("G-A1"), {{"CostPrice", 1}});
    BillLineFixture::Goods(QStringLiteral("A10"), QStringLiteral("G-A10"), {{"CostPrice", 1}});
    // This is the stock a joined key would hit by mistake: the line for A10 in 1 would then get a
    // book of 7 instead of 0.
    stock("A1", "01", {7}, "", 1);
    bill("K1");
    billLine("K1", "M1", {1}, {3}, 7.5, "A1");   // book becomes the row's 4,6
    billLine("K1", "M2", {3}, {3}, 5, "A2");     // no row of B200 in A2: 0
    billLine("K1", "A10", {5}, {5}, 1, "1");     // no row of A10 in 1: 0

    // With false the refresh works on the existing lines only. The count of 3 below proves it,
    // since A100 also has stock in A2 and gets no line for it.
    ASSERT_TRUE(CheckBillData::RefreshBook(QStringLiteral("K1"), false));
    // Only the book side moves, from 1 to 4 + 6 = 10. The counted 3 and the cost of the line are
    // kept.
    EXPECT_EQ(checkBookLine("K1", "M1", "A1"), QStringLiteral("10/3 4,6/3,0 7.5"));
    // A line without a stock row gets a stored 0, not an empty value, which checkBookLine would
    // print as "-".
    EXPECT_EQ(checkBookLine("K1", "M2", "A2"), QStringLiteral("0/3 0,0/3,0 5"));
    EXPECT_EQ(checkBookLine("K1", "A10", "1"), QStringLiteral("0/5 0,0/5,0 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = 'K1'")), 3);

    bill("K2", CheckBillData::Posted);
    billLine("K2", "M1", {1}, {3}, 7.5, "A1");
    // A posted bill is refused before anything is written, so the line still shows its old book of
    // 1 although the stock row holds 10.
    EXPECT_FALSE(CheckBillData::RefreshBook(QStringLiteral("K2"), true));
    EXPECT_EQ(msgs.last(), QStringLiteral("此盘点单已经入帐,不能再进行更新帐存数!"));
    EXPECT_EQ(checkBookLine("K2", "M1", "A1"), QStringLiteral("1/3 1,0/3,0 7.5"));
}

// With true the refresh also adds lines for stock that has none. It takes the stock of the bill's
// own warehouse and leaves out the sub-warehouses, unlike the import through StockRows, which
// reads the whole subtree.
TEST_F(CheckBillBookDbTest, FullSyncAddsTheWarehousesOwnRowsOnly)
{
    BillLineFixture::Locate(QStringLiteral("10"), QStringLiteral("103"), QStringLiteral("十号仓"));
    BillLineFixture::Locate(QStringLiteral("1001"), QStringLiteral("103001"), QStringLiteral("十号仓一区"));
    stock("M1", "10", {3}, "黑", 2.5);
    stock("M2", "10", {1}, "蓝", 5);
    stock("M2", "1001", {4}, "蓝", 5);
    bill("K1");
    // Moves the bill to warehouse 10, which has the child 1001 by its tree number 103001.
    ExecuteSQL(QStringLiteral("UPDATE CheckBill SET LocateID = '10'"));
    billLine("K1", "M2", {0}, {2}, 5, "10");

    ASSERT_TRUE(CheckBillData::RefreshBook(QStringLiteral("K1"), true));
    // The existing line is refreshed, not doubled: its book goes from 0 to 1 while the counted 2
    // stays.
    EXPECT_EQ(checkBookLine("K1", "M2", "10"), QStringLiteral("1/2 1,0/2,0 5"));
    // In an added line ChkQty is left empty, meaning not counted yet, whereas the counted sizes
    // read 0. The cost of 2.5 comes from the stock row, and 3 x 2.5 gives the OldCostTotal of 7.5
    // checked next.
    EXPECT_EQ(checkBookLine("K1", "M1", "10"), QStringLiteral("3/- 3,0/0,0 2.5")) << "book values only";
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT OldCostTotal FROM CheckBillList WHERE MatID = 'M1'")),
              QStringLiteral("7.5"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckBillList WHERE LocateID = '1001'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CheckBillList WHERE CheckID = 'K1'")), 2);
}

// The line starts with a cost of 7.5 and the goods record has 8. Replacing the cost must recompute
// both amounts as well: 10 x 8 = 80 for the book and 11 x 8 = 88 for the count.
TEST_F(CheckBillBookDbTest, CostsComeFromTheGoodsRecords)
{
    bill("K1");
    billLine("K1", "M1", {4, 6}, {5, 6}, 7.5, "A1");
    CheckBillData::CostsFromGoods(QStringLiteral("K1"));
    QStringList v(3);
    SQLFirstValues(QStringLiteral("SELECT CostPrice, OldCostTotal, ChkCostTotal FROM CheckBillList"), {}, v);
    for (QString& s : v)
        s = Money::fromString(s).toPlainString();
    EXPECT_EQ(v, (QStringList{"8", "80", "88"}));

    QString model, cost;
    ASSERT_TRUE(CheckBillData::GoodsAttributes(QStringLiteral("M1"), model, cost));
    EXPECT_EQ(model + QLatin1Char('/') + cost, QStringLiteral("黑/8"));
    // Unknown goods are reported through the return value, so a caller has to check it before
    // using model and cost.
    EXPECT_FALSE(CheckBillData::GoodsAttributes(QStringLiteral("none"), model, cost));
}
