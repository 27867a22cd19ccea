// The statements and the line pricing of the POS sales bill: default prices
// by promotion, customer and options, typed prices, discounts and amounts,
// the recalculation of a line, the VAT split, the line query's stock and
// signs, paging over POS bills and the import of a stock-in bill.

#include "OutBillPosFixture.h"

#include "Globals.h"
#include "OutBillPosData.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

Money m(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

} // namespace

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class OutBillPosDataDbTest : public OutBillPosFixture {};

TEST_F(OutBillPosDataDbTest, NewLinePricesAsOneTable)
{
    using namespace OutBillPosData;
    // An older sale of the same style to V01, and a void one that must not count.
    posBill("P0", {{"EditDate", QDateTime::currentDateTime().addDays(-2)}});
    // The 44 is the price the "last price" case must find.
    posLine("P0", "M1", {{"Price", 44}});
    // This void bill is newer than P0, so if it counted, the last price would be 11 instead of 44.
    posBill("P9", {{"EditDate", QDateTime::currentDateTime().addDays(-1)}, {"State", "已作废"}});
    posLine("P9", "M1", {{"Price", 11}});
    // The promotion holds for shop 102 only; the cases in 101 use the same goods and must not see
    // its 35.
    promotion("SP1", "M1", "102", 35);
    struct Case {
        const char* name;
        const char* customer;
        const char* shop;
        const char* priceOrder;
        const char* priceType;
        bool discountMode, custDiscount;
        const char* quote; // tag price of A1
        const char* price;
        const char* discount;
        const char* total; // of two pieces
        const char* des;
    };
    // The discount is the price as a percentage of the tag price: 45 of 50 is 90, and 60 of 50 is
    // 120. In amount mode it is the customer's 90 and lowers only the total: 2 x 60 x 90% = 108,
    // or 2 x 35 x 90% = 63 with the promotion. C02 has no discount and pays the full tag price.
    // Without a tag price there is nothing to divide by, so the discount is 0, or 100 with a price
    // of 0 under the customer discount option.
    const Case cases[] = {
        {"promotion", "V01", "102", "0", "PRICE", false, false, "50", "35", "70", "70", "特价"},
        {"last price", "V01", "101", "1", "PRICE", false, false, "50", "44", "88", "88", ""},
        {"batch price", "V01", "101", "0", "PRICE1", false, false, "50", "30", "60", "60", ""},
        {"retail price", "V01", "101", "0", "PRICE2", false, false, "50", "60", "120", "120", ""},
        {"tag x discount", "V01", "101", "0", "PRICE", false, false, "50", "45", "90", "90", ""},
        {"blank discount", "C02", "101", "0", "PRICE", false, false, "50", "50", "100", "100", ""},
        {"amount mode", "V01", "101", "0", "PRICE2", true, false, "50", "60", "90", "108", ""},
        {"amount mode promo", "V01", "102", "0", "PRICE2", true, false, "50", "35", "90", "63", "特价"},
        {"customer discount", "V01", "101", "0", "PRICE2", false, true, "50", "60", "120", "120", ""},
        {"no tag price", "V01", "101", "0", "PRICE2", false, true, "0", "0", "100", "0", ""},
        {"no tag price off", "V01", "101", "0", "PRICE2", false, false, "0", "60", "0", "120", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This option is set in the user's database row and the others in gSettings; both have to
        // be in place before the price is looked up.
        ExecuteSQL("UPDATE SoftUserMsg SET SalePriceOrder = ? WHERE SoftUserID = '000'", {QString(c.priceOrder)});
        // The tag price is needed twice, in the goods row and in the line's quotePrice below, and
        // the two must agree.
        ExecuteSQL("UPDATE MMF SET QuotePrice = ? WHERE MatID = 'M1'", {QString(c.quote)});
        gSettings.OptSalePriceType = QString::fromLatin1(c.priceType);
        gSettings.OptDiscountType = c.discountMode ? QStringLiteral("打折时计算金额") : QStringLiteral("打折时计算单价");
        gSettings.OptCustDiscount = c.custDiscount;
        LineValues v;
        v.qty = Money::fromInt(2);
        v.quotePrice = m(c.quote);
        QString des;
        // Pricing has two steps: this call gathers the prices that apply to customer, shop and
        // goods, and PriceNewLine then fills the line from them under the rules.
        const NewLinePrice in =
            NewLinePriceFor(QString::fromLatin1(c.customer), QString::fromLatin1(c.shop), "A1", "M1",
                            GoodsSaleOf("M1", "红").discount, QDateTime::currentDateTime());
        // The rules are read here, after the settings of this case are set; read before the loop,
        // they would hold the same options for every case.
        PriceNewLine(v, des, in, LineRules::FromSettings());
        EXPECT_EQ(v.price, m(c.price));
        EXPECT_EQ(v.discount, m(c.discount));
        EXPECT_EQ(v.total, m(c.total));
        // The tag amount depends only on quantity and tag price, 2 x 50 = 100, whatever price was
        // chosen.
        EXPECT_EQ(v.quoteTotal, Money::fromInt(2) * m(c.quote));
        EXPECT_EQ(des, QString::fromUtf8(c.des));
    }
}

TEST_F(OutBillPosDataDbTest, TypedPricesDiscountsAndAmounts)
{
    using namespace OutBillPosData;
    struct Case {
        const char* name;
        LineEdit field;
        bool discountMode, allowCost;
        const char* price;
        const char* discount;
        const char* total;
        const char* wantPrice;
        const char* wantDiscount;
        const char* wantTotal;
        QStringList messages;
    };
    // All cases have four pieces, tag price 50 and cost 20. An amount of 100 gives 100 / 4 = 25,
    // which is 50% of the tag price. A price of 10 is below cost and is raised to 20, so the total
    // is 80, while the discount stays at the 20 that the typed price gave. A discount of 30 would
    // give 15 and is raised the same way. In amount mode a typed discount leaves the price at 50
    // and lowers the total to 160.
    const Case cases[] = {
        {"amount", LineEdit::Total, false, true, "50", "100", "100", "25", "50", "100", {}},
        {"discount", LineEdit::Discount, false, true, "50", "80", "200", "40", "80", "160", {}},
        {"price", LineEdit::Price, false, true, "45", "100", "200", "45", "90", "180", {}},
        {"below cost", LineEdit::Price, false, false, "10", "100", "200", "20", "20", "80",
         {QStringLiteral("销售价低于成本价,请重新输入")}},
        {"discount below cost", LineEdit::Discount, false, false, "50", "30", "200", "20", "30", "80",
         {QStringLiteral("销售价低于成本价,请重新输入")}},
        {"amount mode amount", LineEdit::Total, true, false, "50", "100", "180", "45", "90", "180", {}},
        {"amount mode discount", LineEdit::Discount, true, false, "50", "80", "200", "50", "80", "160", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineRules rules;
        rules.discountMode = c.discountMode;
        rules.allowCostSale = c.allowCost;
        LineValues v;
        // The sizes add up to the quantity, so counting them again does not change it.
        v.sizes = {Money::fromInt(4), Money(), Money(), Money(), Money()};
        v.qty = Money::fromInt(4);
        v.quotePrice = Money::fromInt(50);
        v.costPrice = Money::fromInt(20);
        // The line is set as it stands just after typing: the edited field has the new value and
        // the other two still have their old ones.
        v.price = m(c.price);
        v.discount = m(c.discount);
        v.total = m(c.total);
        EXPECT_EQ(ApplyLineEdit(v, c.field, {}, rules), c.messages);
        EXPECT_EQ(v.price, m(c.wantPrice));
        EXPECT_EQ(v.discount, m(c.wantDiscount));
        EXPECT_EQ(v.total, m(c.wantTotal));
    }
    // Without a quantity a typed amount leaves no discount; the till's editor
    // does not derive a typed amount a second time.
    LineRules rules;
    rules.allowCostSale = true;
    LineValues v;
    v.quotePrice = Money::fromInt(50);
    v.price = Money::fromInt(50);
    v.total = Money::fromInt(100);
    EXPECT_TRUE(ApplyLineEdit(v, LineEdit::Total, {}, rules).isEmpty());
    EXPECT_EQ(v.discount, Money());
    rules.discountMode = true;
    v.qty = Money::fromInt(4);
    v.total = Money::fromInt(100);
    // With the last argument false the price stays at 50 and only the discount follows: 100 of 4 x
    // 50 is 50%. A derived price would be 100 / 4 = 25.
    ApplyLineEdit(v, LineEdit::Total, {}, rules, false);
    EXPECT_EQ(v.price, Money::fromInt(50));
    EXPECT_EQ(v.discount, Money::fromInt(50));
}

TEST_F(OutBillPosDataDbTest, RecalcLineCountsShownSizesAndChecksThePack)
{
    using namespace OutBillPosData;
    LineRules rules;
    LineValues v;
    v.sizes = {Money::fromInt(1), Money::fromInt(2), Money::fromInt(2), Money::fromInt(1), Money::fromInt(3)};
    // One digit per size: 1 + 2 + 2 + 1 = 6 pieces to a pack, so the six pieces in the shown sizes
    // make one pack.
    v.model3 = "1221";
    v.price = Money::fromInt(10);
    v.quotePrice = Money::fromInt(12);
    v.costPrice = Money::fromInt(5);
    v.retailPrice = Money::fromInt(15);
    // The flags say which sizes are shown; the last is hidden. The amounts below all use the six
    // pieces counted: 6 x 10 = 60, 6 x 5 = 30 and 6 x 15 = 90.
    ASSERT_TRUE(RecalcLine(v, {true, true, true, true, false}, rules));
    EXPECT_EQ(v.packModel, Money::fromInt(6));
    EXPECT_EQ(v.packQty, Money::fromInt(1));
    EXPECT_EQ(v.discount, Money::fromInt(100));
    // The hidden fifth size does not count, but keeps its value.
    EXPECT_EQ(v.qty, Money::fromInt(6));
    EXPECT_EQ(v.sizes.value(4), Money::fromInt(3));
    EXPECT_EQ(v.total, Money::fromInt(60));
    EXPECT_EQ(v.costTotal, Money::fromInt(30));
    EXPECT_EQ(v.quoteTotal1, Money::fromInt(12));
    EXPECT_EQ(v.retailTotal, Money::fromInt(90));
    rules.discountMode = true;
    v.discount = Money::fromInt(80);
    // An empty list of flags counts all five sizes: 9 pieces x 10 x 80% = 72.
    ASSERT_TRUE(RecalcLine(v, {}, rules));
    EXPECT_EQ(v.total, Money::fromInt(72));

    // A letter among the first five characters stops with nothing changed.
    LineValues bad = v;
    bad.model3 = "12A1";
    // Changed so that a recount would show: the quantity would become 15 instead of staying at 9.
    bad.sizes[0] = Money::fromInt(7);
    EXPECT_FALSE(RecalcLine(bad, {}, rules));
    EXPECT_EQ(bad.qty, v.qty);
    // An edit of the price stops at the same pack check, but reports it as a message instead of a
    // false result.
    EXPECT_EQ(ApplyLineEdit(bad, LineEdit::Price, {}, rules), QStringList{QStringLiteral("配码输入错误")});

    // The 113 contains the tax here: 113 / 1.13 = 100 net and 13 tax, for the total and the unit
    // price alike.
    const SaleLine::TaxSplit split = SaleLine::SplitLineTax(Money::fromInt(113), Money::fromInt(113), true,
                                                            Money::fromInt(13));
    EXPECT_EQ(split.totalNotTax.toString(2), "100.00");
    EXPECT_EQ(split.tax, Money::fromInt(13));
    EXPECT_EQ(split.priceNotTax, Money::fromInt(100));
}

TEST_F(OutBillPosDataDbTest, LinesReadSignedWithTheStockOfTheWarehouseSubtree)
{
    using namespace OutBillPosData;
    // 1015 begins with 101 but lies under 102 in the tree; S9 lies under 101.
    BillLineFixture::Locate("1015", "10201", "二仓库位");
    BillLineFixture::Locate("S9", "10102", "一仓二位");
    // The subtree of 101 holds 3 + 4 + 5 = 12. Matching the warehouse number by its beginning
    // would take 1015 in and leave S9 out, giving 107.
    for (const auto& [locate, qty] : QList<QPair<QString, int>>{{"101", 3}, {"10101", 4}, {"S9", 5}, {"1015", 100},
                                                                 {"102", 1000}})
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", locate}, {"Model", "红"}, {"Qty", qty}});
    // The line stores the colour by name; this row is what ColorID 01 is found through.
    InsertRow("MMFColor", {{"MatID", "M1"}, {"ColorID", "01"}, {"ColorNM", "红"}});
    posBill("P1");
    // A return: quantity and amounts are stored negative and must be read with their sign, so the
    // retail amount is -2 x 60 = -120.
    posLine("P1", "M1", {{"Model", "红"}, {"Qty", -2}, {"Size1", -2}, {"Price", 40}, {"Total", -80},
                         {"RetailPrice", 60}, {"QuotePrice", 50}});
    // M2 has no stock row, which must give a stock of zero and not drop the line from the result.
    posLine("P1", "M2", {{"Qty", 1}, {"Size2", 1}, {"LocateID", "102"}});
    QSqlQuery q = NewQuery();
    const SqlCondition lines = LineStatement("P1");
    ASSERT_TRUE(OpenQuerySQL(q, lines.sql, lines.params));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromString(FieldText(q, "Qty")), Money::fromInt(-2));
    EXPECT_EQ(Money::fromString(FieldText(q, "Total")), Money::fromInt(-80));
    EXPECT_EQ(Money::fromString(FieldText(q, "RetailTotal")), Money::fromInt(-120));
    EXPECT_EQ(Money::fromString(FieldText(q, "QuotePrice1")), Money::fromInt(10));
    EXPECT_EQ(Money::fromString(FieldText(q, "LocateQty")), Money::fromInt(12));
    EXPECT_EQ(FieldText(q, "ColorID"), "01");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(FieldText(q, "Code"), "B2");
    EXPECT_EQ(Money::fromString(FieldText(q, "LocateQty")), Money());
    EXPECT_FALSE(q.next());
    // With false the statement leaves the column out altogether, so its index in the record is
    // negative.
    const SqlCondition till = LineStatement("P1", false);
    ASSERT_TRUE(OpenQuerySQL(q, till.sql, till.params));
    EXPECT_LT(q.record().indexOf("RetailTotal"), 0);

    // The header with its names; the state words that freeze a bill.
    const SqlCondition header = HeaderStatement("P1");
    ASSERT_TRUE(OpenQuerySQL(q, header.sql, header.params));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(FieldText(q, "CustomerNM"), "会员甲");
    for (const char* state : {"已审核", "财务审核", "已入帐", "已作废", "已装箱"})
        EXPECT_TRUE(StateLocks(QString::fromUtf8(state))) << state;
    // 未审核 ends in the same two characters as 已审核, so a test for 审核 alone would freeze open bills
    // too.
    EXPECT_FALSE(StateLocks("未审核"));
    // Has to run before the update below: as long as the stock has no cost, the goods' cost passed
    // in is the answer.
    EXPECT_EQ(LineCostPrice("M1", "101", Money::fromInt(20)), Money::fromInt(20)); // no stock cost
    // 18 differs from the 20 passed in, so the result shows which cost was taken.
    ExecuteSQL("UPDATE Stock SET CostPrice = 18 WHERE LocateID = '101'");
    // The POS bill takes the goods' cost only under "档案成本"; every other
    // value, the one in force before the options are read included, takes
    // the stock cost.
    const QStringList goodsCost{"档案成本", " 档案成本 "};
    for (const QString& costType : goodsCost + QStringList{"加权平均价", "标准价", ""}) {
        gSettings.OptCostType = costType;
        EXPECT_EQ(LineCostPrice("M1", "101", Money::fromInt(20)), Money::fromInt(goodsCost.contains(costType) ? 20 : 18))
            << qPrintable(costType);
    }
}

TEST_F(OutBillPosDataDbTest, PagingStaysOnPosBillsAndTypedNumbersAreValues)
{
    using namespace OutBillPosData;
    posBill("A2");
    // A3 lies between the two POS bills in the same table. Paging must step over it, but
    // BillExists still finds it, because the number is taken.
    InsertRow("MatOut", {{"MatIOID", "A3"}, {"LocateID", "101"}}); // wholesale
    posBill("A4");
    EXPECT_EQ(Neighbour(BillStep::First, ""), "A2");
    EXPECT_EQ(Neighbour(BillStep::Next, "A2"), "A4");
    EXPECT_EQ(Neighbour(BillStep::Prior, "A4"), "A2");
    // Past the last bill the result is empty; paging does not wrap round to the first.
    EXPECT_EQ(Neighbour(BillStep::Next, "A4"), "");
    EXPECT_EQ(Neighbour(BillStep::Last, ""), "A4");
    // The typed text is compared as one value. It sorts after A2 and before A4, so the next bill
    // is A4.
    EXPECT_EQ(Neighbour(BillStep::Next, "A2' OR '1'='1"), "A4");
    EXPECT_TRUE(BillExists("A3"));
    EXPECT_FALSE(BillExists("A3' OR '1'='1"));
    EXPECT_EQ(CustomerHeaderOf("V01").discount, "90");
    // A customer who is not found gives an empty name.
    EXPECT_EQ(CustomerHeaderOf("V01' OR '1'='1").name, "");
}

TEST_F(OutBillPosDataDbTest, StockInLinesBecomeNewLines)
{
    using namespace OutBillPosData;
    InsertRow("MatIN", {{"MatIOID", "I1"}, {"LocateID", "101"}});
    // The amounts of the stock-in line are not carried over: 120 / 3 would be 40, but the new line
    // is expected at 60, and its tag amount is 3 x 50 = 150.
    InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M1"}, {"Model", "红"}, {"LocateID", "101"}, {"Qty", 3},
                            {"Size1", 1}, {"Size3", 2}, {"DisCount", 90}, {"Total", 120}, {"Model3", "12"}});
    InsertRow("MatINList", {{"MatIOID", "I1"}, {"MatID", "M2"}, {"LocateID", "101"}, {"Qty", 1}, {"Size2", 1}});
    // This stock lies in 102 while the line names 101, and the 7 pieces are still expected as the
    // line's stock.
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "102"}, {"Qty", 7}});
    const QList<QVariantMap> rows = StockInLines("I1");
    // Both rows must be there before they are indexed below.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Code").toString(), "A1");
    EXPECT_EQ(Money::fromString(rows[0].value("Price").toString()), Money::fromInt(60));
    EXPECT_EQ(Money::fromString(rows[0].value("Size3").toString()), Money::fromInt(2));
    EXPECT_EQ(Money::fromString(rows[0].value("QuoteTotal").toString()), Money::fromInt(150));
    EXPECT_EQ(Money::fromString(rows[0].value("LocateQty").toString()), Money::fromInt(7));
    EXPECT_EQ(rows[0].value("LocateNM").toString(), "总仓");
    EXPECT_EQ(rows[1].value("Code").toString(), "B2");
    // The whole text is looked up as a bill number, so no lines come back, not even those of I1.
    EXPECT_TRUE(StockInLines("I1' OR '1'='1").isEmpty());
}
