/*
 * Runs the OutBillData functions that read, price, check, save and audit stock-out bills against a
 * database. Rows go in through the fixture or plain SQL, then a function is called and its effect
 * is read from the return value, the tables or the messages in msgs. The pricing tests work on a
 * LineValues in memory, while the saving tests pass window rows through shownLines, saveOf and
 * Save and read back what was stored. One sign rule runs through it: a red bill is stored with
 * negative quantities and amounts, and its lines are shown positive. Options and login are
 * globals, so they are set before the call that depends on them.
 */
#include "OutBillFixture.h"

#include "CachedTableModel.h"
#include "OutBillData.h"
#include "UOutBill.h"

#include <functional>

class OutBillDataDbTest : public OutBillFixture {
protected:
    // The first row of a statement; its fields are found in any case.
    struct FirstRow {
        // Shared ownership keeps the model alive while a FirstRow is returned and copied by value.
        std::shared_ptr<CachedTableModel> rows;
        bool isEmpty() const { return rows->rowCount() == 0; }
        QVariant value(const char* field) const { return rows->value(0, QString::fromLatin1(field)); }
    };
    // The model gets no table, key or column names because it is opened from a finished statement
    // and only read here.
    static FirstRow firstRow(const SqlCondition& statement)
    {
        auto m = std::make_shared<CachedTableModel>(QString(), QString(), QStringList());
        m->openStatement(statement);
        return {m};
    }
    // Database values are compared as Money, by way of their text, so a different number of
    // decimals or a numeric column type does not make equal amounts differ.
    static Money money(const QVariant& v) { return Money::fromString(v.toString()); }
};

TEST_F(OutBillDataDbTest, ARedBillReadsBackPositiveWithItsNamesAndStock)
{
    // The bill is written as a red one is stored, with negative quantities and amounts but
    // positive unit prices. The statements under test have to turn the line's signs round and
    // leave the header's receipt amount at -50.
    bill("R1", {{"RedBill", "√"}, {"ReceiveTotal", -50}, {"NextLocateID", "102"}, {"trantypeID", "000"}});
    line("R1", "M1", {{"Qty", -3}, {"Size2", -3}, {"Total", -30}, {"Price", 10}, {"QuotePrice", 15},
                      {"QuoteTotal", -45}, {"PackQty", -1}, {"CostTotal", -24}, {"RetailPrice", 12}, {"Model", "红"}});
    // Stock of the warehouse and its bin counts; another warehouse's does not.
    ExecuteSQL("INSERT INTO Stock (MatID, LocateID, Qty) VALUES ('M1', '101', 4), ('M1', '10101', 2), ('M1', '102', 9)");

    const FirstRow h = firstRow(OutBillData::HeaderStatement("R1"));
    EXPECT_EQ(h.value("CustomerNM").toString(), "甲客户");
    EXPECT_EQ(h.value("Address").toString(), "北街1号");
    EXPECT_EQ(h.value("NextLocateNM").toString(), "二仓");
    EXPECT_EQ(h.value("TranTypeNM").toString(), "无");
    EXPECT_EQ(money(h.value("ReceiveTotal")), Money::fromInt(-50));

    // The line values follow from the stored ones: QuotePrice1 is 15 - 10 = 5, QuoteTotal1 is 45 -
    // 30 = 15 and RetailTotal is 3 x 12 = 36. LocateQty is 4 + 2 = 6, because bin 10101 belongs to
    // warehouse 101; the 9 pieces in 102 would make it 15.
    const FirstRow l = firstRow(OutBillData::LineStatement("R1"));
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.value("Code").toString(), "A1");
    EXPECT_EQ(l.value("unit").toString(), "件");
    const QList<QPair<const char*, int>> shown{{"Qty", 3},          {"Size2", 3},      {"Total", 30},
                                               {"QuoteTotal", 45},  {"PackQty", 1},    {"CostTotal", 24},
                                               {"QuotePrice1", 5},  {"QuoteTotal1", 15}, {"RetailTotal", 36},
                                               {"LocateQty", 6}};
    for (const auto& [field, value] : shown)
        EXPECT_EQ(money(l.value(field)), Money::fromInt(value)) << field;
    // The key that stands for no bill must find nothing. shownLines depends on the same behaviour
    // of the line statement to get the columns without a row.
    EXPECT_TRUE(firstRow(OutBillData::HeaderStatement(EmptyBillKey)).isEmpty());

    // The receipt amount: a red bill's as stored, any other's without its sign.
    struct Case {
        const char* stored;
        bool red;
        const char* shown;
    };
    // An empty amount stays empty and does not become 0, so the edit of a bill without a receipt
    // remains blank.
    for (const Case& c : {Case{"-50", true, "-50"}, Case{"-50", false, "50"}, Case{"50", false, "50"},
                          Case{"", false, ""}})
        EXPECT_EQ(OutBillData::ShownReceiveTotal(QString::fromLatin1(c.stored), c.red), c.shown) << c.stored << c.red;
}

TEST_F(OutBillDataDbTest, NeighboursWalkNumberOrderInsideTheUsersWarehouses)
{
    // O2 is the one bill placed in 102. O1 and O3 take the fixture's default warehouse and must be
    // the two that remain once the user is limited to 101.
    bill("O1");
    bill("O2", {{"LocateID", "102"}});
    bill("O3");
    using S = OutBillData::Step;
    struct Case {
        S step;
        const char* from;
        const char* all;    // no scope
        const char* scoped; // warehouse 101 only
    };
    // From O1 the next bill is O2 without a scope and O3 with it, since the walk skips a bill the
    // user may not see. At either end the answer is an empty string; the walk does not wrap round.
    const Case cases[] = {
        {S::First, "", "O1", "O1"}, {S::Last, "", "O3", "O3"},   {S::Next, "O1", "O2", "O3"},
        {S::Prior, "O3", "O2", "O1"}, {S::Prior, "O1", "", ""}, {S::Next, "O3", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutBillData::Neighbour(c.step, c.from), c.all) << int(c.step) << c.from;
    // The scope sits in the global login, so the walk over all bills has to run before this line.
    // The condition brings its own parameter, which Neighbour must bind along with the starting
    // number.
    gLogin.VisibleLocatesSql = SqlCondition("(SELECT LocateID FROM Locate WHERE LocateID = ?)", {"101"});
    for (const Case& c : cases)
        EXPECT_EQ(OutBillData::Neighbour(c.step, c.from), c.scoped) << int(c.step) << c.from;
    // A super user walks every bill.
    gLogin.IsSuperUser = true;
    // The scope is still set here, so finding O2 in warehouse 102 shows that the super user flag
    // overrides it.
    EXPECT_EQ(OutBillData::Neighbour(S::Next, "O1"), "O2");
}

TEST_F(OutBillDataDbTest, LookupsOfTheHeaderEdits)
{
    InsertRow("Customer", {{"CustomerID", "C02"}, {"Name", "乙客户"}, {"LocateID", "999"}});
    // P1 and P2 differ in bz, and BillPrefixes must return the outgoing one alone; a prefix marked
    // IN would otherwise be offered on a stock-out bill.
    InsertRow("BillPre", {{"Code", "P1"}, {"name", "批发"}, {"bz", "out"}});
    InsertRow("BillPre", {{"Code", "P2"}, {"name", "入库"}, {"bz", "IN"}});
    InsertRow("Coin", {{"CoinID", "USD"}, {"Name", "美元"}, {"ExchRate", 7.1}});
    EXPECT_EQ(OutBillData::CustomerName("C01"), "甲客户");
    EXPECT_EQ(OutBillData::CustomerWarehouse("C01"), "102");
    // An unknown warehouse of the customer is not taken.
    EXPECT_EQ(OutBillData::CustomerWarehouse("C02"), "");
    EXPECT_EQ(OutBillData::LocateName("102"), "二仓");
    EXPECT_EQ(OutBillData::TranTypeName("000"), "无");
    EXPECT_EQ(OutBillData::CurrencyRate("美元"), "7.1");
    EXPECT_EQ(OutBillData::CurrencyRate("无此币"), "");
    EXPECT_TRUE(OutBillData::PayTypeNames().contains("现金"));
    EXPECT_EQ(OutBillData::BillPrefixes(), (QList<QPair<QString, QString>>{{"P1", "批发"}}));
    bill("X1");
    // The number is looked up without its surrounding blanks, so a padded entry still counts as
    // taken.
    EXPECT_TRUE(OutBillData::BillExists(" X1 "));
    EXPECT_FALSE(OutBillData::BillExists("X2"));
    struct Case {
        const char* state;
        bool locks;
    };
    // A bill locks once it is audited, posted, void or packed. A blank state and the finance audit
    // leave it open, so a test for "anything but unaudited" would be too strict.
    for (const Case& c : {Case{"已审核", true}, Case{"已入帐", true}, Case{"已作废", true}, Case{"已装箱", true},
                          Case{"未审核", false}, Case{"", false}, Case{"财务审核", false}})
        EXPECT_EQ(OutBillData::StateLocks(QString::fromUtf8(c.state)), c.locks) << c.state;
}

namespace {

// A line of five sizes in use with the given sizes, tag price and prices.
OutBillData::LineValues outLine(QList<int> sizes, int quote, int price, int discount = 100, int cost = 0)
{
    // QList::value() gives 0 past the end of the list, so {5} means 5, 0, 0, 0, 0 and {} means a
    // line without pieces. The quantity is not set here: RecalcLine sums it from the sizes, and a
    // test that skips RecalcLine has to set qty itself.
    OutBillData::LineValues v;
    for (int i = 0; i < 5; ++i)
        v.sizes << Money::fromInt(sizes.value(i));
    v.quotePrice = Money::fromInt(quote);
    v.price = Money::fromInt(price);
    v.discount = Money::fromInt(discount);
    v.costPrice = Money::fromInt(cost);
    return v;
}

// By default prices are not rounded and a sale under cost is allowed, so a test turns on just the
// rule it is about.
OutBillData::LineRules outRules(bool discountMode, bool whole = false, bool allowCost = true)
{
    OutBillData::LineRules r;
    r.discountMode = discountMode;
    r.wholePrices = whole;
    r.allowCostSale = allowCost;
    return r;
}

} // namespace

TEST_F(OutBillDataDbTest, TypedPriceDiscountAndAmountInThePriceMode)
{
    using namespace OutBillData;
    // In this mode price, discount and amount follow one another. A discount of 80 gives 100 x 80
    // % = 80 and 5 x 80 = 400; an amount of 400 gives 400 / 5 = 80 and so 80 %. With whole prices
    // 90.6 becomes 91 and the discount follows, but a typed discount of 33.33 is kept while its
    // price becomes 33. An amount of 100 means a price of 20, under the cost of 50, so the line is
    // put at cost: 50, 50 % and 250.
    struct Case {
        const char* what;
        LineEdit field;
        const char* typed;
        bool whole, allowCost;
        const char* message;
        const char* price, *discount, *total;
    };
    // Five pieces, tag price 100, cost 50, price 100 before the edit.
    const QList<Case> cases{
        {"discount 80", LineEdit::Discount, "80", false, true, "", "80.00", "80.0000", "400.00"},
        {"total 400", LineEdit::Total, "400", false, true, "", "80.00", "80.0000", "400.00"},
        {"price 90", LineEdit::Price, "90", false, true, "", "90.00", "90.0000", "450.00"},
        {"whole price", LineEdit::Price, "90.6", true, true, "", "91.00", "91.0000", "455.00"},
        {"whole discount", LineEdit::Discount, "33.33", true, true, "", "33.00", "33.3300", "165.00"},
        {"price under cost", LineEdit::Price, "40", false, false, "销售价低于成本价,请重新输入", "50.00", "50.0000",
         "250.00"},
        {"discount under cost", LineEdit::Discount, "30", false, false, "销售价低于成本价,请重新输入", "50.00",
         "50.0000", "250.00"},
        {"total under cost", LineEdit::Total, "100", false, false, "销售价低于成本价,请重新输入", "50.00", "50.0000",
         "250.00"},
        {"under cost allowed", LineEdit::Price, "40", false, true, "", "40.00", "40.0000", "200.00"},
    };
    for (const Case& c : cases) {
        LineValues v = outLine({5}, 100, 100, 100, 50);
        // The quantity must be known before the edit, as a typed amount is divided by it. The line
        // is built anew for each case because ApplyLineEdit changes it in place.
        ASSERT_TRUE(RecalcLine(v, outRules(false)));
        const Money typed = Money::fromString(QString::fromLatin1(c.typed));
        // The typed value is put into the line first; ApplyLineEdit is told only which field
        // changed and reads the value from there.
        if (c.field == LineEdit::Price)
            v.price = typed;
        else if (c.field == LineEdit::Discount)
            v.discount = typed;
        else
            v.total = typed;
        // An empty text means the edit was accepted. A refusal returns its message and still
        // changes the line, so the caller has to show the line again in both cases.
        EXPECT_EQ(ApplyLineEdit(v, c.field, outRules(false, c.whole, c.allowCost)), QString::fromUtf8(c.message))
            << c.what;
        EXPECT_EQ(v.price.toString(2), c.price) << c.what;
        EXPECT_EQ(v.discount.toString(4), c.discount) << c.what;
        EXPECT_EQ(v.total.toString(2), c.total) << c.what;
    }
    // No quantity: a typed amount clears the discount.
    LineValues empty = outLine({}, 100, 100);
    // An amount of 50 over 0 pieces has no unit price, so there is nothing to derive a discount
    // from and no division may take place.
    empty.total = Money::fromInt(50);
    EXPECT_EQ(ApplyLineEdit(empty, LineEdit::Total, outRules(false)), QString());
    EXPECT_TRUE(empty.discount.isZero());
}

TEST_F(OutBillDataDbTest, TheDiscountModeKeepsThePriceAndCarriesTheAmountInTheDiscount)
{
    using namespace OutBillData;
    // Here the amount is quantity x price x discount: 5 x 100 x 80 % = 400. A typed amount of 300
    // is therefore turned into a discount, 300 / (5 x 100) = 60 %, where the price mode would have
    // lowered the price to 60.
    LineValues v = outLine({5}, 100, 100, 80);
    ASSERT_TRUE(RecalcLine(v, outRules(true)));
    EXPECT_EQ(v.total.toString(2), "400.00");
    v.total = Money::fromInt(300);
    EXPECT_EQ(ApplyLineEdit(v, LineEdit::Total, outRules(true)), QString());
    EXPECT_EQ(v.discount.toString(4), "60.0000");
    EXPECT_EQ(v.price.toString(2), "100.00");
    EXPECT_EQ(v.total.toString(2), "300.00");
    // A later size change: quantity x 100 x 60 %.
    v.sizes[1] = Money::fromInt(1);
    ASSERT_TRUE(RecalcLine(v, outRules(true)));
    EXPECT_EQ(v.total.toString(2), "360.00");
    // A typed price or discount only recalculates; the cost check still holds for a price.
    v.discount = Money::fromInt(50);
    // The line now has 6 pieces, so the amount is 6 x 100 x 50 % = 300.
    EXPECT_EQ(ApplyLineEdit(v, LineEdit::Discount, outRules(true)), QString());
    EXPECT_EQ(v.total.toString(2), "300.00");
    v.costPrice = Money::fromInt(120);
    v.price = Money::fromInt(110);
    // The typed 110 is under the cost of 120, so the price is raised to 120. The discount of 50 %
    // stays, which gives 6 x 120 x 50 % = 360.
    EXPECT_EQ(ApplyLineEdit(v, LineEdit::Price, outRules(true, false, false)), CostRefusal);
    EXPECT_EQ(v.price, Money::fromInt(120));
    EXPECT_EQ(v.total.toString(2), "360.00");
}

TEST_F(OutBillDataDbTest, RecalcLineCountsEverySizeAndReadsTheSizePack)
{
    using namespace OutBillData;
    // A hidden size column counts like a shown one.
    LineValues v = outLine({0, 2, 0, 0, 3}, 100, 80, 0, 50);
    v.retailPrice = Money::fromInt(120);
    // The pack code is read digit by digit: 1 + 2 + 2 + 1 = 6 pieces to a pack. Five pieces then
    // count as 1 pack, so a pack that is not full is not dropped.
    v.model3 = QStringLiteral("1221");
    ASSERT_TRUE(RecalcLine(v, outRules(false)));
    EXPECT_EQ(v.qty, Money::fromInt(5));
    EXPECT_EQ(v.packModel, Money::fromInt(6));
    EXPECT_EQ(v.packQty, Money::fromInt(1));
    // A discount of 0 is taken as not given and becomes 100. It is not worked out from the price
    // of 80 against the tag price of 100; only an edit through ApplyLineEdit does that.
    EXPECT_EQ(v.discount, Money::fromInt(100));
    // With 5 pieces: 5 x 80 = 400, cost 5 x 50 = 250, tag price 5 x 100 = 500, the difference 100
    // - 80 = 20 per piece and 100 in total, and retail 5 x 120 = 600.
    const QList<QPair<Money, int>> amounts{{v.total, 400},       {v.costTotal, 250},   {v.quoteTotal, 500},
                                           {v.quotePrice1, 20},  {v.quoteTotal1, 100}, {v.retailTotal, 600}};
    for (int i = 0; i < amounts.size(); ++i)
        EXPECT_EQ(amounts[i].first, Money::fromInt(amounts[i].second)) << i;
    // Without a pack there are no packs.
    v.model3.clear();
    // A pack count left over from an earlier code must be cleared, not kept.
    v.packQty = Money::fromInt(4);
    ASSERT_TRUE(RecalcLine(v, outRules(false)));
    EXPECT_TRUE(v.packQty.isZero());
    EXPECT_TRUE(v.packModel.isZero());
    // A letter in the pack stops the recalculation.
    v.model3 = QStringLiteral("12a1");
    // The sizes now add up to 14, yet the quantity has to stay 5: a bad pack code is found before
    // the quantity is written, so a caller that gets false still has the old figures.
    v.sizes[0] = Money::fromInt(9);
    EXPECT_FALSE(RecalcLine(v, outRules(false)));
    EXPECT_EQ(v.qty, Money::fromInt(5));
    EXPECT_EQ(PackCodeError, "配码输入错误");
}

TEST_F(OutBillDataDbTest, TheVatSplitAndTheShortageWarning)
{
    using namespace OutBillData;
    // The price includes the tax, so the net amount is 117 / 1.17 = 100 and the tax is the
    // remaining 17. Without VAT the whole amount counts as net, whatever rate is passed.
    const TaxSplit vat = SplitLineTax(Money::fromInt(117), Money::fromInt(117), true, Money::fromInt(17));
    EXPECT_EQ(vat.priceNotTax.toString(4), "100.0000");
    EXPECT_EQ(vat.totalNotTax.toString(2), "100.00");
    EXPECT_EQ(vat.tax.toString(2), "17.00");
    const TaxSplit none = SplitLineTax(Money::fromInt(117), Money::fromInt(117), false, Money::fromInt(17));
    EXPECT_EQ(none.totalNotTax, Money::fromInt(117));
    EXPECT_TRUE(none.tax.isZero());

    struct Case {
        bool scan;
        const char* code;
        bool red, exempt;
        int qty, stock;
        bool warns;
    };
    // The first case warns, as 5 pieces exceed a stock of 3. The others change one thing each and
    // must stay silent: a quantity equal to the stock, a scanned bill, the code YF in lower case,
    // a red bill and an exempt one.
    for (const Case& c : {Case{false, "A1", false, false, 5, 3, true}, Case{false, "A1", false, false, 3, 3, false},
                          Case{true, "A1", false, false, 5, 3, false}, Case{false, "yf", false, false, 5, 3, false},
                          Case{false, "A1", true, false, 5, 3, false}, Case{false, "A1", false, true, 5, 3, false}})
        EXPECT_EQ(WarnsOfShortage(c.scan, QString::fromLatin1(c.code), c.red, c.exempt, Money::fromInt(c.qty),
                                  Money::fromInt(c.stock)),
                  c.warns)
            << c.scan << c.code << c.red << c.exempt << c.qty;
    EXPECT_EQ(ShortageText("3"), "当前库存数为:3,库存不足!");
    ExecuteSQL("UPDATE Locate SET IsOutByStock = 1 WHERE LocateID = '102'");
    EXPECT_TRUE(WarehouseOutByStock("102"));
    EXPECT_FALSE(WarehouseOutByStock("101"));
}

TEST_F(OutBillDataDbTest, CustomerDiscountTypePriceAndReturnRates)
{
    using namespace OutBillData;
    // The discount: price-type price, the customer's own, the customer's, the goods'.
    ExecuteSQL("UPDATE MMF SET Discount = 70 WHERE MatID = 'M1'");
    // The sources are added from the weakest to the strongest and the earlier ones stay in place.
    // Each new result, 70, 90, 75 and then 88, thus shows that the new source wins over those
    // below it.
    EXPECT_EQ(CustomerSaleDiscount("C01", "M1"), Money::fromInt(70));
    ExecuteSQL("UPDATE Customer SET DisCount = 90 WHERE CustomerID = 'C01'");
    EXPECT_EQ(CustomerSaleDiscount("C01", "M1"), Money::fromInt(90));
    InsertRow(QStringLiteral("CustMat"), {{"CustomerID", "C01"}, {"MatID", "M1"}, {"Discount", 75}});
    EXPECT_EQ(CustomerSaleDiscount("C01", "M1"), Money::fromInt(75));
    ExecuteSQL("UPDATE Customer SET MMFPriceTypeID = 'P1' WHERE CustomerID = 'C01'");
    InsertRow(QStringLiteral("MMFPrice"), {{"MatID", "M1"}, {"MMFPriceTypeID", "P1"}, {"Price", 88}});
    EXPECT_EQ(CustomerSaleDiscount("C01", "M1"), Money::fromInt(88));
    // The last discount of the style, when preferred; a void bill's never.
    ExecuteSQL("UPDATE MMF SET KCode = 'K1'");
    // D2 is the newer bill but void; were it not skipped, the last discount would be 55 instead of
    // 65.
    bill("D1", {{"EditDate", "2026-01-01 10:00:00"}});
    line("D1", "M1", {{"Discount", 65}});
    bill("D2", {{"EditDate", "2026-01-02 10:00:00"}, {"State", "已作废"}});
    line("D2", "M1", {{"Discount", 55}});
    // The earlier discount already exists at this point, but it is not used until SalePriceOrder
    // is switched on.
    EXPECT_EQ(CustomerSaleDiscount("C01", "M1"), Money::fromInt(88));
    ExecuteSQL("UPDATE SoftUserMsg SET SalePriceOrder = 1 WHERE SoftUserID = '000'");
    EXPECT_EQ(CustomerSaleDiscount("C01", "M1"), Money::fromInt(65));

    // The customer-type price by goods kind.
    ExecuteSQL("UPDATE Customer SET CustTypeID = 'T1' WHERE CustomerID = 'C01'");
    // Two of the type's discounts are filled in and the one for 精品款 is left out, so that a missing
    // discount can be tested as well.
    InsertRow(QStringLiteral("CustType"),
              {{"CustTypeID", "T1"}, {"CustType", "批发"}, {"DisCountst", 95}, {"DisCountnd", 85}});
    const CustTypeDiscounts d = CustTypeDiscountsOf("C01");
    EXPECT_EQ(Money::fromString(d.nd), Money::fromInt(85));
    struct Case {
        const char* kind;
        bool whole;
        const char* price;   // empty: not priced by this rule
    };
    // On a tag price of 199 the promotion kind takes 85 %, which is 169.15 or 169 with whole
    // prices, and the ordinary kind takes 95 %, which is 189.05. 精品款 has no discount and keeps the
    // full 199. An unknown kind returns no value, which tells the caller to go on to another rule
    // and is not the same as a price of 0.
    for (const Case& c : {Case{"促销款", false, "169.1500"}, Case{"促销款", true, "169.0000"},
                          Case{"普通款", false, "189.0500"}, Case{"精品款", false, "199.0000"},
                          Case{"特卖", false, ""}}) {
        const auto p = CustomerTypePrice(QString::fromUtf8(c.kind), Money::fromInt(199), d, c.whole);
        EXPECT_EQ(p ? p->price.toString(4) : QString(), QString::fromLatin1(c.price)) << c.kind << c.whole;
        if (p)
            EXPECT_EQ(p->des, "客户类型折价");
    }

    // Return rates: the goods' key record for the customer's type, else the header's; no customer, none.
    const Money header = Money::fromInt(30);
    // No record exists for these goods yet, so the header's 30 is used. Without a customer the
    // result is 0 even though a header rate is passed.
    EXPECT_EQ(ReturnRateFor("C01", "M1", "ReturnRate", header), header);
    EXPECT_EQ(ReturnRateFor("", "M1", "ReturnRate", header), Money());
    InsertRow(QStringLiteral("MMFReturnRate"), {{"MatID", "M1"}, {"CustTypeID", "T1"}, {"ReturnRate", 20}, {"ExchRate", 10}});
    // The column name is matched in any case. Goods M2 have no record of their own and fall back
    // to the header's 30.
    EXPECT_EQ(ReturnRateFor("C01", "M1", "returnrate", header), Money::fromInt(20));
    EXPECT_EQ(ReturnRateFor("C01", "M1", "ExchRate", header), Money::fromInt(10));
    EXPECT_EQ(ReturnRateFor("C01", "M2", "ExchRate", header), header);
}

TEST_F(OutBillDataDbTest, ANewLineIsPricedByTheFirstRuleThatApplies)
{
    using namespace OutBillData;
    gSettings.OptSalePriceType = QStringLiteral("PRICE2");
    // The goods record and the fields of the request below hold the same prices and discount, so
    // the expected figures do not depend on which of the two a rule reads.
    ExecuteSQL("UPDATE MMF SET RetailPrice = 180, QuotePrice = 200, Discount = 70 WHERE MatID = 'M1'");
    NewLinePrice in;
    in.customerId = QStringLiteral("C01");
    in.matId = QStringLiteral("M1");
    in.codeType = QStringLiteral("促销款");
    in.quotePrice = Money::fromInt(200);
    in.retailPrice = Money::fromInt(180);
    in.goodsDiscount = Money::fromInt(70);
    // Only the second discount is filled, the one that applies to the kind 促销款 set above.
    in.typeDiscounts = {QString(), QStringLiteral("50"), QString()};
    struct Case {
        const char* what;
        bool promotion, discountMode, typeChk, custDiscount;
        const char* price, *discount, *des, *total;
    };
    // Against a tag price of 200, 180 is 90 % and the promotion's 150 is 75 %. The type price
    // takes 50 % of the retail price of 180, which is 90, and stores that 50 as the discount. The
    // customer discount gives 200 x 70 % = 140 and wins over the promotion's price, though the
    // line keeps the promotion's remark. The discount mode keeps 180 and puts the 70 % into the
    // amount: 2 x 180 x 70 % = 252.
    const QList<Case> cases{
        {"customer price", false, false, false, false, "180.00", "90.0000", "", "360.00"},
        {"promotion", true, false, false, false, "150.00", "75.0000", "特价", "300.00"},
        {"type price", false, false, true, false, "90.00", "50.0000", "客户类型折价", "180.00"},
        {"customer discount", true, false, false, true, "140.00", "70.0000", "特价", "280.00"},
        {"discount mode", false, true, false, false, "180.00", "70.0000", "", "252.00"},
    };
    for (const Case& c : cases) {
        LineValues v = outLine({2}, 0, 0, 0);
        // RecalcLine is not called here before pricing, so the quantity is set by hand to match
        // the sizes.
        v.qty = Money::fromInt(2);
        QString des;
        // An empty optional means that no promotion runs, which a price of 0 could not express.
        in.promotion = c.promotion ? std::optional<Money>(Money::fromInt(150)) : std::nullopt;
        LineRules r = outRules(c.discountMode);
        r.custTypeChk = c.typeChk;
        r.custDiscount = c.custDiscount;
        PriceNewLine(v, des, in, r);
        EXPECT_EQ(v.price.toString(2), c.price) << c.what;
        EXPECT_EQ(v.discount.toString(4), c.discount) << c.what;
        EXPECT_EQ(des, QString::fromUtf8(c.des)) << c.what;
        EXPECT_EQ(v.total.toString(2), c.total) << c.what;
        EXPECT_EQ(v.quoteTotal, Money::fromInt(400)) << c.what;
    }
}

// ---- saving, validation, audit and posting

namespace {

// The window's lines as a save reads them: shown (positive) values.
std::shared_ptr<CachedTableModel> shownLines(const QList<QVariantMap>& rows)
{
    auto m = std::make_shared<CachedTableModel>(QString(), QString(), QStringList());
    // Opening the line statement for the key without a bill gives the model the columns of a shown
    // line and no rows, so the appended rows look like those of the window.
    m->openStatement(OutBillData::LineStatement(EmptyBillKey));
    for (const QVariantMap& r : rows)
        m->appendRow(r);
    return m;
}

// A save of a bill of customer C01 at warehouse 101 with the lines given.
OutBillData::SaveRequest saveOf(const QString& number, const CachedTableModel& lines, bool red,
                                const QVariantMap& header = {})
{
    OutBillData::SaveRequest r;
    // Every header column is present, as null, before the defaults and then the caller's values
    // are laid over it.
    for (const QString& c : OutBillData::HeaderColumns())
        r.header.insert(c, QVariant());
    r.header.insert("MatIOID", number);
    r.header.insert("LocateID", "101");
    r.header.insert("CustomerID", "C01");
    r.header.insert("OutTypeID", "01");
    r.header.insert("FillDate", QDate::currentDate());
    for (auto it = header.begin(); it != header.end(); ++it)
        r.header.insert(it.key(), it.value());
    // The signs are set after the caller's values are in, otherwise a receipt of 50 on a red bill
    // would be stored as +50. The lines get theirs in LinesForSave.
    OutBillData::SignHeader(r.header, red, true);
    r.lines = OutBillData::LinesForSave(lines, "101", red, true, gSettings.OptTaxRate);
    r.isNew = number.isEmpty();
    r.caption = "出货单";
    // The total is summed from the shown lines, so it is positive for a red bill too.
    for (int row = 0; row < lines.rowCount(); ++row)
        r.billTotal += Money::fromString(lines.value(row, "Total").toString());
    r.drawNumber = [] { return TUOutBill().NextBillNo("102"); };
    return r;
}

int rows(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

// Table and column names cannot be bound as parameters, so they are put into the text and callers
// pass literals; only the number is bound. The value comes from the first row found, which is
// enough for bills with a single line.
Money stored(const char* table, const char* column, const QString& number)
{
    return Money::fromString(SQLFirstValue(QStringLiteral("SELECT %1 FROM %2 WHERE MatIOID = ?")
                                               .arg(QString::fromLatin1(column), QString::fromLatin1(table)),
                                           {number}));
}

} // namespace

// The sales bill takes the stock cost only under "加权平均价"; every other
// value, the one in force before the options are read included, takes the
// goods' cost.
TEST_F(OutBillDataDbTest, TheLineCostIsTheStockCostOnlyUnderTheWeightedAverage)
{
    // The stock cost of 18 differs from the goods' cost of 20, so the result shows which one was
    // taken. A setting with blanks around it must still be recognised.
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Model", "红"}, {"Qty", 5}, {"CostPrice", 18}});
    struct Case {
        const char* costType;
        int cost;
    };
    for (const Case& c : {Case{"加权平均价", 18}, Case{" 加权平均价 ", 18}, Case{"档案成本", 20}, Case{"标准价", 20},
                          Case{"", 20}}) {
        SCOPED_TRACE(c.costType);
        gSettings.OptCostType = QString::fromUtf8(c.costType);
        EXPECT_EQ(OutBillData::LineCostPrice("M1", "101", Money::fromInt(20)), Money::fromInt(c.cost));
    }
    // Without a stock row the goods' cost stands in.
    gSettings.OptCostType = QStringLiteral("加权平均价");
    EXPECT_EQ(OutBillData::LineCostPrice("M1", "102", Money::fromInt(20)), Money::fromInt(20));
}

TEST_F(OutBillDataDbTest, SavingWritesOneVersionSignedAndNumberedForItsWarehouse)
{
    gSettings.OptAllowBillAuto = true;
    // A rate of 25 % gives round figures: 30 / 1.25 = 24 net and 6 tax, and a net unit price of 10
    // / 1.25 = 8.
    gSettings.OptTaxRate = Money::fromInt(25);
    gLogin.CurrentLocateId = "101";
    // A line of 3 in size 2 (size 1 typed as 0), its warehouse left blank and
    // its cost amount not yet worked out.
    const auto lines = shownLines({{{"Code", "A1"}, {"MatID", "M1"}, {"Model", "红"}, {"Qty", "3"}, {"Size1", "0"}, {"Size2", "3"},
                                    {"Price", "10"}, {"DisCount", "100"}, {"Total", "30"}, {"QuotePrice", "15"},
                                    {"QuoteTotal", "45"}, {"PackQty", "1"}, {"CostPrice", "8"}, {"LocateID", ""}},
                                   {{"Code", ""}, {"Qty", "9"}}});
    const QString number = OutBillData::Save(saveOf(QString(), *lines, true, {{"ReceiveTotal", "50"}}));
    ASSERT_FALSE(number.isEmpty()) << qPrintable(msgs.last());
    // Drawn for the bill's warehouse: the workstation's stays as it was.
    EXPECT_EQ(gLogin.CurrentLocateId, "101");

    // A red bill: every quantity and amount negative, the blank line left out.
    const QList<QPair<const char*, const char*>> negative{
        {"Qty", "-3"},     {"PackQty", "-1"},    {"Total", "-30"},      {"TotalNotTax", "-24"}, {"Tax", "-6"},
        {"CostTotal", "-24"}, {"QuoteTotal", "-45"}, {"Size2", "-3"},   {"PriceNotTax", "8"},   {"Price", "10"}};
    // Only quantities and amounts change sign; Price and PriceNotTax stay positive. CostTotal was
    // not given and comes from 3 x 8 = 24.
    for (const auto& [column, value] : negative)
        EXPECT_EQ(stored("MatOutList", column, number), Money::fromString(value)) << column;
    EXPECT_EQ(SQLFirstValue("SELECT LocateID FROM MatOutList WHERE MatIOID = ?", {number}), "101");
    // A size at zero is stored empty, as on every other bill.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = ? AND Size1 IS NULL", {number}), 1);
    EXPECT_EQ(stored("MatOut", "ReceiveTotal", number), Money::fromInt(-50));
    // The list is made as long as the number of columns selected, since SQLFirstValues fills it by
    // position.
    QStringList head(4);
    SQLFirstValues("SELECT RedBill, State, COALESCE(IsPos, ''), ValueAdd FROM MatOut WHERE MatIOID = ?", {number}, head);
    EXPECT_EQ(head, (QStringList{"√", "未审核", "", "1"}));
    // The per-size table carries the sign as well, and size 1 at zero gets no row there, as the
    // count of 1 after the second save confirms.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM MatoutListSize WHERE Matioid = ? AND SizeCol = 'Size2' AND SizeQty = -3", {number}), 1);
    // Shown again positive.
    const FirstRow shown = firstRow(OutBillData::LineStatement(number));
    EXPECT_EQ(money(shown.value("Qty")), Money::fromInt(3));
    EXPECT_EQ(money(shown.value("Size2")), Money::fromInt(3));

    // Saved again: still one header and one set of lines; what other windows
    // stored on the bill (a cashier's mark, the signing) stays.
    ExecuteSQL("UPDATE MatOut SET IsPos = '√', SignNM = '王五' WHERE MatIOID = ?", {number});
    // The request names the cashier's mark but not the signing, so the signer's name survives only
    // if the save leaves alone what it was not given.
    OutBillData::SaveRequest again = saveOf(number, *lines, true, {{"ReceiveTotal", "50"}, {"IsPos", "√"}});
    again.isNew = false;
    ASSERT_EQ(OutBillData::Save(again), number);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM MatOut WHERE MatIOID = ?", {number}), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = ?", {number}), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM MatoutListSize WHERE Matioid = ?", {number}), 1);
    EXPECT_EQ(SQLFirstValue("SELECT IsPos FROM MatOut WHERE MatIOID = ?", {number}), "√");
    EXPECT_EQ(SQLFirstValue("SELECT SignNM FROM MatOut WHERE MatIOID = ?", {number}), "王五");
    // Both saves are logged, under the bill's number.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sysEventslog WHERE EventName = '保存' AND Database = ?", {number}), 2);

    // Refusals leave the bill as it was.
    struct Refusal {
        const char* what;
        bool isNew;
        const char* state;
        QString message;
    };
    const Refusal refusals[] = {
        {"typed number taken", true, "未审核", "单号" + number + "已经存在，请重输！"},
        {"posted meanwhile", false, "已入帐", "已入帐的单据不能再保存"},
    };
    for (const Refusal& r : refusals) {
        ExecuteSQL("UPDATE MatOut SET State = ? WHERE MatIOID = ?", {QString::fromUtf8(r.state), number});
        // The request has no lines on purpose: had the save gone ahead in spite of the refusal,
        // the stored line would be gone and the count below would be 0.
        OutBillData::SaveRequest request = saveOf(number, *shownLines({}), false);
        request.isNew = r.isNew;
        EXPECT_TRUE(OutBillData::Save(request).isEmpty()) << r.what;
        EXPECT_EQ(msgs.last(), r.message) << r.what;
        EXPECT_EQ(rows("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = ?", {number}), 1) << r.what;
    }
}

TEST_F(OutBillDataDbTest, TheOpenBalancesAndTheCustomersMissingContact)
{
    gSettings.OptAllowBillAuto = true;
    // The customer owes 1000 from a posted bill.
    bill("P0", {{"State", "已入帐"}});
    line("P0", "M1", {{"Total", 1000}});
    const auto lines = shownLines({{{"Code", "A1"}, {"MatID", "M1"}, {"Qty", "1"}, {"Price", "300"}, {"Total", "300"}}});
    struct Case {
        bool red;
        const char* received;
        int prior, thisBill, all;
    };
    // An ordinary bill of 300 with 100 received leaves 200 open, so the customer owes 1000 + 200 =
    // 1200. A red bill lowers the debt: 1000 - 300 = 700. Its receipt is stored as -100, so 300 +
    // 100 = 400 is open and 600 remains. The prior balance stays 1000 throughout because the bills
    // saved here are not posted.
    const Case cases[] = {{false, "100", 1000, 200, 1200}, {true, "0", 1000, 300, 700}, {true, "100", 1000, 400, 600}};
    for (const Case& c : cases) {
        OutBillData::SaveRequest r = saveOf(QString(), *lines, c.red, {{"ReceiveTotal", c.received}});
        // The apostrophe checks that a name with a quote in it reaches the customer's record
        // unchanged.
        r.linkNm = "张'三";
        r.tel = "123";
        r.address = "南街";
        const QString number = OutBillData::Save(r);
        ASSERT_FALSE(number.isEmpty());
        EXPECT_EQ(stored("MatOut", "PriorNotPayTotal", number), Money::fromInt(c.prior)) << c.red << c.received;
        EXPECT_EQ(stored("MatOut", "ThisNotPayTotal", number), Money::fromInt(c.thisBill)) << c.red << c.received;
        EXPECT_EQ(stored("MatOut", "AllNotPayTotal", number), Money::fromInt(c.all)) << c.red << c.received;
    }
    // The contact went to the customer who had none, once; the next save changed nothing.
    QStringList contact(3);
    SQLFirstValues("SELECT LinkNM, Tel, Address FROM Customer WHERE CustomerID = 'C01'", {}, contact);
    EXPECT_EQ(contact, (QStringList{"张'三", "123", "南街"}));
    // A different contact name is given now; it must not replace the one the customer already has.
    OutBillData::SaveRequest later = saveOf(QString(), *lines, false);
    later.linkNm = "李四";
    ASSERT_FALSE(OutBillData::Save(later).isEmpty());
    EXPECT_EQ(SQLFirstValue("SELECT LinkNM FROM Customer WHERE CustomerID = 'C01'"), "张'三");
}

TEST_F(OutBillDataDbTest, ValidationRefusesInOrderAndFillsTheDefaults)
{
    using OutBillData::CheckField;
    InsertRow("OutType", {{"OutTypeID", "01"}, {"TreeID", "101"}, {"Name", "批发出货"}});
    ExecuteSQL("UPDATE SoftUserMsg SET IsSaleNotSave = 1, IsDetailSize = 1 WHERE SoftUserID = '000'");
    // The stock holds 5 pieces but only 2 in size 2. A line of 3 in size 2 is therefore short by
    // size although its quantity is covered, which tells the two kinds of check apart.
    ExecuteSQL("INSERT INTO Stock (MatID, LocateID, Qty, Size2) VALUES ('M1', '101', 5, 2)");
    const OutBillData::CheckLine goods{"A1", "M1", "红", "", Money::fromInt(3),
                                       {Money(), Money::fromInt(3), Money(), Money(), Money()}};
    // The bill passes every check except the one of the stock, which comes last. A case that
    // spoils one field must therefore stop at that field's message, and the case that changes
    // nothing reaches the shortage.
    auto valid = [&] {
        OutBillData::BillCheck b;
        b.caption = "出货单";
        b.number = "X1";
        b.locateId = "101";
        b.customerId = "C01";
        b.outTypeId = "01";
        b.tranTypeId = "000";
        b.lines = {goods};
        return b;
    };
    struct Case {
        const char* what;
        std::function<void(OutBillData::BillCheck&)> change;
        QString message;
        CheckField focus;
    };
    const QList<Case> cases{
        {"warehouse 1", [](auto& b) { b.locateId = "1"; }, "仓库不能为空或为1！", CheckField::Locate},
        {"unknown warehouse", [](auto& b) { b.locateId = "909"; }, "仓库编号不存在,请重输！", CheckField::Locate},
        {"unknown customer", [](auto& b) { b.customerId = "C99"; }, "客户编号不存在,请重输！", CheckField::Customer},
        {"blank out type", [](auto& b) { b.outTypeId = " "; }, "出货类型不能为空！", CheckField::OutType},
        {"unknown transport", [](auto& b) { b.tranTypeId = "T9"; }, "运输方式不存在,请重输！", CheckField::TranType},
        {"no goods", [](auto& b) { b.lines.first().code.clear(); }, "出货单内容为空，不能保存!", CheckField::Lines},
        // Blank customer: "000", but the remaining checks still run.
        {"blank customer, no lines", [](auto& b) { b.customerId.clear(); b.lines.clear(); },
         "出货单内容为空，不能保存!", CheckField::Lines},
        {"size 2 short", [](auto&) {}, "第1行货号：A1、颜色：红货品库存不足,不允许保存!", CheckField::Lines},
    };
    for (const Case& c : cases) {
        // A new bill is built each time because ValidateBill writes defaults into the one it is
        // given.
        OutBillData::BillCheck b = valid();
        c.change(b);
        CheckField focus = CheckField::None;
        EXPECT_FALSE(OutBillData::ValidateBill(b, &focus)) << c.what;
        EXPECT_EQ(msgs.last(), c.message) << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
    }
    // Covered by a stock row, or not tested: a red bill, a scanned bill, "YF".
    ExecuteSQL("UPDATE Stock SET Size2 = 3");
    OutBillData::BillCheck b = valid();
    b.customerId.clear();
    b.tranTypeId.clear();
    EXPECT_TRUE(OutBillData::ValidateBill(b));
    EXPECT_EQ(b.customerId, "000");
    EXPECT_EQ(b.tranTypeId, "000");
    // The stock is made short again, so a bill that passes below does so because it is exempt and
    // not because the goods are there.
    ExecuteSQL("UPDATE Stock SET Size2 = 2");
    for (auto change : std::initializer_list<std::function<void(OutBillData::BillCheck&)>>{
             [](auto& b) { b.red = true; }, [](auto& b) { b.barcode = true; },
             [](auto& b) { b.lines.first().code = "yf"; }}) {
        OutBillData::BillCheck c = valid();
        change(c);
        EXPECT_TRUE(OutBillData::ValidateBill(c));
    }
    // Without sizes the quantity is tested.
    ExecuteSQL("UPDATE SoftUserMsg SET IsDetailSize = 0");
    // Size 2 is still short, but with sizes switched off only the quantity counts: 3 of 5 passes
    // and 6 of 5 does not.
    b = valid();
    EXPECT_TRUE(OutBillData::ValidateBill(b));
    b.lines.first().qty = Money::fromInt(6);
    EXPECT_FALSE(OutBillData::ValidateBill(b));
}

TEST_F(OutBillDataDbTest, AnOrderBalanceBelowTheLineAsksBeforeSaving)
{
    gSettings.OptShowSOHint = true;
    InsertRow("OutType", {{"OutTypeID", "01"}, {"TreeID", "101"}, {"Name", "批发出货"}});
    // Size 1 has a balance of 3 - 3 = 0 and size 2 one of 5. The line below takes 2 of each, so
    // only size 1 raises the question. SO2 in the bill's source list has no order line here and
    // must do no harm.
    orderLine("SO1", "M1", {{"LocateID", "101"}, {"Size1", 3}, {"DgSize1", 3}, {"Size2", 5}});
    OutBillData::BillCheck b;
    b.caption = "出货单";
    b.number = "X1";
    b.locateId = "101";
    b.customerId = "C01";
    b.outTypeId = "01";
    b.sourId = "SO1;SO2;";
    b.lines = {{"A1", "M1", "红", "101", Money::fromInt(4), {Money::fromInt(2), Money::fromInt(2), {}, {}, {}}}};
    msgs.answers = {IDCANCEL};
    EXPECT_FALSE(OutBillData::ValidateBill(b));
    EXPECT_EQ(msgs.last(), "第1行货品,第1个码,出货数超过订单余数(0),是否保存!");
    // The messages are cleared so that the count below covers the second run alone.
    msgs.clear();
    msgs.answers = {IDOK};
    EXPECT_TRUE(OutBillData::ValidateBill(b));
    EXPECT_EQ(msgs.count(), 1); // size 2 is within its balance
}

TEST_F(OutBillDataDbTest, AuditOnceAndTheSwitchesOfPackingAndLayout)
{
    bill("A1");
    EXPECT_TRUE(OutBillData::Audit("A1", "李四"));
    QStringList row(2);
    SQLFirstValues("SELECT State, Manager FROM MatOut WHERE MatIOID = 'A1'", {}, row);
    EXPECT_EQ(row, (QStringList{"已审核", "李四"}));
    // The two failures are told apart: A1 exists but is already audited, while NEW was never
    // stored.
    for (const char* number : {"A1", "NEW"}) {
        EXPECT_FALSE(OutBillData::Audit(number, "李四")) << number;
        EXPECT_EQ(msgs.last(), QString::fromLatin1(number) == "A1" ? OutBillData::AuditedTwice
                                                                   : OutBillData::NotSavedYet);
    }

    struct Case {
        int confirm, before;
        bool needed;
    };
    // Packing waits for the audit only when both switches are on; either one alone is not enough.
    for (const Case& c : {Case{1, 1, true}, Case{1, 0, false}, Case{0, 1, false}}) {
        ExecuteSQL("UPDATE SoftUserMsg SET ISOutConfirm = ?, IsOutBoxBef = ? WHERE SoftUserID = '000'",
                   {c.confirm, c.before});
        EXPECT_EQ(OutBillData::PackingNeedsAudit(), c.needed) << c.confirm << c.before;
    }

    // An older layout gains the rows it lacks, once.
    ExecuteSQL("DELETE FROM FormStyle WHERE FrmID = 'OutList' AND FieldNM IN ('RetailPrice', 'RetailTotal', 'ColorID')");
    // The second call must find the rows added by the first and add none, so the count stays at 3.
    // The new columns start hidden, which leaves the look of an existing layout as it was.
    OutBillData::AddMissingLayoutRows();
    OutBillData::AddMissingLayoutRows();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FormStyle WHERE FrmID = 'OutList' AND FieldNM IN "
                   "('RetailPrice', 'RetailTotal', 'ColorID') AND Visible = 0"),
              3);
    EXPECT_EQ(SQLFirstValue("SELECT ShowOrder FROM FormStyle WHERE FrmID = 'OutList' AND FieldNM = 'ColorID'"), "15");
}
