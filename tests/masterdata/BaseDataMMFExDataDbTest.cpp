// The goods picker's search: text, category and option, the hidden goods, the
// stock column over a warehouse subtree, the never-shipped filter and ticks.

#include "BaseDataMMFExData.h"
#include "GoodsPickFixtures.h"
#include "GoodsRules.h"
#include "LocateFixtures.h"
#include "TestUser.h"

namespace {

// Runs the picker's search and returns one field of each row in code order. The order clause is
// separate from the search and has to be appended after it; the parameters belong to the search
// alone.
QStringList codesOf(const GoodsPickSearch& search, const QString& field = QStringLiteral("Code"))
{
    const SqlCondition s = BaseDataMMFExData::SearchSql(search);
    QSqlQuery q = OpenPassedOn(s.sql + BaseDataMMFExData::OrderBy(QStringLiteral("Code")), s.params);
    QStringList out;
    while (q.next())
        out << FieldText(q, field);
    return out;
}

QString valueOf(const GoodsPickSearch& search, const QString& code, const QString& field)
{
    const SqlCondition s = BaseDataMMFExData::SearchSql(search);
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    while (q.next())
        if (FieldText(q, QStringLiteral("Code")) == code)
            return FieldText(q, field);
    // Keeps goods that were not found apart from goods whose field is empty, such as the stock of
    // B200 below.
    return QStringLiteral("<none>");
}

} // namespace

class GoodsPickSearchTest : public LoggedInDbTest {
protected:
    void SetUp() override
    {
        LoggedInDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // fixture would go on to use the database.
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        AddSeriesNode("101", "101", "男装");
        AddSeriesNode("101001", "10101", "衬衫");
        // The subtree follows the second argument, not the first: id 109 does not begin with 101,
        // but its tree code 10102 does.
        AddSeriesNode("109", "10102", "改号的分类"); // a child of 101 whose code was changed
        AddSeriesNode("102", "102", "女装");
        AddGoods({"000001", "A100", "男衬衫", "NCS", "6900001", "101"});
        AddGoods({"000002", "B200", "格子衫", "GZS", "6900002", "101001"});
        AddGoods({"000003", "C300", "停用衫", "TYS", "6900003", "101", "停用"});
        AddGoods({"000004", "DJ", "定金", "DJ", "", "1"});
        AddGoods({"000005", "YF", "运费", "YF", "", "1"});
        AddGoods({"000006", "XA12", "工装", "GZ", "", "109"});
        AddGoods({"000007", "Z900", "外套A12", "WT", "", "102"});
        // The quote in both code and name would break a statement that had the search text pasted
        // into it.
        AddGoods({"000008", "Q'1", "引号'品", "YHP", "", "102"});
        // The last value is the style code, which makes this a second colour of style A100.
        AddGoods({"000009", "A100R", "男衬衫红", "NCSH", "6900009", "101", "", "A100"});
    }
};

TEST_F(GoodsPickSearchTest, TextCategoryAndCodeOptionChooseTheRows)
{
    struct Case {
        const char* text;
        bool codeSearch;
        const char* series;
        QStringList expected;
    };
    // Six of the nine goods: DJ, YF and the disabled C300 are left out.
    const QStringList everyone{"A100", "A100R", "B200", "Q'1", "XA12", "Z900"};
    // Text and category must both match: "A" within 102 finds Z900 through its name 外套A12, while
    // A100 lies in another category and Q'1 has no "A".
    const Case cases[] = {
        {"", false, "", everyone},
        {"", true, "1", everyone},
        {"DJ", false, "", {}},       // never listed, not even by its code
        {"YF", true, "", {}},
        {"C300", false, "", {}},     // disabled
        {"A12", false, "", {"Z900"}}, // inside a name: option off only
        {"A12", true, "", {"XA12"}},  // inside a code: option on only
        {"690000", false, "", {"A100", "A100R", "B200"}}, // barcode from its start
        {"ncs", false, "", {"A100", "A100R"}},            // mnemonic code anywhere, any case
        {"Q'", false, "", {"Q'1"}},
        {"引号'", false, "", {"Q'1"}},
        {"%", false, "", {}},        // typed wildcards are plain characters
        {"", false, "101", {"A100", "A100R", "B200", "XA12"}}, // the subtree, a renumbered child included
        {"", false, "101001", {"B200"}},
        {"A", false, "102", {"Z900"}},
    };
    for (const Case& c : cases) {
        GoodsPickSearch s;
        s.text = QString::fromUtf8(c.text);
        s.codeSearch = c.codeSearch;
        s.seriesId = QString::fromUtf8(c.series);
        EXPECT_EQ(codesOf(s), c.expected) << c.text << " option " << c.codeSearch << " series " << c.series;
    }
}

TEST_F(GoodsPickSearchTest, StockSumsTheWarehouseSubtree)
{
    // The tree code of warehouse 101 is read from the table, and the new nodes are built on it, so
    // the test does not depend on its value.
    const QString head = LookupFieldValue("Locate", "LocateID", "101", "TreeID");
    ASSERT_FALSE(head.isEmpty());
    AddLocate("101001", head + "01", "一部");
    AddLocate("109", head + "02", "改号的分店"); // renumbered child of 101
    // This tree code contains that of 101 but does not begin with it, so a match anywhere in the
    // code would wrongly add its 100 pieces.
    AddLocate("102", "9" + head, "别的仓库");
    AddStock("000001", "101", 5);
    AddStock("000001", "101001", 7);
    AddStock("000001", "109", 11);
    AddStock("000001", "102", 100);
    AddStock("000002", "102", 3);
    struct Case {
        const char* locate;
        const char* code;
        const char* qty;
    };
    // For A100, 101 gives 5 + 7 + 11 = 23, and with the 100 of warehouse 102 the total is 123,
    // both for an empty id and for the root "1". B200 has no stock under 101, which reads as empty
    // and not as 0.
    const Case cases[] = {
        {"101", "A100", "23"}, {"", "A100", "123"}, {"1", "A100", "123"}, {"102", "A100", "100"},
        {"101", "B200", ""},   {"101001", "A100", "7"},
    };
    for (const Case& c : cases) {
        GoodsPickSearch s;
        s.stockLocateId = QString::fromLatin1(c.locate);
        EXPECT_EQ(valueOf(s, c.code, "LocateQty"), c.qty) << c.locate << " " << c.code;
    }
}

TEST_F(GoodsPickSearchTest, NeverShippedDropsStylesShippedToTheCustomer)
{
    AddStockOut("OUT1", "C01", "000001"); // colour A100 of style A100: A100R goes too
    // Shipped to another customer, so B200 stays in the list for C01 and goes only when no
    // customer is given.
    AddStockOut("OUT2", "C02", "000002");
    GoodsPickSearch s;
    s.notShipped = true;
    s.customerId = "C01";
    EXPECT_EQ(codesOf(s), (QStringList{"B200", "Q'1", "XA12", "Z900"}));
    // Without a customer a shipment to anyone counts, so style A100 and B200 both drop out.
    s.customerId.clear();
    EXPECT_EQ(codesOf(s), (QStringList{"Q'1", "XA12", "Z900"}));
    // A shipped goods without a style code does not empty the list.
    ExecuteSQL("UPDATE MMF SET KCode = NULL WHERE MatID = '000002'");
    // In SQL a NOT IN against a list holding NULL is true for no row, so such a query would return
    // nothing. B200 itself must still stay out although its style code is gone.
    EXPECT_EQ(codesOf(s), (QStringList{"Q'1", "XA12", "Z900"}));
}

TEST_F(GoodsPickSearchTest, TicksAreTheMarksOfThisWorkstationAndUser)
{
    ASSERT_TRUE(GoodsRules::SetMarked({"000001"}, true));
    // The same kind of mark under another owner, which must not show as a tick for the current
    // user.
    ASSERT_TRUE(GoodsRules::SetMarked({"000002"}, true, ScopeOwner{"999", "其它电脑"}));
    GoodsPickSearch s;
    EXPECT_EQ(valueOf(s, "A100", "IsCheck"), "1");
    EXPECT_EQ(valueOf(s, "B200", "IsCheck"), "0");
}

TEST_F(GoodsPickSearchTest, OrderAndOptionRow)
{
    EXPECT_EQ(BaseDataMMFExData::OrderBy("Name", true), " ORDER BY Name DESC");
    // A column name cannot be bound as a parameter, so a text that is not a known column falls
    // back to Code and never reaches the statement.
    EXPECT_EQ(BaseDataMMFExData::OrderBy("Name; DROP TABLE MMF"), " ORDER BY Code");
    EXPECT_FALSE(BaseDataMMFExData::ProductCodeFind());
    ExecuteSQL("UPDATE SoftUserMsg SET IsProductCodeFind = ? WHERE SoftUserID = '000'", {1});
    EXPECT_TRUE(BaseDataMMFExData::ProductCodeFind());
    // With no settings row at all the option reads as off.
    ExecuteSQL("DELETE FROM SoftUserMsg");
    EXPECT_FALSE(BaseDataMMFExData::ProductCodeFind());
    EXPECT_EQ(BaseDataMMFExData::SeriesIdOfName("衬衫"), "101001");
    EXPECT_EQ(BaseDataMMFExData::SeriesIdOfName("无此分类"), "");
}
