// The goods list's statements: the category subtree and the first hundred,
// the code box, the title sort and the computed columns, read through the
// list model as the window reads them.

#include "CachedTableModel.h"
#include "GoodsPickFixtures.h"
#include "MatListData.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>
#include <memory>

namespace {

// Gives each test a list model of its own. The tests open it through codes(), so filter, order and
// row limit take effect in the model and not in the test.
class MatListDataTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // GTEST_SKIP ends only the function it stands in, so after a skip in the base SetUp
        // control still comes back here; without this return the tables would be set up for a
        // skipped test.
        if (IsSkipped())
            return;
        EnsureGoodsPickTables();
        model.reset(MatListData::NewListModel(nullptr));
    }
    void TearDown() override
    {
        // The model goes first, so that none is left when the base class takes its part down.
        model.reset();
        DbTest::TearDown();
    }
    // Reopens the model and returns the codes in row order. A limit of 0 means no cap: the subtree
    // test gets all 250 rows with it.
    QStringList codes(const QString& seriesId, const QString& text, int limit = 0,
                      const QString& order = MatListData::DefaultOrder())
    {
        model->setLimit(limit);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(model->open(MatListData::FixedWhere(seriesId, text), order));
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->value(r, "Code").toString();
        return out;
    }
    std::unique_ptr<CachedTableModel> model;
};

// Pads to three digits so that text order equals number order: 2 and 10 give G002 and G010, while
// G10 would sort before G2.
QString code3(int i)
{
    return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
}

} // namespace

TEST_F(MatListDataTest, CategorySubtreeAndTheFirstHundred)
{
    AddSeriesNode("101", "101", "男装");
    // Renumbered: its code no longer begins with 101, its TreeID does.
    AddSeriesNode("109", "10101", "衬衫");
    AddSeriesNode("102", "102", "女装");
    // Inserted from 250 down to 1, so insertion order cannot pass for the sort by code. Odd
    // numbers go to 101 and even ones to 109, 125 each.
    for (int i = 250; i >= 1; --i)
        AddGoods({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), code3(i), "货品", "", "",
                  i % 2 ? "101" : "109"});
    AddGoods({"000900", "W900", "女裙", "", "", "102"});

    // The cap must come after the sort and span both categories: G001 to G100 alternate between
    // 101 and 109.
    const QStringList top = codes("101", "", MatListData::kTopRows);
    ASSERT_EQ(top.size(), 100);
    EXPECT_EQ(top.first(), "G001");
    EXPECT_EQ(top.last(), "G100");
    // 250 is 125 of its own plus 125 from 109, which is reached through its TreeID 10101. W900
    // under 102 adds the one that makes 251 below.
    EXPECT_EQ(codes("101", "").size(), 250);
    EXPECT_EQ(codes("109", "").size(), 125);
    EXPECT_EQ(codes("1", "").size(), 251);
    EXPECT_EQ(codes("", "").size(), 251);
    EXPECT_EQ(codes("102", ""), QStringList({"W900"}));
}

TEST_F(MatListDataTest, CodeBoxMatchesCodeAndBarcodeFromTheStartAndTheNameAnywhere)
{
    // The fifth value is the barcode. DA10 holds A1 in both code and barcode, but at the start of
    // neither, so a search for A1 must miss it.
    AddGoods({"000001", "A100", "衬衫", "", "", "1"});
    AddGoods({"000002", "B200", "裤子", "", "A1999", "1"});
    AddGoods({"000003", "C300", "款A1号", "", "", "1"});
    AddGoods({"000004", "DA10", "裙子", "", "XA1", "1"});
    AddGoods({"000005", "E500", "O'Neil 外套", "", "", "1"});
    AddGoods({"000006", "F600", "打折 A1", "", "", "1"});
    AddGoods({"000007", "G700", "100%棉", "", "", "1"});
    AddGoods({"000008", "H800", "1000棉", "", "", "1"});

    // Taken as a wildcard, the % in "0%" would let 1000棉 in beside 100%棉. A box of blanks alone
    // sets no condition and lists all eight goods.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"A1", {"A100", "B200", "C300", "F600"}},
        // Blanks typed before the text take part.
        {" A1", {"F600"}},
        {"O'Neil", {"E500"}},
        // Wildcards typed match literally.
        {"0%", {"G700"}},
        {"   ", {"A100", "B200", "C300", "DA10", "E500", "F600", "G700", "H800"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes("1", c.text), c.expected) << c.text;
}

TEST_F(MatListDataTest, TitleSortTakesOnlyFieldsOfTheList)
{
    // Field names match in any case, and SeriesName sorts by the stored SeriesID. A field not on
    // the list gives an empty order, so text from outside never reaches the ORDER BY.
    const struct {
        const char* field;
        bool descending;
        const char* order;
    } cases[] = {
        {"Code", false, "MMF.Code"},
        {"name", true, "MMF.Name DESC"},
        {"SeriesName", true, "MMF.SeriesID DESC"},
        {"StockQty", false, "StockQty"},
        {"Code; DROP TABLE MMF", false, ""},
        {"Picture", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatListData::SortOrder(c.field, c.descending), c.order) << c.field;

    AddGoods({"000001", "A1", "甲", "", "", "1"});
    AddGoods({"000002", "B2", "乙", "", "", "1"});
    AddGoods({"000003", "C3", "丙", "", "", "1"});
    // The sums per goods are 2, 12 (5 + 7) and 1, so a descending sort gives B2, A1, C3, which
    // differs from the code order.
    AddStock("000001", "101", 2);
    AddStock("000002", "101", 5);
    AddStock("000002", "102", 7);
    AddStock("000003", "101", 1);
    EXPECT_EQ(codes("1", "", 0, MatListData::SortOrder("Code", true)), QStringList({"C3", "B2", "A1"}));
    EXPECT_EQ(codes("1", "", 0, MatListData::SortOrder("StockQty", true)), QStringList({"B2", "A1", "C3"}));
}

TEST_F(MatListDataTest, ComputedColumnsAreReadAndNeverWritten)
{
    AddSeriesNode("101", "101", "男装");
    AddGoods({"000001", "A1", "甲", "", "", "101"});
    AddStock("000001", "101", 5);
    AddStock("000001", "102", 7);
    // Attached before the first open, so the reset and the later edit are watched too; in Fatal
    // mode a broken model contract aborts the run.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(codes("1", ""), QStringList({"A1"}));
    EXPECT_EQ(model->value(0, "SeriesName").toString(), "男装");
    EXPECT_EQ(model->value(0, "StockQty").toString().toDouble(), 12.0);
    const int stock = model->fieldColumn("StockQty");
    EXPECT_FALSE(model->flags(model->index(0, stock)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, model->fieldColumn("Name"))) & Qt::ItemIsEditable);

    model->setValue(0, "Name", "甲乙");
    ASSERT_TRUE(model->applyChanges(CachedTableModel::AfterApply::Keep));
    // Read from the table and not from the model, since the buffer would show the new name even if
    // nothing had been written.
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM MMF WHERE MatID = '000001'"), "甲乙");
    EXPECT_FALSE(model->hasPendingChanges());
}

TEST_F(MatListDataTest, PriceRightsShowOneColumnEachByExactToken)
{
    // Tokens are compared whole: 显示零售价格 starts with 显示零售价 and still shows nothing. A comma, a
    // semicolon or the end of the text closes a token, and a field without a price right, such as
    // Name, is shown with no rights at all.
    const struct {
        const char* rights;
        const char* field;
        bool shown;
    } cases[] = {
        {"显示成本价,", "CostPrice", true},
        {"显示零售价,", "CostPrice", false},
        {"显示批发价;", "BatchPrice", true},
        {"显示预售价1,", "RetailPrice2", false},
        {"显示预售价2,", "RetailPrice2", true},
        {"显示零售价", "RetailPrice", true},
        {"显示零售价格", "RetailPrice", false},
        {"", "Name", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PriceFieldVisible(c.field, c.rights, false, MatListData::PriceRights()), c.shown)
            << c.rights << " " << c.field;
    // With the third argument true the rights text no longer matters.
    EXPECT_TRUE(PriceFieldVisible("CostPrice", "", true, MatListData::PriceRights()));
}
