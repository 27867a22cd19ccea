// The goods report window's statements: list filters and order, the detail
// sets of a row, the code conversions, the rename guard and the price arithmetic.

#include "FixtureTables.h"
#include "GoodsPickFixtures.h"
#include "GoodsRules.h"
#include "ListQuery.h"
#include "MatListAllData.h"
#include "TestDb.h"
#include "TestUser.h"

#include <memory>

namespace {

// Opens the list model with the condition and order and returns the Code column row by row. The
// rows keep the model's order, so comparing the result with a QStringList checks the sorting as
// well as the filter.
QStringList listed(const SqlCondition& where, const QString& order = MatListAllData::DefaultOrder())
{
    std::unique_ptr<CachedTableModel> m(MatListAllData::NewListModel(nullptr));
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function returning QStringList.
    EXPECT_TRUE(m->open(where, order));
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->value(r, "Code").toString();
    return out;
}

} // namespace

class MatListAllDataTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        AddSeriesNode("12", "12", "上装");
        // The TreeID 1201 puts this category below 12, so a filter on 12 must find its goods too.
        AddSeriesNode("121", "1201", "衬衫");
        AddSeriesNode("13", "13", "下装");
        AddSeriesNode("2", "2", "其它");
        // The text A1 reaches these rows by different fields: A100 by its code, B200 by the start
        // of its barcode, C300 by the inside of its mnemonic, and D400 by none. The code A1% holds
        // a real wildcard character.
        AddGoods({"01", "A100", "衬衫甲", "CSJA1", "6901", "12"});
        AddGoods({"02", "B200", "衬衫乙", "CSY", "A1X", "121"});
        AddGoods({"03", "C300", "长裤", "XA1Z", "", "13"});
        AddGoods({"04", "D400", "短裤", "DK", "", "2"});
        AddGoods({"05", "A1%", "通配", "", "", "2"});
        // A material row never lists.
        AddGoods({"06", "A199", "辅料", "", "", "12"});
        ExecuteSQL("UPDATE MMF SET IsMatAdd = ? WHERE MatID = '06'", {QStringLiteral("√")});
    }
};

TEST_F(MatListAllDataTest, TheCategoryAndTheStyleBoxFilterTheList)
{
    struct Case {
        const char* series;
        const char* text;
        QStringList codes;
    };
    // Category 1 lists the same as no category, although A1% and D400 sit under TreeID 2, so it
    // stands for all goods and is not matched as a prefix. The codes are given in the default
    // order.
    const Case cases[] = {
        {"", "", {"A1%", "A100", "B200", "C300", "D400"}},
        {"1", "", {"A1%", "A100", "B200", "C300", "D400"}},
        {"12", "", {"A100", "B200"}},      // every TreeID beginning with 12, no material
        {"121", "", {"B200"}},
        {"", "A1", {"A1%", "A100", "B200", "C300"}}, // code, barcode begins; mnemonic holds
        {"13", "A1", {"C300"}},
        {"", " A1", {}},                   // a blank typed before stays in the pattern
        {"", "A1%", {"A1%"}},              // wildcards match literally
        {"", "a1", {"A1%", "A100", "B200", "C300"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(MatListAllData::FixedWhere(c.series, c.text)), c.codes) << c.series << "/" << c.text;
}

TEST_F(MatListAllDataTest, TitleOrdersAndComputedColumns)
{
    struct Case {
        const char* field;
        bool descending;
        const char* order;
    };
    // The result is SQL text for ORDER BY, where a column name cannot be bound, so an unknown name
    // gives an empty order. Known names match in either case (name becomes MMF.Name), SeriesName
    // sorts by the category code, and the computed LocateQty has no table prefix.
    const Case cases[] = {
        {"Name", false, "MMF.Name"},
        {"name", true, "MMF.Name DESC"},
        {"SeriesName", false, "MMF.SeriesID"},
        {"LocateQty", true, "LocateQty DESC"},
        {"IsCheck", false, ""}, // the marks column is bound to its owner
        {"Name; DROP TABLE MMF", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatListAllData::SortOrder(c.field, c.descending), c.order) << c.field;
    EXPECT_EQ(listed(MatListAllData::FixedWhere("2", ""), MatListAllData::SortOrder("Code", true)),
              QStringList({"D400", "A1%"}));

    ExecuteSQL("UPDATE MMF SET QuotePrice = 200, RetailPrice = 150 WHERE MatID = '01'");
    // Stock is summed over the warehouses: 3 in 101 and 4 in 102 make the LocateQty of 7.
    AddStock("01", "101", 3);
    AddStock("01", "102", 4);
    ExecuteSQL("INSERT INTO LocateMMF (LocateID, Name) VALUES ('L1', '一号位')");
    // MMF holds the colour by name; the 05 expected in ModelID comes from the MMFColor row named
    // 红.
    ExecuteSQL("UPDATE MMF SET LocateID = 'L1', KeyMatID = '01', Model = '红' WHERE MatID = '01'");
    ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM) VALUES ('01', '05', '红')");
    ASSERT_TRUE(GoodsRules::SetMarked({"01"}, true));
    std::unique_ptr<CachedTableModel> m(MatListAllData::NewListModel(nullptr));
    ASSERT_TRUE(m->open(SqlCondition("MMF.MatID = ?", {"01"})));
    ASSERT_EQ(m->rowCount(), 1);
    // DiscountTotal is the tag price less the retail price: 200 - 150 = 50.
    EXPECT_EQ(Money::fromVariant(m->value(0, "DiscountTotal")), Money::fromInt(50));
    EXPECT_EQ(Money::fromVariant(m->value(0, "LocateQty")), Money::fromInt(7));
    EXPECT_EQ(m->value(0, "SeriesName").toString(), "上装");
    EXPECT_EQ(m->value(0, "LocateNM").toString(), "一号位");
    EXPECT_EQ(m->value(0, "ModelID").toString(), "05");
    EXPECT_EQ(m->value(0, "IsCheck").toString(), "1");
    // The ticks are the current workstation's and user's.
    ASSERT_TRUE(GoodsRules::SetMarked({"01"}, false));
    // The mark was changed in the database and not through the model, so the rows have to be read
    // again.
    ASSERT_TRUE(m->reopen());
    EXPECT_EQ(m->value(0, "IsCheck").toString(), "0");
}

TEST_F(MatListAllDataTest, PriceArithmetic)
{
    const auto m = [](const char* t) { return Money::fromString(QString::fromLatin1(t)); };
    struct Case {
        const char* tag;
        const char* retail;   // leaving a price box (empty: leaving the discount box)
        const char* discount; // typed into the discount box
        const char* wantRetail, *wantDiscount, *wantTotal;
    };
    // The discount is the retail price as a percentage of the tag price: 150 / 200 gives 75, and
    // 200 - 150 leaves a total of 50. Typing 33 at 199 works the other way: 199 * 0.33 = 65.67,
    // total 133.33. At tag price 0 a retail price of 150 gives discount 0 and total -150, while a
    // typed discount of 50 stays and the price is 0.
    const Case cases[] = {
        {"200", "150", "", "150", "75", "50"},
        {"0", "150", "", "150", "0", "-150"},
        {"", "", "", "0", "0", "0"},
        {"199", nullptr, "33", "65.67", "33", "133.33"},
        {"300", "100", "", "100", "33.3333", "200"},
        {"0", nullptr, "50", "0", "50", "0"},
    };
    for (const Case& c : cases) {
        // A null retail price selects the discount box; an empty one is a price of 0, as in the
        // third case, and goes through LeavePrice.
        const MatListAllData::PriceResult r = c.retail ? MatListAllData::LeavePrice(m(c.tag), m(c.retail))
                                                       : MatListAllData::LeaveDiscount(m(c.tag), m(c.discount));
        EXPECT_EQ(r.retailPrice, m(c.wantRetail)) << c.tag;
        EXPECT_EQ(r.discount, m(c.wantDiscount)) << c.tag;
        EXPECT_EQ(r.discountTotal, m(c.wantTotal)) << c.tag;
    }
    // A changed retail price re-derives the discount with two decimals, not at tag price 0.
    EXPECT_EQ(MatListAllData::DiscountOfRetail(m("300"), m("100")), m("33.33"));
    EXPECT_EQ(MatListAllData::DiscountOfRetail(m("0"), m("100")), std::nullopt);
}

TEST_F(MatListAllDataTest, RenameGuardAsksTheLinesInOrder)
{
    EnsureFixtureTables({FixtureTable("CheckbillList", {"MatID"}), FixtureTable("POList", {"MatID"})});
    // Goods 01 (A100) and 05 (A1%) now share the stored style code A1, and both codes begin with
    // it.
    ExecuteSQL("UPDATE MMF SET KCode = 'A1' WHERE MatID IN ('01', '05')");
    struct Case {
        const char* usedIn; // a line naming goods 01, or none
        const char* matId;
        const char* newCode;
        const char* message;
    };
    // The two refusals differ by one exclamation mark, so the text also tells which table was
    // found in use. Except where no table is named, the accepted cases still have a line for goods
    // 01, so their empty message does not come from empty tables.
    const Case cases[] = {
        {"CheckbillList", "01", "Z9", "此款号已经被使用,不能再修改款号!"},
        {"MatOutList", "01", "Z9", "此款号已经被使用,不能再修改款号!!"},
        {nullptr, "01", "Z9", ""},
        {"CheckbillList", "01", "A1", ""},      // unchanged
        {"CheckbillList", "01", "", ""},        // emptied
        {"CheckbillList", "01", "新增款号", ""},
        {"CheckbillList", "NEW", "Z9", ""},
        {"CheckbillList", "new", "Z9", ""},
        {"POList", "03", "Z9", ""},             // C300's code is not under its stored style code
    };
    for (const Case& c : cases) {
        // Lines left from the case before could refuse the next one, so the three tables start
        // empty.
        ExecuteSQL("DELETE FROM CheckbillList");
        ExecuteSQL("DELETE FROM POList");
        ExecuteSQL("DELETE FROM MatOutList");
        if (c.usedIn)
            ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatID) VALUES ('01')").arg(QLatin1String(c.usedIn)));
        QString stored;
        // The returned message is empty when the rename may go on; on a refusal the last argument
        // receives the style code now stored for the goods.
        EXPECT_EQ(MatListAllData::RenameRefusal(c.matId, QString::fromUtf8(c.newCode), stored),
                  QString::fromUtf8(c.message))
            << c.usedIn << " " << c.matId << " " << c.newCode;
        if (*c.message)
            EXPECT_EQ(stored, "A1");
    }
    // Goods whose code begins with the stored style code count: A1% begins with "A1".
    ExecuteSQL("INSERT INTO POList (MatID) VALUES ('05')");
    QString stored;
    EXPECT_EQ(MatListAllData::RenameRefusal("01", "Z9", stored), "此款号已经被使用,不能再修改款号!");
}

TEST_F(MatListAllDataTest, TheRowsDetailSets)
{
    // Colour 02 is inserted before 01, and goods 02 has a colour of its own, so the checks below
    // show both the sorting by colour code and the limit to goods 01.
    ExecuteSQL("INSERT INTO MMFColor (MatID, ColorID, ColorNM, IsCheck) VALUES ('01', '02', '蓝', 1), "
               "('01', '01', '红', 0), ('02', '01', '红', 0)");
    ExecuteSQL("INSERT INTO MMFPriceType (MMFPriceTypeID, Name) VALUES ('P1', '会员价'), ('P2', '团购价')");
    ExecuteSQL("INSERT INTO MMFPrice (MatID, MMFPriceTypeID, Price) VALUES ('01', 'P2', 88), ('02', 'P1', 77)");
    ExecuteSQL("INSERT INTO CustType (CustTypeID, CustType) VALUES ('C1', '批发')");
    ExecuteSQL("INSERT INTO MMFReturnRate (MatID, CustTypeID, ReturnRate) VALUES ('01', 'C1', 10)");

    // The size row is made once.
    EXPECT_TRUE(MatListAllData::EnsureSizeRow("01"));
    EXPECT_TRUE(MatListAllData::EnsureSizeRow("01"));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM mmfsize WHERE MatID = '01'"), "1");
    std::unique_ptr<CachedTableModel> size(MatListAllData::NewSizeModel(nullptr));
    ASSERT_TRUE(size->open(MatListAllData::SizeWhere("01")));
    ASSERT_EQ(size->rowCount(), 1);
    EXPECT_EQ(size->value(0, "Code").toString(), "A100");

    CachedTableModel rows("MMFColor", QString(), {});
    ASSERT_TRUE(rows.openStatement(MatListAllData::ColorStatement("01")));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "ColorNM").toString(), "红");
    EXPECT_EQ(rows.value(1, "Code").toString(), "A100");

    // Every price type, with this goods' price only.
    ASSERT_TRUE(rows.openStatement(MatListAllData::PriceTypeStatement("01")));
    ASSERT_EQ(rows.rowCount(), 2);
    QStringList prices;
    // An empty price stays empty text instead of passing through Money, so a price type without a
    // price differs from one priced at 0.
    for (int r = 0; r < rows.rowCount(); ++r)
        prices << rows.value(r, "MMFPriceTypeID").toString() + "=" +
                      (rows.value(r, "Price").toString().isEmpty() ? "" : Money::fromVariant(rows.value(r, "Price")).toString(0));
    EXPECT_EQ(prices, QStringList({"P1=", "P2=88"}));

    ASSERT_TRUE(rows.openStatement(MatListAllData::ReturnRateStatement("01")));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "CustType").toString(), "批发");
    ASSERT_TRUE(rows.openStatement(MatListAllData::ProviderReturnRateStatement("01")));
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(MatListAllDataTest, CodeConversionsAndLists)
{
    ExecuteSQL("INSERT INTO Model2 (ModelID, Name) VALUES ('B1', '品牌一')");
    ExecuteSQL("INSERT INTO Property1 (PropertyID, Name) VALUES ('S1', '春季')");
    struct Case {
        const char* table;
        const char* text;
        const char* name;
    };
    // The text is trimmed and looked up as a code: B1 gives its name, while the name itself gives
    // nothing.
    const Case cases[] = {
        {"Model2", "B1", "品牌一"}, {"Model2", " B1 ", "品牌一"}, {"Model2", "品牌一", ""},
        {"Property1", "S1", "春季"}, {"Model2", "", ""},           {"MMF", "01", ""}, // not a code table
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatListAllData::CodeName(c.table, QString::fromUtf8(c.text)), QString::fromUtf8(c.name))
            << c.table << "/" << c.text;

    // The warehouse name comes from the base test data, so it is looked up instead of written
    // here; the next line rules out that both sides are empty.
    EXPECT_EQ(MatListAllData::ShopName("101"), LookupFieldValue("Locate", "LocateID", "101", "Name").trimmed());
    EXPECT_FALSE(MatListAllData::ShopName("101").isEmpty());
    EXPECT_EQ(MatListAllData::ShopName("999"), "");

    // Names of goods without a material mark, NULL included; style codes likewise.
    const QStringList names = MatListAllData::NameList();
    EXPECT_TRUE(names.contains("长裤"));
    EXPECT_FALSE(names.contains("辅料"));
    const QStringList styles = MatListAllData::StyleList();
    EXPECT_TRUE(styles.contains("C300"));
    EXPECT_FALSE(styles.contains("A199"));
}

TEST_F(MatListAllDataTest, UniversalQueryFieldsOfTheDeliveredLayout)
{
    PrepareConditionFields("frmMatAll", MatListAllData::SelectText(), MatListAllData::ConditionType);
    struct Case {
        const char* field;
        const char* condition;
        const char* type;
    };
    const Case cases[] = {
        {"Code", "MMF.Code", "S"},          {"KCode", "MMF.KCode", "S"},
        {"SeriesName", "MMF.SeriesID", "S"}, {"CostPrice", "MMF.CostPrice", "N"},
        {"BeginDate", "MMF.BeginDate", "D"}, {"Model", "MMF.Model", "S"},
    };
    for (const Case& c : cases) {
        // The list goes in as the field names and comes back holding their values, so it is filled
        // anew for each case.
        QStringList v{"FieldNMCondition", "FieldType", "IsCondition"};
        SQLFirstValues("SELECT FieldNMCondition, FieldType, IsCondition FROM FormStyle WHERE FrmID = ? AND FieldNM = ?",
                       {"frmMatAll", c.field}, v);
        EXPECT_EQ(v, QStringList({c.condition, c.type, "1"})) << c.field;
    }
    // Each condition works on the list's statement.
    std::unique_ptr<CachedTableModel> m(MatListAllData::NewListModel(nullptr));
    // Both conditions apply together with their bound values. A100 and A199 each match category 12
    // and A%, but FixedWhere drops A199 as a material row, which leaves one.
    EXPECT_TRUE(m->open(SqlCondition("(MMF.SeriesID = ?) and (MMF.Code LIKE ?)", {"12", "A%"}) &&
                        MatListAllData::FixedWhere("", "")));
    EXPECT_EQ(m->rowCount(), 1);
}
