/*
 * Checks the read-only stock, price, points and payables look-ups, the rebuild of StockAssign, and
 * the schema step that merges duplicate stock rows. Each test writes its own small set of rows,
 * sets the gSettings options that decide which columns form the stock key or how points are
 * counted, and compares results with sums worked out by hand. Where a routine exists for one key
 * and for many, the two are also compared with each other. Ids with a quote, renumbered tree
 * codes, and empty or NULL orders recur in the data because they change what a query matches.
 */
#include "GeneralRoutines.h"
#include "StockBookFixture.h"
#include "StockLookups.h"

#include <QDateTime>
#include <functional>

using namespace StockBook;

namespace {

void add(const char* table, const QVariantMap& values)
{
    InsertRow(QString::fromLatin1(table), values);
}

} // namespace

// The builders are called by the tests that need them, not by SetUp, so a test sees no rows of
// these tables from here unless it asks for them.
class Lookups : public StockBookFixture {
protected:
    Lookups() : StockBookFixture(15) {}

    // Warehouse 101 with children 10101, 10102 and 109 (a child renumbered
    // away from its parent's code), and 102 beside it.
    static void warehouses()
    {
        for (const auto& [code, tree] : {std::pair{"10101", "10101"}, {"10102", "10102"}, {"109", "10103"}, {"102", "102"}})
            add("Locate", {{"LocateID", code}, {"TreeID", tree}, {"Name", code}});
    }
    // Out type 01 with its sub-types 0101, 0102 and 09 (renumbered away from
    // its parent's code); 011 looks like a sub-type by its code but sits
    // beside 01, as does 02.
    static void outTypes()
    {
        // Tree codes decide: below 01 (tree 101) lie 0101 (10101), 0102 (10102) and 09 (10103). A
        // search by code prefix would take 011 wrongly and miss 09.
        for (const auto& [code, tree] : {std::pair{"01", "101"}, {"0101", "10101"}, {"0102", "10102"}, {"09", "10103"},
                                         {"011", "102"}, {"02", "103"}})
            add("OutType", {{"OutTypeID", code}, {"TreeID", tree}, {"Name", code}});
    }
    // Hides the base class's goods: the second argument is the State here, not a map of columns.
    // The four prices all differ, so a result of 99 or 60 tells which column was read.
    static void goods(const char* id, const char* state = "")
    {
        StockBookFixture::goods(id, {{"CostPrice", mv("30")}, {"RetailPrice", mv("99")}, {"QuotePrice", mv("120")},
                                     {"BatchPrice", mv("60")}, {"State", QString::fromUtf8(state)}});
    }
};

TEST_F(Lookups, StockQuantitiesPricesAndBins)
{
    warehouses();
    goods("A1");
    // The quote in this id would end a text literal if a query pasted the id into its SQL; the
    // "quote:" cases run each look-up with it.
    goods("Q'1");
    // The oldest-looking row by position is not the oldest by date: this one comes first and
    // supplies the bin B-2, but its InDate is later than that of the next row.
    stock("A1", "101", "5", {{"Model3", "111"}, {"SOID", "SO1"}, {"Size1", mv("5")}, {"Cost", mv("0")},
                             {"InDate", QDate(2026, 3, 1)}, {"CostPrice", mv("31")}, {"Locate1", "B-2"}});
    // The oldest batch with something in stock, so its cost 28.5 and its Price2 88 are the prices
    // expected from GetOldestStockPrice.
    stock("A1", "101", "3", {{"Model3", "222"}, {"SOID", "SO2"}, {"Size2", mv("3")}, {"Cost", mv("28.5")},
                             {"InDate", QDate(2026, 1, 5)}, {"CostPrice", mv("28.5")}, {"Price2", mv("88")},
                             {"Locate1", "C-3"}});
    // An empty SOID here and none at all in the next row: both mean stock without an order, and
    // together they make the 0.3 expected for an empty order.
    stock("A1", "101", "0.1", {{"Model3", "111"}, {"SOID", ""}, {"InDate", QDate(2026, 6, 1)}});
    stock("A1", "101", "0.2", {{"Model3", "111"}, {"InDate", QDate(2026, 6, 2)}});
    // The earliest date of all but with quantity 0. If empty rows were not passed over, the oldest
    // cost price would come out as 1.
    stock("A1", "101", "0", {{"Model3", "111"}, {"InDate", QDate(2020, 1, 1)}, {"CostPrice", mv("1")}});
    stock("A1", "10101", "7");
    stock("A1", "10102", "11");
    stock("A1", "109", "13");
    stock("A1", "102", "17");
    stock("A1", "1019", "19"); // a code that begins with 101 but is no warehouse of its tree
    stock("Q'1", "101", "2", {{"Locate1", "Q"}, {"CostPrice", mv("4")}, {"Cost", mv("0")}});

    using Opt = std::pair<bool, bool>; // OptUseModel3, OptStockSOID
    // With an option off, its argument is ignored by GetStockQty: under none, pack 999 and order
    // SO9 still find all of the 8.3 at 101.
    const Opt none{false, false}, model3{true, false}, soid{false, true};
    auto q = [](const Money& v) { return v.toPlainString(); };
    // run is a stored call rather than a value, because it must not be evaluated until the loop
    // has set the options of its case.
    struct Case {
        const char* name; Opt opt; std::function<QString()> run; const char* expected;
    };
    // At 101 the rows add up to 5 + 3 + 0.1 + 0.2 + 0 = 8.3, and those of pack 111 to 5.3. The
    // subtree adds 7 + 11 + 13 from 10101, 10102 and 109 for 39.3; 102 and 1019 add 17 + 19 for
    // 75.3 everywhere. By cost, an empty text finds just the row stored with Cost 0, which is 5:
    // the two rows written without a Cost are not taken for 0.
    const Case cases[] = {
        {"GetStockQty ignores the size pack when it is no key", none,
         [&] { return q(GetStockQty("A1", "红", "999", "101", "SO9")); }, "8.3"},
        {"GetStockQty by size pack", model3, [&] { return q(GetStockQty("A1", "", "111", "101", "")); }, "5.3"},
        {"GetStockQty of one order", soid, [&] { return q(GetStockQty("A1", "", "", "101", "SO1")); }, "5"},
        {"GetStockQty without order: empty or NULL", soid, [&] { return q(GetStockQty("A1", "", "", "101", "")); }, "0.3"},
        {"GetStockQtyByModel", model3, [&] { return q(GetStockQtyByModel("A1", "红", "101")); }, "8.3"},
        {"GetStockQtyAt", none, [&] { return q(GetStockQtyAt("A1", "10101")); }, "7"},
        {"GetStockQtyByCost, empty cost is 0", none, [&] { return q(GetStockQtyByCost("A1", "", "101", " ")); }, "5"},
        {"GetStockQtyByCost of a batch", none, [&] { return q(GetStockQtyByCost("A1", "", "101", "28.50")); }, "3"},
        {"GetStockQtyByCost, cost no number", none, [&] { return q(GetStockQtyByCost("A1", "", "101", "x")); }, "0"},
        {"SumStockColumn over the subtree, renumbered child in", none,
         [&] { return q(SumStockColumn("A1", "", "", "101", "Qty")); }, "39.3"},
        {"SumStockColumn, 1 is every warehouse", none, [&] { return q(SumStockColumn("A1", "", "", "1", "Qty")); }, "75.3"},
        {"SumStockColumn, empty is every warehouse", none, [&] { return q(SumStockColumn("A1", "", "", "", "qty")); }, "75.3"},
        {"SumStockColumn, unknown code only itself", none,
         [&] { return q(SumStockColumn("A1", "", "", "1019", "Qty")); }, "19"},
        {"SumStockColumn of a size", none, [&] { return q(SumStockColumn("A1", "", "", "101", "Size2")); }, "3"},
        {"SumStockColumn by size pack", model3, [&] { return q(SumStockColumn("A1", "", "111", "101", "Qty")); }, "5.3"},
        {"SumStockColumn, no row", none, [&] { return q(SumStockColumn("A2", "", "", "101", "Qty")); }, "0"},
        {"SumStockColumnLike over the subtree", none, [&] { return q(SumStockColumnLike("A1", "101", "Qty")); }, "39.3"},
        {"SumStockColumnLike of a leaf", none, [&] { return q(SumStockColumnLike("A1", "102", "Qty")); }, "17"},
        {"GetBinLocation, first row", none, [&] { return GetBinLocation("A1", "", "", "101"); }, "B-2"},
        {"GetBinLocation by size pack", model3, [&] { return GetBinLocation("A1", "", "222", "101"); }, "C-3"},
        {"GetBinLocation, none", none, [&] { return GetBinLocation("A1", "", "", "103"); }, ""},
        {"GetOldestStockPrice, oldest batch in stock", none,
         [&] { return q(GetOldestStockPrice("A1", "101", "CostPrice")); }, "28.5"},
        {"GetOldestStockPrice, Price2 of the batch", none, [&] { return q(GetOldestStockPrice("A1", "101", "price2")); }, "88"},
        {"GetOldestStockPrice, no stock: RetailPrice", none,
         [&] { return q(GetOldestStockPrice("A1", "103", "Price2")); }, "99"},
        {"GetOldestStockPrice, no stock: CostPrice", none,
         [&] { return q(GetOldestStockPrice("A1", "103", "CostPrice")); }, "30"},
        {"GetOldestStockPrice, no stock: QuotePrice", none, [&] { return q(GetOldestStockPrice("A1", "103", "Price")); }, "120"},
        {"GetOldestStockPrice, no stock: BatchPrice", none, [&] { return q(GetOldestStockPrice("A1", "103", "Price1")); }, "60"},
        {"quote: GetStockQty", none, [&] { return q(GetStockQty("Q'1", "", "", "101", "")); }, "2"},
        {"quote: GetStockQtyByModel", none, [&] { return q(GetStockQtyByModel("Q'1", "", "101")); }, "2"},
        {"quote: GetStockQtyByCost", none, [&] { return q(GetStockQtyByCost("Q'1", "", "101", "")); }, "2"},
        {"quote: GetStockQtyAt", none, [&] { return q(GetStockQtyAt("Q'1", "101")); }, "2"},
        {"quote: SumStockColumn", none, [&] { return q(SumStockColumn("Q'1", "", "", "101", "Qty")); }, "2"},
        {"quote: SumStockColumnLike", none, [&] { return q(SumStockColumnLike("Q'1", "101", "Qty")); }, "2"},
        {"quote: GetBinLocation", none, [&] { return GetBinLocation("Q'1", "", "", "101"); }, "Q"},
        {"quote: GetOldestStockPrice", none, [&] { return q(GetOldestStockPrice("Q'1", "101", "CostPrice")); }, "4"},
        {"quote: GetOldestStockPrice from the goods", none,
         [&] { return q(GetOldestStockPrice("Q'1", "103", "CostPrice")); }, "30"},
    };
    // The trace puts the case name into a failure message, as all cases share the one comparison
    // below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.OptUseModel3 = c.opt.first;
        gSettings.OptStockSOID = c.opt.second;
        EXPECT_EQ(c.run(), QString::fromUtf8(c.expected));
    }

    // Many keys at once read what each look-up reads, past one statement's
    // share of keys and with a padded last one, under every key option.
    const QList<StockKey> some{{"A1", "红", "111", "101", "SO1"}, {"a1", "", "222", "101", "SO2"},
                               {"A1", "", "", "101", ""},         {"A1", "", "111", "10101", ""},
                               {"Q'1", "", "", "101", ""},        {"B9", "", "", "101", ""}};
    QList<StockKey> keys;
    // 71 keys from a list of 6 repeat each key 11 or 12 times, so duplicates must each get their
    // answer at their own position. B9 has no stock at all and must still fill its place.
    for (int i = 0; i < 71; ++i)
        keys << some.at(i % some.size());
    // The last pair turns both key options on together, which none of the cases above does.
    for (const Opt& opt : {none, model3, soid, Opt{true, true}}) {
        gSettings.OptUseModel3 = opt.first;
        gSettings.OptStockSOID = opt.second;
        // 0 checks that an empty list gives an empty result, and 6 takes each different key once.
        for (int n : {0, 1, 3, 6, 71}) {
            const QList<Money> stock = GetStockQtys(keys.mid(0, n));
            // Must stop the test on a mismatch, since the loop below reads stock by index up to n.
            ASSERT_EQ(stock.size(), n);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(stock.at(i), GetStockQty(keys[i].MatID, keys[i].Model, keys[i].Model3, keys[i].LocateID,
                                                   keys[i].SOID))
                    << "key " << i << " of " << n << ", options " << opt.first << opt.second;
        }
    }
}

TEST_F(Lookups, ColumnNamesAreCheckedAndPrefixesMatchLiterally)
{
    warehouses();
    // Both codes hold a LIKE wildcard as an ordinary character, and 101% also sits in the tree
    // below 101 with the code 10104.
    add("Locate", {{"LocateID", "1_1"}, {"TreeID", "1_1"}});
    add("Locate", {{"LocateID", "101%"}, {"TreeID", "10104"}});
    stock("A1", "101", "1");
    stock("A1", "1X1", "2");
    stock("A1", "1_1", "4");
    // A column name cannot be bound as a parameter, so it has to be checked against known names.
    // MatID is a real column of Stock and is refused all the same, as it is nothing to sum.
    EXPECT_THROW(SumStockColumn("A1", "", "", "101", "Qty) FROM Stock --"), SqlError);
    EXPECT_THROW(SumStockColumn("A1", "", "", "101", "MatID"), SqlError);
    EXPECT_THROW(GetOldestStockPrice("A1", "101", "Name"), SqlError);
    // "_" in a tree code is no wildcard: 1X1 is not in the subtree of 1_1.
    EXPECT_EQ(SumStockColumn("A1", "", "", "1_1", "Qty"), m("4"));
    // Read as a LIKE pattern, 1_1 would match the codes 101 and 1X1 too and give 1 + 2 + 4 = 7.
    EXPECT_EQ(SumStockColumnLike("A1", "1_1", "Qty"), m("4"));
    // Nothing is in stock at 101% itself. With the percent sign as a wildcard, the 1 at 101 would
    // be counted.
    EXPECT_EQ(SumStockColumn("A1", "", "", "101%", "Qty"), Money());
}

TEST_F(Lookups, BillCostAndOrderedQuantity)
{
    add("MatOutList", {{"MatIOID", "O'1"}, {"MatID", "A1"}, {"CostTotal", mv("10.5")}});
    add("MatOutList", {{"MatIOID", "O'1"}, {"MatID", "A1"}, {"CostTotal", mv("2")}});
    // A line without CostTotal. The bill then has no cost, which is told apart from a cost of 0 by
    // nullopt, the same answer as for a bill that does not exist.
    add("MatOutList", {{"MatIOID", "O2"}, {"MatID", "A1"}});
    EXPECT_EQ(GetBillCostTotal("O'1"), m("12.5"));
    EXPECT_EQ(GetBillCostTotal("O2"), std::nullopt);
    EXPECT_EQ(GetBillCostTotal("NONE"), std::nullopt);

    add("SOList", {{"SOID", "S0"}, {"MatID", "A1"}, {"DgQty", mv("0")}});
    // DgQty is left unset here, and that counts as ordered, while a plain 0 as in S0 does not. For
    // S2 one line above 0 is enough.
    add("SOList", {{"SOID", "S'N"}, {"MatID", "A1"}});
    add("SOList", {{"SOID", "S2"}, {"MatID", "A1"}, {"DgQty", mv("0")}});
    add("SOList", {{"SOID", "S2"}, {"MatID", "A1"}, {"DgQty", mv("2")}});
    for (const auto& [soid, expected] : {std::pair{"S0", false}, {"S'N", true}, {"S2", true}, {"S9", false}})
        EXPECT_EQ(SOHasOrderedQty(QString::fromLatin1(soid)), expected) << soid;
}

TEST_F(Lookups, MemberPoints)
{
    outTypes();
    goods("A1", "统计积分");
    goods("B1", "不计积分");
    // The 7 are points carried over, added to what the sales earn. The second customer has none
    // and starts from 0.
    add("Customer", {{"CustomerID", "C1"}, {"Name", "会员"}, {"ConsumeTotal", mv("7")}});
    add("Customer", {{"CustomerID", "C'2"}, {"Name", "会员2"}});
    // Writes one MatOut header and a MatOutList line for each pair of goods and total, so that
    // several lines can share a bill.
    auto sale = [](const char* bill, const char* customer, const char* state, const char* outType,
                   const char* isSupply, std::initializer_list<std::pair<const char*, const char*>> lines) {
        add("MatOut", {{"MatIOID", bill}, {"CustomerID", QString::fromLatin1(customer)}, {"State", QString::fromUtf8(state)},
                       {"OutTypeID", outType}, {"IsSupply", QString::fromUtf8(isSupply)}});
        for (const auto& [matId, total] : lines)
            add("MatOutList", {{"MatIOID", bill}, {"MatID", matId}, {"Total", mv(total)}});
    };
    sale("S1", "C1", "已入帐", "01", "", {{"A1", "95"}, {"A1", "99.5"}});
    sale("S2", "C1", "已入帐", "01", "√", {{"A1", "100"}});  // supply bill
    sale("S3", "C1", "未审核", "01", "", {{"A1", "100"}});   // not posted
    sale("S4", "C1", "已入帐", "02", "", {{"A1", "100"}});   // not a POS out type
    sale("S5", "C1", "已入帐", "0101", "", {{"B1", "50"}}); // a POS sub-type
    sale("S6", "C'2", "已入帐", "01", "", {{"A1", "20"}, {"A1", "20"}, {"B1", "19"}}); // 2 + 2 + 2
    // Points spent on gifts are taken off the total: 3 + 2 = 5.
    add("POS_GiftTake", {{"GiftID", "001"}, {"CustomerID", "C1"}, {"MinusTotal", mv("3")}});
    add("POS_GiftTake", {{"GiftID", "002"}, {"CustomerID", "C1"}, {"MinusTotal", mv("2")}});

    gSettings.OptConsumeUnit = m("10");
    gSettings.OptPosOutTypeID = QStringLiteral("01");
    struct Case {
        const char* customer; bool perSale; const char* type; const char* expected;
    };
    // Rounded line by line, C1 earns 9 + 10 + 5 = 24, and 24 + 7 - 5 = 26. Both goods filters drop
    // the 5 of B1, leaving 21. Unrounded, 244.5 / 10 = 24.45 leads to 26.45. The unknown customer
    // C3 gets 0.
    const Case cases[] = {
        // 95 -> 9, 99.5 -> 10, 50 -> 5; carried 7; gifts 5
        {"C1", true, "所有商品", "26"},
        {"C1", true, "状态为[统计积分]的所有商品", "21"},
        {"C1", true, "除[不计积分]外的所有商品", "21"},
        {"C1", false, "所有商品", "26.45"},
        {"C'2", true, "所有商品", "6"},
        {"C'2", false, "所有商品", "5.9"},
        {"C3", true, "所有商品", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + " " + c.type);
        // perSale decides about rounding: when it is off, totals are divided by the unit and the
        // fraction is kept.
        gSettings.OptConsumePoint = c.perSale;
        gSettings.OptConsumeType = QString::fromUtf8(c.type);
        EXPECT_EQ(GetMemberPoints(QString::fromLatin1(c.customer)), m(c.expected));
    }
}

// The sales part of the points, line by line, and the all-members routine
// that the member list reads, against GetMemberPoints for each member.
TEST_F(Lookups, SalesPointsPerLineAndForAllMembersAtOnce)
{
    outTypes();
    goods("A1", "统计积分");
    goods("B1", "");
    // The sale is stamped 15:30, not midnight, so a period must take in the whole of its last day
    // to find a sale made then.
    auto sale = [](const char* bill, const char* customer, const char* state, const char* outType,
                   const char* isSupply, const char* matId, const char* total, const QDate& day = QDate(2026, 5, 10)) {
        add("MatOut", {{"MatIOID", bill}, {"CustomerID", QString::fromLatin1(customer)}, {"State", QString::fromUtf8(state)},
                       {"OutTypeID", outType}, {"IsSupply", QString::fromUtf8(isSupply)}, {"FillDate", QDateTime(day, QTime(15, 30))}});
        add("MatOutList", {{"MatIOID", bill}, {"MatID", matId}, {"Total", mv(total)}});
    };
    // Everyone carries 1 point, which belongs to GetMemberPoints but not to the sales points. VN
    // has no sale at all.
    for (const char* c : {"V25", "V29", "V95", "V995", "VX", "VB", "VD", "VN"})
        add("Customer", {{"CustomerID", c}, {"Name", QString::fromLatin1(c)}, {"ISVIP", QString::fromUtf8("√")},
                         {"ConsumeTotal", mv("1")}});
    // The totals sit around the rounding edge for a unit of 10: 2.5 becomes 2 and 9.5 becomes 9,
    // so an exact half goes down, while 2.9 becomes 3 and 9.95 becomes 10.
    sale("S25", "V25", "已入帐", "01", "", "A1", "25");
    sale("S29", "V29", "已入帐", "0102", "", "A1", "29");
    sale("S95", "V95", "已入帐", "01", "", "A1", "95");
    sale("S995", "V995", "已入帐", "01", "", "A1", "99.5");
    sale("SX1", "VX", "未审核", "01", "", "A1", "100");  // not posted
    sale("SX2", "VX", "已入帐", "01", "√", "A1", "100"); // supply bill
    sale("SX3", "VX", "已入帐", "02", "", "A1", "100");  // another out type
    sale("SB", "VB", "已入帐", "01", "", "B1", "40");    // goods without the points state
    // The three sales of VD lie before, on the last day of and after May. Without a period they
    // give (30 + 50 + 70) / 10 = 15, for May alone 5.
    sale("SD1", "VD", "已入帐", "01", "", "A1", "30", QDate(2026, 4, 30));
    sale("SD2", "VD", "已入帐", "01", "", "A1", "50", QDate(2026, 5, 31));
    sale("SD3", "VD", "已入帐", "01", "", "A1", "70", QDate(2026, 6, 1));
    gSettings.OptPosOutTypeID = QStringLiteral("01");

    struct Case {
        const char* unit; bool perLine; const char* type;
        std::initializer_list<std::pair<const char*, const char*>> points; // absent: 0
    };
    // A unit of 0 must give no points rather than a failed division. In the third case VB is
    // absent because its goods lack the state asked for.
    const Case cases[] = {
        {"10", true, "所有商品", {{"V25", "2"}, {"V29", "3"}, {"V95", "9"}, {"V995", "10"}, {"VB", "4"}, {"VD", "15"}}},
        {"10", false, "所有商品", {{"V25", "2.5"}, {"V29", "2.9"}, {"V95", "9.5"}, {"V995", "9.95"}, {"VB", "4"}, {"VD", "15"}}},
        {"10", true, "状态为[统计积分]的所有商品", {{"V25", "2"}, {"V29", "3"}, {"V95", "9"}, {"V995", "10"}, {"VD", "15"}}},
        {"0", true, "所有商品", {}},
        {"0", false, "所有商品", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.perLine ? " per line " : " summed ") + c.type);
        gSettings.OptConsumeUnit = m(c.unit);
        gSettings.OptConsumePoint = c.perLine;
        gSettings.OptConsumeType = QString::fromUtf8(c.type);
        QHash<QString, Money> expected;
        for (const auto& [customer, points] : c.points)
            expected.insert(QString::fromLatin1(customer), m(points));
        QHash<QString, Money> all = GetAllMembersSalesPoints();
        // The routine may list a member with 0 points or leave it out. Zeros are erased first so
        // that both pass; erase returns the next position, which is why the loop header does not
        // advance.
        for (auto it = all.begin(); it != all.end();)
            it = it.value() == Money() ? all.erase(it) : std::next(it);
        EXPECT_EQ(all, expected);
        // One member at a time agrees with the statement for all; the carried point is added.
        for (const char* customer : {"V25", "V29", "V95", "V995", "VX", "VB", "VD", "VN"}) {
            const QString id = QString::fromLatin1(customer);
            // No gifts are taken in this test, so the full points are the sales points plus the
            // carried 1. A member absent from expected reads as 0 through value().
            EXPECT_EQ(GetMemberPoints(id), expected.value(id) + m("1")) << customer;
            EXPECT_EQ(GetMembersSalesPoints({id}).value(id), expected.value(id)) << customer;
        }
    }

    // A list of members, and the days of May alone.
    gSettings.OptConsumeUnit = m("10");
    gSettings.OptConsumePoint = false;
    gSettings.OptConsumeType = QString::fromUtf8("所有商品");
    // VN was asked for but sold nothing, and here it must be absent from the result, not present
    // with 0.
    const QHash<QString, Money> some = GetMembersSalesPoints({"V25", "VD", "VN"});
    EXPECT_EQ(some, (QHash<QString, Money>{{"V25", m("2.5")}, {"VD", m("15")}}));
    // An empty list of members means nobody, not everybody.
    EXPECT_TRUE(GetMembersSalesPoints({}).isEmpty());
    // Both days belong to the period: the sale of 31 May counts, those of 30 April and 1 June do
    // not.
    const PointsPeriod may{QDate(2026, 5, 1), QDate(2026, 5, 31)};
    EXPECT_EQ(GetMembersSalesPoints({"VD"}, may).value("VD"), m("5"));
    EXPECT_EQ(GetAllMembersSalesPoints(may).value("VD"), m("5"));
    EXPECT_EQ(GetAllMembersSalesPoints(may).value("V25"), m("2.5"));
}

// A POS sale is one of the POS out type or of a type below it in the out-type
// tree, whatever the codes look like; "1" is every out type.
TEST_F(Lookups, PointsTakeThePosOutTypeAndItsSubtreeByTheTree)
{
    outTypes();
    goods("A1", "统计积分");
    // Each customer is named after the out type of its single sale, so the list of earning members
    // reads as a list of out types.
    const struct {
        const char* customer; const char* outType;
    } sales[] = {{"C01", "01"}, {"C09", "09"}, {"C011", "011"}, {"C02", "02"}};
    for (const auto& sale : sales) {
        const QString bill = QStringLiteral("S") + QString::fromLatin1(sale.customer);
        add("Customer", {{"CustomerID", sale.customer}, {"Name", sale.customer}});
        add("MatOut", {{"MatIOID", bill}, {"CustomerID", sale.customer}, {"State", QStringLiteral("已入帐")},
                       {"OutTypeID", sale.outType}});
        add("MatOutList", {{"MatIOID", bill}, {"MatID", "A1"}, {"Total", mv("100")}});
    }
    gSettings.OptConsumeUnit = m("10");
    gSettings.OptConsumePoint = true;
    gSettings.OptConsumeType = QStringLiteral("所有商品");
    // 01 brings in 09 through the tree but not 011, which only looks like a sub-type, and 011 by
    // itself finds just its own sale.
    const struct {
        const char* posOutType;
        QStringList earning;
    } cases[] = {{"01", {"C01", "C09"}}, {"011", {"C011"}}, {"1", {"C01", "C011", "C02", "C09"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posOutType);
        gSettings.OptPosOutTypeID = QString::fromLatin1(c.posOutType);
        // A QHash gives its keys in no fixed order, hence the sort. As text, C011 falls between
        // C01 and C02, and the expected lists follow that. Zeros are not filtered out here, so a
        // member without points must not be listed.
        QStringList earning = GetAllMembersSalesPoints().keys();
        earning.sort();
        EXPECT_EQ(earning, c.earning);
        // A sale of 100 with a unit of 10 earns 10 points, and the look-up for one member has to
        // agree with the list about who earns them.
        for (const auto& sale : sales)
            EXPECT_EQ(GetMemberPoints(QString::fromLatin1(sale.customer)),
                      c.earning.contains(QString::fromLatin1(sale.customer)) ? m("10") : Money())
                << sale.customer;
    }
}

TEST_F(Lookups, PayablesMonths)
{
    auto month = [](const char* ym, const char* provider, const char* state, const char* end) {
        add("PayMonth", {{"YearMonth", ym}, {"ProviderID", QString::fromLatin1(provider)},
                         {"State", QString::fromUtf8(state)}, {"TotalEnd", mv(end)}});
    };
    month("202512", "P1", "月结成功", "123.45");
    month("202512", "P'2", "月结成功", "9");
    month("202612", "P1", "月结成功", "500");
    // The row of the month that is asked for. GetPayMonthBalance("202701") must give 500 from
    // 202612, not the 1 stored here.
    month("202701", "P1", "月结失败", "1");

    // The balance comes from the end of the month before: 202601 reads 202512, across the turn of
    // the year. A missing month, an unknown provider and a text that is no year and month all read
    // as 0.
    for (const auto& [ym, provider, expected] :
         {std::tuple{"202601", "P1", "123.45"}, {"202601", "P'2", "9"}, {"202701", "P1", "500"},
          {"202602", "P1", "0"}, {"202601", "P3", "0"}, {"2026", "P1", "0"}})
        EXPECT_EQ(GetPayMonthBalance(QString::fromLatin1(ym), QString::fromLatin1(provider)), m(expected))
            << ym << " " << provider;
}

TEST_F(Lookups, ProviderMovementOverTheYearToDate)
{
    auto pay = [](const char* id, const char* provider, const QVariant& date, const char* state, const QVariant& des,
                  const char* total) {
        add("Pay", {{"PayID", id}, {"ProviderID", QString::fromLatin1(provider)}, {"PayDate", date},
                    {"State", QString::fromUtf8(state)}, {"Des", des}, {"Total", mv(total)}});
    };
    pay("1", "P'1", QDate(2026, 1, 10), "已入帐", "货款", "100");
    // A payment at 15:00 on the last day of March still belongs to March, so the end of the range
    // cannot be midnight at the start of that day.
    pay("2", "P'1", QDateTime(QDate(2026, 3, 31), QTime(15, 0)), "已入帐", "", "50");
    pay("3", "P'1", QDate(2026, 4, 1), "已入帐", "", "30");      // after the month
    pay("4", "P'1", QDate(2025, 12, 31), "已入帐", "", "30");    // before the year
    pay("5", "P'1", QDate(2026, 2, 1), "未入帐", "", "70");      // not posted
    // Posted and in range, but left out of the paid sum because of its Des text.
    pay("6", "P'1", QDate(2026, 2, 1), "已入帐", "预付款冲帐", "40");
    // Des is NULL here. In SQL a plain "not equal" test on NULL is not true and would lose this
    // row, yet its 5 must count.
    pay("7", "P'1", QDate(2026, 2, 1), "已入帐", QVariant(), "5");
    pay("8", "P2", QDate(2026, 2, 1), "已入帐", "", "1000");
    auto bill = [](const char* id, const char* provider, const QDate& date, const char* state,
                   std::initializer_list<const char*> totals) {
        add("MatIN", {{"MatIOID", id}, {"ProviderID", QString::fromLatin1(provider)}, {"FillDate", date},
                      {"State", QString::fromUtf8(state)}});
        for (const char* t : totals)
            add("MatINList", {{"MatIOID", id}, {"MatID", "A1"}, {"Total", mv(t)}});
    };
    bill("I1", "P'1", QDate(2026, 2, 1), "已入帐", {"200", "20.5"});
    bill("I2", "P'1", QDate(2025, 12, 31), "已入帐", {"300"});
    bill("I3", "P'1", QDate(2026, 3, 2), "未入帐", {"400"});
    bill("I4", "P2", QDate(2026, 3, 2), "已入帐", {"500"});

    // Both start at 1, so a result that is added to them or never written does not pass for a
    // correct one.
    Money paid = m("1"), in = m("1");
    ASSERT_TRUE(GetProviderMovement("202603", "P'1", paid, in));
    // 100 + 50 + 5, from payments 1, 2 and 7.
    EXPECT_EQ(paid, m("155"));
    // The two lines of I1, 200 + 20.5; the other bills are from the year before, not posted, or
    // another provider's.
    EXPECT_EQ(in, m("220.5"));
    ASSERT_TRUE(GetProviderMovement("202601", "P'1", paid, in));
    EXPECT_EQ(paid, m("100"));
    EXPECT_EQ(in, Money()) << "an empty sum reads as 0";
    // A month in the wrong form is reported by the return value.
    EXPECT_FALSE(GetProviderMovement("2026-3", "P'1", paid, in));
}

TEST_F(Lookups, RebuildStockAssignForThisWorkstation)
{
    const QString pc = GetComputerNameStr();
    gSettings.OptSizeWidth = 3;
    // A row of another workstation, which no rebuild here may change; the 99 lets the check below
    // recognise it.
    add("StockAssign", {{"ComputerName", "OTHER-PC"}, {"MatID", "A1"}, {"LocateID", "101"}, {"Qty", mv("99")},
                        {"bz", "2"}});
    // An old row of this workstation for goods not being rebuilt. It must go as well, since a
    // rebuild clears all rows of its own computer name, even when it is called for A1 alone.
    add("StockAssign", {{"ComputerName", pc}, {"MatID", "Z9"}, {"LocateID", "101"}, {"Qty", mv("1")}, {"bz", "2"}});

    auto header = [](const char* table, const char* key, const char* id, const QVariantMap& more) {
        QVariantMap v = more;
        v.insert(QString::fromLatin1(key), QString::fromLatin1(id));
        add(table, v);
    };
    // PackQty is 1 on every line, so its sum counts the lines that were taken, and Size1 repeats
    // the quantity to show that sizes are summed along with it.
    auto line = [](const char* table, const char* key, const char* id, const char* matId, const char* locate,
                   const char* qty) {
        add(table, {{QString::fromLatin1(key), id}, {"MatID", matId}, {"LocateID", locate}, {"Qty", mv(qty)},
                    {"PackQty", mv("1")}, {"Size1", mv(qty)}});
    };
    // Incoming
    for (const auto& [id, kind, state] : {std::tuple{"I1", "预入库", "未入帐"}, {"I2", "预入库", "已入帐"},
                                          {"I3", "预入库", "已作废"}, {"I4", "正式入库", "未入帐"}}) {
        // Only I1 counts as incoming: I2 is already posted, I3 is void and I4 is not of the kind
        // 预入库.
        header("MatIN", "MatIOID", id, {{"INKind", QString::fromUtf8(kind)}, {"State", QString::fromUtf8(state)}});
        line("MatINList", "MatIOID", id, "A1", "101", "4");
    }
    // Delivered but not signed for: the 6 are on their way and count as incoming at LocateIDIN,
    // which is 10101, although the line itself names 101. P3 below is signed, so its 60 must not
    // appear.
    header("Supply", "POID", "P1", {{"DeliverState", 1}, {"SignState", 0}, {"LocateIDIN", "10101"}, {"LocateIDOut", "101"}});
    line("SupplyList", "POID", "P1", "A1", "101", "6");
    header("Supply", "POID", "P3", {{"DeliverState", 1}, {"SignState", 1}, {"LocateIDIN", "10101"}, {"LocateIDOut", "101"}});
    line("SupplyList", "POID", "P3", "A1", "101", "60");
    // Reserved
    header("Supply", "POID", "P2", {{"DeliverState", 0}, {"LocateIDIN", "10101"}, {"LocateIDOut", "101"}});
    // Not delivered yet, so the 2 are still reserved at 101, the warehouse they leave from.
    line("SupplyList", "POID", "P2", "A1", "101", "2");
    // Of these four bills only O1 reserves stock: O2 is void, O3 is posted and O4 is marked as a
    // RedBill.
    for (const auto& [id, state, red] : {std::tuple{"O1", "未审核", ""}, {"O2", "已作废", ""}, {"O3", "已入帐", ""},
                                         {"O4", "未审核", "√"}}) {
        header("MatOut", "MatIOID", id, {{"State", QString::fromUtf8(state)}, {"RedBill", QString::fromUtf8(red)}});
        line("MatOutList", "MatIOID", id, "A1", "101", "3");
    }
    header("MatOut", "MatIOID", "O5", {{"State", "未审核"}, {"RedBill", ""}});
    line("MatOutList", "MatIOID", "O5", "B'1", "102", "1");
    // "A" at 101 and "A1" at 01 both join to the text A101. A key comparison by joined text would
    // take the stock row of one for the other.
    line("MatOutList", "MatIOID", "O5", "A", "101", "1");
    // Stock rows: A1 at 101 exists; "A1" + "01" must not pass for "A" + "101".
    stock("A1", "101", "10");
    stock("A1", "01", "1");

    ASSERT_TRUE(RebuildStockAssign("A1"));
    // Reads one column of this workstation's row; the computer name is part of the condition
    // because other workstations keep rows for the same goods and warehouse.
    auto assigned = [&](const char* matId, const char* locate, const char* column) {
        return Money::fromString(SQLFirstValue(
            QStringLiteral("SELECT %1 FROM StockAssign WHERE ComputerName = ? AND MatID = ? AND LocateID = ?")
                .arg(QString::fromLatin1(column)),
            {pc, QString::fromUtf8(matId), QString::fromLatin1(locate)}));
    };
    // One row for A1 at 101 and one for A1 at 10101. The open lines of B'1 and A are not taken
    // while only A1 is rebuilt.
    EXPECT_EQ(count("SELECT COUNT(*) FROM StockAssign WHERE ComputerName = ?", {pc}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StockAssign WHERE ComputerName = ? AND MatID <> 'A1'", {pc}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StockAssign WHERE ComputerName = ? AND bz <> '2'", {pc}), 0);
    EXPECT_EQ(assigned("A1", "101", "Qty"), m("5"));      // O1 3 + P2 2
    EXPECT_EQ(assigned("A1", "101", "Size1"), m("5"));
    // Two lines at 1 pack each, from O1 and P2.
    EXPECT_EQ(assigned("A1", "101", "PackQty"), m("2"));
    EXPECT_EQ(assigned("A1", "101", "InQty"), m("4"));    // I1
    EXPECT_EQ(assigned("A1", "101", "InSize1"), m("4"));
    EXPECT_EQ(assigned("A1", "10101", "InQty"), m("6"));  // P1
    // The row exists because of the incoming 6 and has nothing reserved.
    EXPECT_EQ(assigned("A1", "10101", "Qty"), Money());
    EXPECT_EQ(count("SELECT COUNT(*) FROM StockAssign WHERE ComputerName = 'OTHER-PC' AND Qty = 99"), 1);

    // The incoming key without a stock row got one, with nothing in stock.
    auto stockRows = [](const char* matId, const char* locate) {
        return count("SELECT COUNT(*) FROM Stock WHERE MatID = ? AND LocateID = ?",
                     {QString::fromUtf8(matId), QString::fromLatin1(locate)});
    };
    EXPECT_EQ(stockRows("A1", "10101"), 1);
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'A1' AND LocateID = '10101'")), Money());
    // The row that was there before is kept, and no second one is added beside it.
    EXPECT_EQ(stockRows("A1", "101"), 1);
    EXPECT_EQ(stockRows("B'1", "102"), 0) << "another goods is not rebuilt";

    // Again, and for every goods: no second stock row for a key.
    ASSERT_TRUE(RebuildStockAssign("A1"));
    // An empty id stands for all goods, so now B'1 and A get their stock rows as well.
    ASSERT_TRUE(RebuildStockAssign(""));
    EXPECT_EQ(stockRows("A1", "10101"), 1);
    EXPECT_EQ(stockRows("B'1", "102"), 1);
    // This row could be missing if A at 101 had been mistaken for A1 at 01.
    EXPECT_EQ(stockRows("A", "101"), 1);
    EXPECT_EQ(assigned("B'1", "102", "Qty"), m("1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM StockAssign WHERE ComputerName = ? AND MatID = 'Z9'", {pc}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StockAssign WHERE ComputerName = 'OTHER-PC'"), 1);
}

TEST_F(Lookups, RebuildStockAssignKeysBySizePackAndOrder)
{
    // With both options on, pack and order are part of the key, and the same goods in one
    // warehouse can have several rows.
    gSettings.OptUseModel3 = true;
    gSettings.OptStockSOID = true;
    add("MatOut", {{"MatIOID", "O1"}, {"State", "未审核"}, {"RedBill", ""}});
    for (const auto& [model3, soid, qty] : {std::tuple{"111", "", "1"}, {"111", "SO1", "2"}, {"222", "", "4"}})
        add("MatOutList", {{"MatIOID", "O1"}, {"MatID", "A1"}, {"LocateID", "101"}, {"Model3", model3},
                           {"SOID", QString::fromLatin1(soid)}, {"Qty", mv(qty)}});
    // Has no SOID at all and must fall under the same key as the first line with its empty SOID: 1
    // + 8 = 9.
    add("MatOutList", {{"MatIOID", "O1"}, {"MatID", "A1"}, {"LocateID", "101"}, {"Model3", "111"}, {"Qty", mv("8")}});
    stock("A1", "101", "5", {{"Model3", "111"}}); // SOID NULL: the key 111 + empty order

    ASSERT_TRUE(RebuildStockAssign(""));
    EXPECT_EQ(count("SELECT COUNT(*) FROM StockAssign WHERE ComputerName = ?", {GetComputerNameStr()}), 3);
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM StockAssign WHERE Model3 = '111' AND SOID = ''")),
              m("9"));
    // The stock row already there serves the key 111 without order, so only 111 with SO1 and 222
    // without order are added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stock WHERE MatID = 'A1'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stock WHERE Model3 = '111' AND SOID = 'SO1' AND Qty = 0"), 1);
}

// An account set that already holds several stock rows of one stock key (two
// postings created it at once) has them made one by the upgrade, under the key
// its stored options define: quantities and sizes summed, the largest cost.
// NULL and empty warehouse are one key; rows without goods are left alone.
TEST_F(Lookups, TheUpgradeMakesTheRowsOfOneStockKeyOne)
{
    struct Case {
        int model3, order; // the stored options
        QStringList rows;  // "goods/pack/order/qty/size1/cost", in that order
    };
    // The rows of A1 at 01 are 2, 3, 4 and 5. With neither option they all merge to 14; with the
    // pack as key, P1 gives 2 + 3 + 5 = 10; with the order as key, S1 gives 2 + 3 + 4 = 9; with
    // both, only 2 + 3 merge. A column outside the key takes the greatest value: no single row
    // holds both P2 and S2, yet the row of 14 shows them together.
    const Case cases[] = {
        {0, 0, {"/P1/S1/1/1/1", "A1/P2/S2/14/14/12", "A1/P1/S1/1/1/10", "B1/P1/S1/3/3/7"}},
        {1, 0, {"/P1/S1/1/1/1", "A1/P1/S2/10/10/12", "A1/P2/S1/4/4/8", "A1/P1/S1/1/1/10", "B1/P1/S1/3/3/7"}},
        {0, 1, {"/P1/S1/1/1/1", "A1/P2/S1/9/9/12", "A1/P1/S2/5/5/9", "A1/P1/S1/1/1/10", "B1/P1/S1/3/3/7"}},
        {1, 1, {"/P1/S1/1/1/1", "A1/P1/S1/5/5/12", "A1/P2/S1/4/4/8", "A1/P1/S2/5/5/9", "A1/P1/S1/1/1/10",
                "B1/P1/S1/3/3/7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model3 * 2 + c.order);
        // All cases share one database, so the merged rows of the case before have to go first.
        ExecuteSQL("DELETE FROM Stock");
        // The options are written to the database and not to gSettings, because the upgrade
        // follows the stored ones.
        ExecuteSQL("UPDATE SoftUserMsg SET ISUseModel3 = ?, ISStockSOID = ? WHERE SoftUserID = '000'",
                   {c.model3, c.order});
        // Goods and warehouse are passed as QVariant so that they can be NULL; Size1 equals the
        // quantity, so both sums must come out alike.
        const auto row = [](const QVariant& goods, const QVariant& locate, const char* pack, const char* order,
                            const char* qty, const char* cost) {
            add("Stock", {{"MatID", goods}, {"LocateID", locate}, {"Model3", pack}, {"SOID", order},
                          {"Qty", mv(qty)}, {"Size1", mv(qty)}, {"CostPrice", mv(cost)}});
        };
        row("A1", "01", "P1", "S1", "2", "10");
        row("A1", "01", "P1", "S1", "3", "12");
        row("A1", "01", "P2", "S1", "4", "8");
        row("A1", "01", "P1", "S2", "5", "9");
        row("A1", "02", "P1", "S1", "1", "10");
        // One NULL and one empty warehouse: they merge to 1 + 2 = 3 with the larger cost 7.
        row("B1", QVariant(), "P1", "S1", "1", "7");
        row("B1", "", "P1", "S1", "2", "6");
        row(QVariant(), "01", "P1", "S1", "1", "1");
        // Setting the version back makes EnsureSchema run the step again on these rows; with the
        // current version stored it would have no reason to.
        ExecuteSQL("UPDATE SchemaVersion SET StepVersion = 0 WHERE Module = 'bills'");
        QString error;
        ASSERT_TRUE(EnsureSchema(&error)) << error.toStdString();
        // The step has to record itself as done once the rows are merged.
        EXPECT_EQ(SQLFirstValue("SELECT StepVersion FROM SchemaVersion WHERE Module = 'bills'"), "1");
        QStringList rows;
        // COALESCE gives NULL goods and warehouses a fixed place at the front, and ID settles the
        // order within a warehouse, so the rows can be compared as a list.
        ReadPrepared("SELECT MatID, Model3, SOID, Qty, Size1, CostPrice FROM Stock "
                     "ORDER BY COALESCE(MatID, ''), COALESCE(LocateID, ''), ID",
                     {}, [&](QSqlQuery& q) {
                         while (q.next())
                             rows << QStringLiteral("%1/%2/%3/%4/%5/%6")
                                         .arg(FieldText(q, 0), FieldText(q, 1), FieldText(q, 2),
                                              Money::fromVariant(q.value(3)).toPlainString(),
                                              Money::fromVariant(q.value(4)).toPlainString(),
                                              Money::fromVariant(q.value(5)).toPlainString());
                     });
        EXPECT_EQ(rows, c.rows);
    }
}
