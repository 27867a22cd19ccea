// The statements of the stocktaking bill window, on both engines.
#include "CheckBillFixture.h"

#include "CachedTableModel.h"
#include "FormStyle.h"
#include "Schema.h"

#include <QSqlQuery>

namespace {

// The rows of a statement as field -> value maps.
QList<QVariantMap> checkBillRowsOf(const SqlCondition& statement)
{
    // The model is opened on a statement alone, without a table or layout, so the rows hold just
    // what the statement selects.
    CachedTableModel model(QString(), QString(), {});
    // A statement that fails to open is reported here but does not stop the test. Callers
    // therefore assert the number of rows before indexing into the result.
    EXPECT_TRUE(model.openStatement(statement));
    QList<QVariantMap> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantMap r;
        // Keys are put in lower case so that a lookup does not depend on the case in which an
        // engine returns the column names. Tests must ask for "locatenm", not "LocateNM".
        for (const QString& f : model.fieldNames())
            r.insert(f.toLower(), model.value(row, f));
        rows << r;
    }
    return rows;
}

} // namespace

class CheckBillDataDbTest : public CheckBillFixture {};

// The month is the year followed by a two-digit month, so August 2004 gives 200408 with its
// leading zero. The names of warehouse and category are joined in by the header statement from the
// IDs the bill stores.
TEST_F(CheckBillDataDbTest, HeaderKeepsItsMonthAndShowsItsNames)
{
    EXPECT_EQ(CheckBillData::MonthIdOf(QDate(2004, 8, 5)), "200408");
    EXPECT_EQ(CheckBillData::MonthIdOf(QDate(2026, 12, 31)), "202612");
    bill("C1", "", "2004-08-05");
    ExecuteSQL("UPDATE CheckBill SET SeriesID = '01' WHERE CheckID = 'C1'");
    const QList<QVariantMap> rows = checkBillRowsOf(CheckBillData::HeaderStatement("C1"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("monthid").toString(), "200408");
    EXPECT_FALSE(rows[0].value("locatenm").toString().isEmpty());
    EXPECT_EQ(rows[0].value("locatenm").toString(), CheckBillData::LocateName("101"));
    EXPECT_EQ(rows[0].value("seriesnm").toString(), "鞋");
    // EmptyBillKey opens the header statement without a row.
    EXPECT_TRUE(checkBillRowsOf(CheckBillData::HeaderStatement(EmptyBillKey)).isEmpty());
}

// The differences and amounts are computed per line as counted minus book. Each expected number
// can be worked out from the two lines of C1 below and the prices of their goods.
TEST_F(CheckBillDataDbTest, LinesCarryTheComputedDifferencesAndAmounts)
{
    bill("C1");
    // Book 3 + 1 = 4 and count 2 + 4 = 6, so the difference is 2, made up of -1 and 3 by size. At
    // cost that is 2 x 5.125 = 10.25, a product that needs no rounding to two decimals.
    billLine("C1", "M2", {3, 1}, {2, 4}, 5.125);
    // Book 10 and count 7 give -3, all of it in the second size, and -3 x 7.5 = -22.5.
    billLine("C1", "M1", {4, 6}, {4, 3}, 7.5, "A1");
    // A line of another bill, which the statement for C1 must leave out.
    billLine("C2", "M1", {1}, {1}, 1);
    const QList<QVariantMap> rows = checkBillRowsOf(CheckBillData::LineStatement("C1"));
    ASSERT_EQ(rows.size(), 2);
    // In entry order, with the goods.
    EXPECT_EQ(rows[0].value("code").toString(), "B200");
    // B200 was entered first and stays first. Sorting by code would put A100 ahead of it.
    EXPECT_EQ(rows[1].value("code").toString(), "A100");
    EXPECT_EQ(rows[1].value("locatenm").toString(), "一区");
    EXPECT_EQ(rows[1].value("seriesnm").toString(), "鞋");
    EXPECT_EQ(rows[1].value("name").toString(), "皮鞋");
    const struct {
        int row;
        const char* field;
        const char* expected;
    } cases[] = {{0, "losssize1", "-1"},       {0, "losssize2", "3"},         {0, "losssize3", "0"},
                 {0, "lossqty", "2"},          {0, "losstotal", "10.25"},     {0, "lossquotetotal", "18"},
                 {0, "oldretailtotal", "48"},  {0, "chkretailtotal", "72"},   {0, "oldquotetotal", "36"},
                 {0, "chkquotetotal", "54"},   {1, "losssize2", "-3"},        {1, "lossqty", "-3"},
                 {1, "losstotal", "-22.5"},    {1, "chkqty", "7"},            {1, "oldqty", "10"}};
    // Both sides are compared as Money, so 48 and 48.00 count as equal. For M2 the retail price is
    // 12 and the quote 9: 4 x 12 = 48, 6 x 12 = 72, 4 x 9 = 36 and 6 x 9 = 54.
    for (const auto& c : cases)
        EXPECT_EQ(m(rows[c.row].value(QString::fromLatin1(c.field))), m(c.expected)) << c.row << " " << c.field;
    // Sizes beyond those in use are not read.
    EXPECT_TRUE(rows[0].contains("losssize5"));
    // Five sizes are in use in the test database, so size 5 is the last to be read.
    EXPECT_FALSE(rows[0].contains("losssize6"));
    EXPECT_FALSE(rows[0].contains("chksize6"));
}

TEST_F(CheckBillDataDbTest, StockRowsOfTheWarehouseSubtree)
{
    CheckBillData::StockImport r;
    // Written in lower case on purpose: the goods are stored as A100 and must still be found.
    r.code = "a100";
    r.locateId = "101";
    r.seriesId = "1";
    // The two sub-warehouses by tree, not the warehouse whose code merely begins with 101.
    QList<DataRow> rows = CheckBillData::StockRows(r).toMaps();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("LocateID").toString(), "A1");
    EXPECT_EQ(rows[0].value("LocateNM").toString(), "一区");
    EXPECT_EQ(rows[1].value("LocateID").toString(), "A2");
    EXPECT_EQ(rows[0].value("Code").toString(), "A100");
    EXPECT_EQ(rows[0].value("Model").toString(), "黑");
    EXPECT_EQ(m(rows[0].value("OldQty")), m("10"));
    // Unless told otherwise, the import proposes the book quantity as the counted one, so ChkQty
    // and the counted sizes equal the book.
    EXPECT_EQ(m(rows[0].value("ChkQty")), m("10"));
    EXPECT_EQ(m(rows[0].value("OldSize2")), m("6"));
    EXPECT_EQ(m(rows[0].value("ChkSize2")), m("6"));
    EXPECT_EQ(m(rows[0].value("CostPrice")), m("7.5"));
    // Amounts are compared as text here, which fixes their form with two decimals as well: 10 x
    // 7.5 is "75.00" and 10 x 20 is "200.00".
    EXPECT_EQ(rows[0].value("OldCostTotal").toString(), "75.00");
    EXPECT_EQ(rows[0].value("ChkRetailTotal").toString(), "200.00");
    EXPECT_EQ(rows[0].value("SeriesNM").toString(), "鞋");
    // A stock row without a cost takes the goods'.
    EXPECT_EQ(m(rows[1].value("CostPrice")), m("8"));

    // clearCounted sets the counted quantities, sizes and amounts to 0 and leaves the book at 10.
    // The rows chosen stay the same.
    r.clearCounted = true;
    rows = CheckBillData::StockRows(r).toMaps();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(m(rows[0].value("ChkQty")), Money());
    EXPECT_EQ(m(rows[0].value("ChkSize1")), Money());
    EXPECT_EQ(rows[0].value("ChkCostTotal").toString(), "0.00");
    EXPECT_EQ(m(rows[0].value("OldQty")), m("10"));

    // Every goods of the warehouse; zero stock only when asked for, goods
    // without stock once with empty quantities, accessories only when ticked.
    const struct {
        // A100 appears twice for its stock in A1 and A2. B200 has a row with quantity 0, so it
        // needs skipZero off, and X300 is an accessory and needs withAccessories too.
        bool skipZero, accessories;
        QStringList codes;
    } cases[] = {{true, false, {"A100", "A100"}},
                 {false, false, {"A100", "A100", "B200"}},
                 {false, true, {"A100", "A100", "B200", "X300"}}};
    for (const auto& c : cases) {
        CheckBillData::StockImport all;
        all.locateId = "101";
        all.skipZero = c.skipZero;
        all.withAccessories = c.accessories;
        QStringList codes;
        for (const DataRow& row : CheckBillData::StockRows(all).toMaps())
            codes << row.value("Code").toString();
        EXPECT_EQ(codes, c.codes) << c.skipZero << c.accessories;
    }
    // X300 has no stock row at all. It comes back once, placed in the warehouse asked for, and its
    // book quantity is null, not 0.
    CheckBillData::StockImport none;
    none.code = "X300";
    none.locateId = "101";
    none.skipZero = false;
    none.withAccessories = true;
    rows = CheckBillData::StockRows(none).toMaps();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("LocateID").toString(), "101");
    EXPECT_TRUE(rows[0].value("OldQty").isNull());
    // The category limits the goods.
    none.seriesId = "01";
    // The accessory lies outside category 01, so ticking accessories does not bring it past the
    // category filter.
    EXPECT_TRUE(CheckBillData::StockRows(none).isEmpty());
}

// Which warehouses belong to 10 is decided by the tree number, here everything under 104. The
// codes mislead in both directions: 109 does not follow the pattern of its sisters yet belongs,
// while 1019 looks like a child and does not.
TEST_F(CheckBillDataDbTest, StockRowsOfAWarehouseTakeItsChildrenByTree)
{
    BillLineFixture::Locate(QStringLiteral("10"), QStringLiteral("104"), QStringLiteral("北区"));
    BillLineFixture::Locate(QStringLiteral("1001"), QStringLiteral("104001"), QStringLiteral("北一"));
    BillLineFixture::Locate(QStringLiteral("1002"), QStringLiteral("104002"), QStringLiteral("北二"));
    // A child whose code was changed later.
    BillLineFixture::Locate(QStringLiteral("109"), QStringLiteral("104003"), QStringLiteral("北九"));
    // Each warehouse of the branch gets one stock row, so a warehouse left out or read twice shows
    // up directly in the list.
    stock("M1", "10", {1}, "黑", 8);
    stock("M1", "1001", {2}, "黑", 8);
    stock("M2", "1002", {3}, "蓝", 5);
    stock("M2", "109", {4}, "蓝", 5);
    CheckBillData::StockImport r;
    r.locateId = "10";
    r.seriesId = "1";
    QStringList got;
    for (const DataRow& row : CheckBillData::StockRows(r).toMaps())
        got << row.value("Code").toString() + "@" + row.value("LocateID").toString();
    // 1019 begins with 10 but lies in another branch.
    EXPECT_EQ(got, (QStringList{"A100@10", "A100@1001", "B200@1002", "B200@109"}));
}

TEST_F(CheckBillDataDbTest, GoodsRecordsAccessoriesAndNames)
{
    // GoodsLine finds the goods whatever the case of the code and places the new line in the
    // warehouse passed in. Cost and retail price come from the goods record, 5 and 12 for B200.
    const DataRow goods = CheckBillData::GoodsLine("b200", "101");
    EXPECT_EQ(goods.value("Code").toString(), "B200");
    EXPECT_EQ(goods.value("MatID").toString(), "M2");
    EXPECT_EQ(goods.value("Model").toString(), "蓝");
    EXPECT_EQ(goods.value("LocateID").toString(), "101");
    EXPECT_FALSE(goods.value("LocateNM").toString().isEmpty());
    EXPECT_EQ(goods.value("SeriesNM").toString(), "鞋");
    EXPECT_EQ(m(goods.value("CostPrice")), m("5"));
    EXPECT_EQ(m(goods.value("RetailPrice")), m("12"));
    // An unknown code gives an empty row, which is how a caller can tell that nothing was found.
    EXPECT_TRUE(CheckBillData::GoodsLine("none", "101").isEmpty());
    EXPECT_TRUE(CheckBillData::IsAccessory("X300"));
    EXPECT_FALSE(CheckBillData::IsAccessory("A100"));
    EXPECT_EQ(CheckBillData::LocateName("A1"), "一区");
    EXPECT_EQ(CheckBillData::SeriesName("02"), "辅料");
}

TEST_F(CheckBillDataDbTest, KeptScanBelongsToItsWorkstation)
{
    // The rows differ in workstation and in the bill they are kept under. Those under NEW are the
    // ones ScanStatement reads when it is given no bill.
    scan("PC-A", "NEW", "M1", 2);
    scan("PC-A", "NEW", "M2", 1);
    scan("PC-A", "AAA", "M1", 2);
    scan("PC-A", "C1", "M1", 5);
    scan("PC-B", "NEW", "M1", 7);
    QList<QVariantMap> rows = checkBillRowsOf(CheckBillData::ScanStatement("PC-A"));
    // Two of PC-A's four rows: those under AAA and C1 are left out, and so is PC-B's row under the
    // same NEW.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("code").toString(), "A100");
    EXPECT_EQ(rows[0].value("name").toString(), "皮鞋");
    EXPECT_EQ(m(rows[0].value("chkqty")), m("2"));
    EXPECT_EQ(checkBillRowsOf(CheckBillData::ScanStatement("PC-A", "C1")).size(), 1);

    CheckBillData::ClearKeptScan("PC-A");
    EXPECT_TRUE(checkBillRowsOf(CheckBillData::ScanStatement("PC-A")).isEmpty());
    // One of PC-A's four rows remains, so clearing removes one more than the two ScanStatement had
    // shown. The row of PC-B is untouched, as another workstation may still be counting.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-A'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CheckBillListBarcode WHERE ComputerName = 'PC-B'"), 1);
}

TEST_F(CheckBillDataDbTest, NeighboursInNumberOrder)
{
    // Without any bill even First has nothing to return and gives an empty number.
    EXPECT_EQ(CheckBillData::Neighbour(CheckBillData::Step::First, ""), "");
    // Entered out of order, so that the steps below can be right only if they follow the bill
    // number and not the order of entry.
    for (const char* n : {"C2", "C1", "C3"})
        bill(QString::fromLatin1(n));
    // C2 gets another remark and warehouse and must still be found between C1 and C3: stepping
    // does not filter on either field.
    ExecuteSQL("UPDATE CheckBill SET Des = '库存初始化', LocateID = 'A1' WHERE CheckID = 'C2'");
    // Stepping past either end gives an empty number and does not wrap round. The last case passes
    // SQL text as the current number: it has to be compared as a plain value and find nothing,
    // whereas spliced into the statement its OR would match bills.
    const struct {
        CheckBillData::Step step;
        const char* current;
        const char* found;
    } cases[] = {{CheckBillData::Step::First, "C3", "C1"}, {CheckBillData::Step::Last, "C1", "C3"},
                 {CheckBillData::Step::Next, "C1", "C2"},  {CheckBillData::Step::Prior, "C3", "C2"},
                 {CheckBillData::Step::Prior, "C1", ""},   {CheckBillData::Step::Next, "C3", ""},
                 {CheckBillData::Step::Prior, "' OR 1=1 --", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckBillData::Neighbour(c.step, QString::fromLatin1(c.current)), c.found) << c.current;
}

TEST_F(CheckBillDataDbTest, DeliveredLayoutsAndRights)
{
    for (const QString& layout : {CheckBillData::LineLayout, CheckBillData::LocateLayout, CheckBillData::BalLayout,
                                  CheckBillData::BarcodeLayout})
        EXPECT_TRUE(FormStyle::Exists(layout)) << qPrintable(layout);
    const QStringList shown = FormStyle::GetVisibleFieldNames(CheckBillData::LineLayout);
    for (const char* f : {"Code", "Name", "ChkSize1", "ChkQty", "OldQty", "LossQty", "LossTotal"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) << f;
    // The counts are taken before the rows are delivered a second time. Delivery has to be
    // repeatable: rows that exist already must not be added again.
    const int layouts = count("SELECT COUNT(*) FROM FormStyle");
    const int nodes = count("SELECT COUNT(*) FROM FunctionEx");
    DeliverRows(CheckBillData::DeliveredRows());
    EXPECT_EQ(count("SELECT COUNT(*) FROM FormStyle"), layouts);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FunctionEx"), nodes);
    for (const char* function : {"CheckBill", "CheckBillIni"}) {
        const QString tree = SQLFirstValue("SELECT TreeID FROM FunctionEx WHERE FunctionID = ?", {function});
        // The test stops here if the function has no node. With an empty tree number the pattern
        // below would be just "%" and would match the nodes of every function.
        ASSERT_FALSE(tree.isEmpty()) << function;
        // Each right must exist exactly once below its function. The tree number serves as a
        // prefix, so the pattern reaches the whole branch.
        for (const QString& word : CheckBillData::RightWords())
            EXPECT_EQ(count("SELECT COUNT(*) FROM FunctionEx WHERE TreeID LIKE ? AND Name = ?", {tree + "%", word}), 1)
                << function << " " << qPrintable(word);
    }
}

TEST_F(CheckBillDataDbTest, InsertStatementsNameTheSizesInUse)
{
    const QString lines = CheckBillData::LineInsert();
    EXPECT_TRUE(lines.startsWith("INSERT INTO CheckBillList("));
    for (const char* c : {"ChkSize5", "OldSize5", "OldQty", "ChkQty", "SOID", "Locate1", "TransPortTag"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c))) << c;
    EXPECT_FALSE(lines.contains("ChkSize6"));
    // Each column needs its placeholder. The section between the first and second opening bracket
    // is the column list, and n columns have n - 1 commas: "T(A,B) VALUES(?,?)" has one comma and
    // two marks. This relies on VALUES opening the second bracket.
    EXPECT_EQ(lines.count('?'), lines.section('(', 1, 1).count(',') + 1);
    EXPECT_TRUE(CheckBillData::HeaderInsert().contains("MonthID"));
}
