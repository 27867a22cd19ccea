/*
 * Exercises the data behind the pickers: loading and filtering code tables, proposing, saving and
 * deleting their rows, and listing goods, customers and providers by filter and warehouse. Each
 * test inserts its rows, calls one of the picker functions and compares the first cells of the
 * result or the values left in the database. Where a function talks to the user, a MsgRecorder
 * created beforehand takes the messages and supplies the answers. Some expected results include a
 * row coded 000 that no test here inserts; the database already holds it.
 */
#include "FixtureTables.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "PickerData.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

// State and isMat default to a null text, so goods without them are stored with neither a state
// nor a material mark.
void goods(const QString& matId, const QString& code, const QString& name, const QString& barcode,
           const QString& state = QString(), const QString& isMat = QString())
{
    ExecuteSQL("INSERT INTO MMF (MatID, Code, Name, PYDM, BarCode, State, IsMatAdd) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {matId, code, name, QString(), barcode, state, isMat});
}

QStringList firstCells(const PickRows& rows)
{
    QStringList out;
    // value(0) gives an empty text for a row without cells, where an index would assert.
    for (const QStringList& r : rows)
        out << r.value(0);
    return out;
}

} // namespace

class PickerDataDb : public DbTest {};

TEST_F(PickerDataDb, CodeTableRowsAndFilter)
{
    MsgRecorder msgs;
    ExecuteSQL("INSERT INTO Unit (UnitID, Name) VALUES ('002', 'BOX'), ('001', 'Pair'), ('003', '件')");
    struct Case { const char* filter; QStringList codes; };
    // Rows come back in key order although they were inserted as 002, 001, 003. The filter is
    // trimmed, so " 00 " finds all three codes, and it also looks into the name.
    const Case cases[] = {
        {"", {"001", "002", "003"}},
        {"box", {"002"}},       // lower case finds upper case
        {" 00 ", {"001", "002", "003"}},
        {"件", {"003"}},
        {"xyz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstCells(LoadCodeTableRows("Unit", "UnitID", {0, 1}, c.filter)), c.codes) << c.filter;

    // A column number outside the table: told per cell, the cell empty.
    const PickRows rows = LoadCodeTableRows("Unit", "UnitID", {0, 7}, "");
    EXPECT_EQ(rows[0], QStringList({"001", ""}));
    // Three rows each ask for column 7 once, which makes three messages.
    EXPECT_EQ(msgs.count(), 3);
    EXPECT_EQ(msgs.last(), "字段序号异常");
}

TEST_F(PickerDataDb, DeleteRefusesTheBuiltInRow)
{
    MsgRecorder msgs;
    ExecuteSQL("INSERT INTO PayType (PayTypeID, PayType) VALUES ('001', '支票')");
    EXPECT_FALSE(DeleteCodeTableRow("PayType", "PayTypeID", "000", "现金", "收付款方式"));
    EXPECT_EQ(msgs.last(), "此记录是系统默认记录,不能删除,只能修改!");
    // The one scripted answer cancels the first attempt and is used up by it; the next attempt
    // runs with the recorder's own answer and goes through.
    msgs.answers = {IDCANCEL};
    EXPECT_FALSE(DeleteCodeTableRow("PayType", "PayTypeID", "001", "支票", "收付款方式"));
    EXPECT_TRUE(KeyValueExists("PayType", "PayTypeID", "001"));
    EXPECT_TRUE(DeleteCodeTableRow("PayType", "PayTypeID", "001", "支票", "收付款方式"));
    EXPECT_FALSE(KeyValueExists("PayType", "PayTypeID", "001"));
    // The cancelled attempt on 001 must leave no log entry, so just the completed deletion is
    // counted.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog WHERE Database = ?", {"001"}), "1");
    // The function id of this table differs from its name and is found whatever the case; PayType
    // keeps its own name.
    EXPECT_EQ(CodeTableFunctionId("MODEL1"), "Color");
    EXPECT_EQ(CodeTableFunctionId("PayType"), "PayType");
}

TEST_F(PickerDataDb, ProposedCodes)
{
    // Fills 01 to 07, so the next free code is 08, with the leading zero kept.
    for (int i = 1; i <= 7; ++i)
        ExecuteSQL("INSERT INTO Model1 (ModelID, Name) VALUES (?, ?)", {QStringLiteral("0%1").arg(i), QStringLiteral("色%1").arg(i)});
    // The proposal must come out the same whether this setting is NULL or 2.
    ExecuteSQL("UPDATE SoftUserMsg SET BarColor = NULL");
    EXPECT_EQ(ProposeCodeTableCode("Model1", "ModelID"), "08");
    ExecuteSQL("UPDATE SoftUserMsg SET BarColor = 2");
    EXPECT_EQ(ProposeCodeTableCode("Model1", "ModelID"), "08");
    ExecuteSQL("INSERT INTO Unit (UnitID, Name) VALUES ('001', 'a'), ('002', 'b')");
    // The codes here have three digits, so 002 is followed by 003 and not by 03.
    EXPECT_EQ(ProposeCodeTableCode("Unit", "UnitID"), "003");
    // Blanks around the name are ignored: " 色3 " finds the seventh-row series' third entry, 03.
    EXPECT_EQ(ColourCodeOfName(" 色3 "), "03");
}

TEST_F(PickerDataDb, SavingRows)
{
    MsgRecorder msgs;
    // The last list holds the three discounts as typed. The first is empty and the second a blank,
    // and both are stored as 100; the third is stored as 80.
    CodeRowEdit e{"CustType", "CustTypeID", {0, 1}, true, {}, {"001", "批发客户"}, {"", " ", "80"}};
    ASSERT_TRUE(SaveCodeTableRow(e));
    for (const char* c : {"DisCountst", "DisCountnd"})
        EXPECT_EQ(LookupFieldValue("CustType", "CustTypeID", "001", c), "100") << c;
    EXPECT_EQ(LookupFieldValue("CustType", "CustTypeID", "001", "DisCountrd"), "80");

    // The same edit again is still marked as new, so its code 001 now counts as taken.
    EXPECT_FALSE(SaveCodeTableRow(e));
    EXPECT_EQ(msgs.last(), "编号已经存在,请重输!");

    // A changed code must be free; the rows pointing at it follow.
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, CustTypeID) VALUES ('C1', 'x', '001')");
    // An existing row is edited here: "001" is the code it has, values[0] the code it is to get.
    // 000 belongs to another row, so the change is refused.
    CodeRowEdit edit{"CustType", "CustTypeID", {0, 1}, false, "001", {"000", "批发客户"}, {"90", "90", "90"}};
    EXPECT_FALSE(SaveCodeTableRow(edit));
    EXPECT_EQ(msgs.last(), "编号已经存在,请重输!");
    edit.values[0] = "002";
    ASSERT_TRUE(SaveCodeTableRow(edit));
    // The customer was stored with 001 and must now point at 002, or it would refer to a type that
    // no longer exists.
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "C1", "CustTypeID"), "002");
    EXPECT_EQ(LookupFieldValue("CustType", "CustTypeID", "002", "DisCountst"), "90");

    // A number input that is not a number saves nothing.
    CodeRowEdit bad{"CustKind", "CustKindID", {0, 1}, true, {}, {"001", "金卡"}, {"abc", "", "", ""}};
    EXPECT_FALSE(SaveCodeTableRow(bad));
    EXPECT_FALSE(KeyValueExists("CustKind", "CustKindID", "001"));
}

TEST_F(PickerDataDb, GoodsPicker)
{
    // One article in use, one stopped and one marked as material without any state. The empty
    // state of B300 must not hide it.
    goods("000001", "A100", "Shirt", "6901", "在用");
    goods("000002", "A200", "Coat", "6902", "停用");
    goods("000003", "B300", "Button", "6903", QString(), "√");
    // The two articles are put into sibling warehouses, so 101 and 102 each show one of them and
    // "1" shows both.
    ExecuteSQL("UPDATE MMF SET LocateID = '102' WHERE MatID = '000003'");
    ExecuteSQL("UPDATE MMF SET LocateID = '101' WHERE MatID = '000001'");
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('102', '102', 'Shop')");
    struct Case { const char* filter; const char* warehouse; const char* kind; QStringList codes; };
    // Each row gives filter, warehouse, kind and the expected codes. "690" starts all three
    // barcodes but yields two articles because A200 is stopped; "MAT" leaves just the article
    // marked √.
    const Case cases[] = {
        {"", "1", "", {"A100", "B300"}},      // never the stopped goods
        {"a2", "", "", {}},
        {"690", "1", "", {"A100", "B300"}},   // by a barcode that is not shown
        {"shirt", "1", "", {"A100"}},
        {"", "101", "", {"A100"}},
        {"", "102", "", {"B300"}},
        {"", "", "MAT", {"B300"}},
        {"%", "", "", {}},                    // wildcards are literal
        {"'", "", "", {}},
    };
    for (const Case& c : cases) {
        PartnerPickQuery q{"MMF", c.filter, c.warehouse, false, c.kind};
        EXPECT_EQ(firstCells(LoadPartnerRows(q, {0, 1})), c.codes) << c.filter << "/" << c.warehouse;
    }
}

TEST_F(PickerDataDb, GoodsPickerCountsTheStockOfTheWarehouseSubtree)
{
    goods("000001", "A100", "Shirt", "6901");
    ExecuteSQL("UPDATE MMF SET Model = 'Red', LocateID = 'B07'");
    // B07 has the tree number 10201 and so lies below 102, which its code alone would not tell.
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('102', '102', 'Shop'), ('B07', '10201', 'Corner')");
    // The quantity column needs a Stock table, which this test describes with the columns it
    // fills.
    TableDef stock{"Stock"};
    stock.add(Col::text("MatID", 30)).add(Col::text("Model", 30)).add(Col::text("LocateID", 20)).add(Col::money("Qty"));
    EnsureFixtureTables({stock});
    ExecuteSQL("INSERT INTO Stock (MatID, Model, LocateID, Qty) VALUES ('000001', 'Red', '101', 5), "
               "('000001', 'Red', '102', 2), ('000001', 'Red', 'B07', 3), ('000001', 'Blue', '102', 7)");
    struct Case { const char* warehouse; const char* qty; };
    // Stock is summed for the article's own model, so the 7 of Blue never count. "1" and "" give 5
    // + 2 + 3 = 10, 102 gives 2 + 3 = 5 with B07 below it, and B07 gives 3.
    for (const Case& c : {Case{"1", "10"}, Case{"", "10"}, Case{"102", "5"}, Case{"B07", "3"}}) {
        const PickRows rows = LoadPartnerRows({"MMF", "", c.warehouse, false, {}}, {0, 7});
        // Three stock rows match the article, but it must still appear as a single row.
        ASSERT_EQ(rows.size(), 1) << c.warehouse;
        EXPECT_EQ(rows[0][1], c.qty) << c.warehouse;
    }
}

TEST_F(PickerDataDb, CustomerAndProviderPickers)
{
    // ZH01 has a home warehouse, C02 has an empty one, and V01 is a VIP, who appears only when
    // VIPs are asked for.
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, PYDM, ISVIP, INLocateID) VALUES "
               "('ZH01', 'Zhang', 'ZS', '', '101'), ('C02', 'Li', 'ZHL', '', ''), ('V01', 'Vip', 'V', '√', '101')");
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name, PYDM, INLocateID) VALUES ('P01', 'Maker', 'MK', '101001'), "
               "('P02', 'Mill', 'ML', 'A09')");
    // A warehouse's scope is its subtree by TreeID, whatever its code looks like.
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('101001', '10101', 'Store'), ('A09', '10102', 'Annex'), "
               "('102', '102', 'Shop')");
    struct Case { const char* table; const char* filter; const char* warehouse; bool vip; QStringList codes; };
    // "zh" finds ZH01 by code and C02 by its PYDM value ZHL. Providers P01 and P02 both lie below
    // 101, with tree numbers 10101 and 10102, while A09 covers P02 alone.
    const Case cases[] = {
        {"Customer", "zh", "", false, {"C02", "ZH01"}},   // found by the mnemonic code too
        {"Customer", "", "1", false, {"000", "C02", "ZH01"}},
        {"Customer", "", "101", false, {"ZH01"}},          // an empty home warehouse is "1"
        {"Customer", "", "", true, {"000", "V01"}},
        {"Provider", "mk", "101", false, {"P01"}},
        {"Provider", "", "101", false, {"P01", "P02"}},
        {"Provider", "", "A09", false, {"P02"}},
        {"Provider", "", "102", false, {}},
        {"Provider", "", "109", false, {}},   // no such warehouse: nothing
    };
    for (const Case& c : cases) {
        PartnerPickQuery q{c.table, c.filter, c.warehouse, c.vip, {}};
        EXPECT_EQ(firstCells(LoadPartnerRows(q, {0, 1})), c.codes) << c.table << "/" << c.filter << "/" << c.warehouse;
    }
}
