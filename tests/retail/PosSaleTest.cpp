// The cashier's sale in memory: deposit texts, the member price, the line
// arithmetic of grid edits, totals, points and the quantity field's rule.

#include "PosSale.h"

#include <gtest/gtest.h>

namespace {

Money posM(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

PosGoods posGoods(const char* quote, const char* retail)
{
    PosGoods g;
    g.MatID = QStringLiteral("000001");
    g.Code = QStringLiteral("A100");
    g.Name = QStringLiteral("衬衫");
    g.Unit = QStringLiteral("件");
    g.QuotePrice = posM(quote);
    g.RetailPrice = posM(retail);
    return g;
}

} // namespace

TEST(PosSaleTest, DepositTexts)
{
    struct Case {
        const char* text;
        bool added;
        const char* qty;
        const char* total;
    };
    const Case cases[] = {
        {"DJ/50", true, "1", "50"},   {"dj/50", true, "1", "50"},     {"-DJ/50", true, "-1", "-50"},
        {"DJ/ 12.5", true, "1", "12.5"}, {"DJ50", false, "", ""},     {"DJ/", false, "", ""},
        {"DJ/abc", false, "", ""},    {"-DJ50", false, "", ""},       {"A100/5", false, "", ""},
    };
    for (const Case& c : cases) {
        PosSale sale;
        EXPECT_EQ(sale.AddDeposit(QString::fromUtf8(c.text), QStringLiteral("000009")), c.added) << c.text;
        if (!c.added) {
            EXPECT_TRUE(sale.Lines.isEmpty()) << c.text;
            continue;
        }
        ASSERT_EQ(sale.Lines.size(), 1);
        const PosLine& l = sale.Lines[0];
        EXPECT_EQ(l.Code, "Dj");
        EXPECT_EQ(l.Name, "订金");
        EXPECT_EQ(l.Unit, "元");
        EXPECT_EQ(l.Size, "无");
        EXPECT_EQ(l.SizeField, "Size1");
        EXPECT_EQ(l.MatID, "000009");
        EXPECT_EQ(l.DisCount, Money::fromInt(100));
        EXPECT_EQ(l.Qty, posM(c.qty)) << c.text;
        EXPECT_EQ(l.sizeQty(1), posM(c.qty)) << c.text;
        EXPECT_EQ(l.Total, posM(c.total)) << c.text;
        EXPECT_EQ(l.Price, l.QuotePrice);
    }
    EXPECT_TRUE(PosSale::IsDepositText(" -dj/1"));
    EXPECT_FALSE(PosSale::IsDepositText("D-J/1"));
}

TEST(PosSaleTest, GoodsLinePricesAndMemberDiscount)
{
    struct Case {
        const char* quote;
        const char* retail;
        const char* member;
        bool custDiscount;
        const char* qty;
        const char* price;
        const char* discount;
        const char* total;
    };
    const Case cases[] = {
        {"200", "180", "85", true, "1", "170", "85", "170"},      // member price from the tag price
        {"200", "180", "85", false, "1", "180", "90", "180"},     // option off: retail price
        {"200", "180", "", true, "2", "180", "90", "360"},        // no member
        {"200", "180", "0", true, "1", "180", "90", "180"},       // member discount 0
        {"0", "50", "85", true, "1", "50", "100", "50"},          // no tag price: discount 100
        {"300", "99.999", "", true, "-2", "100", "33.33", "-200"}, // retail price to cents; a return
    };
    for (const Case& c : cases) {
        PosSale sale;
        sale.VipDiscount = QString::fromLatin1(c.member);
        const int row = sale.AddGoods(posGoods(c.quote, c.retail), posM(c.qty), QStringLiteral("Size3"),
                                      QStringLiteral("xl"), posM("7"), c.custDiscount);
        ASSERT_EQ(row, 0);
        const PosLine& l = sale.Lines[0];
        EXPECT_EQ(l.Price, posM(c.price)) << c.quote << " " << c.member;
        EXPECT_EQ(l.DisCount, posM(c.discount)) << c.quote << " " << c.member;
        EXPECT_EQ(l.Total, posM(c.total)) << c.quote << " " << c.member;
        EXPECT_EQ(l.Size, "XL");
        EXPECT_EQ(l.sizeQty(3), posM(c.qty));
        EXPECT_EQ(l.sizeQty(1), Money());
        EXPECT_EQ(l.LocateQty, posM("7"));
    }
}

TEST(PosSaleTest, GridEditsTotalsAndUnmarkedSums)
{
    PosSale sale;
    sale.AddGoods(posGoods("100", "80"), posM("1"), QString(), QString(), Money(), false);
    sale.AddGoods(posGoods("50", "50"), posM("2"), QString(), QString(), Money(), false);
    sale.AddDeposit(QStringLiteral("DJ/20.5"), QString());
    EXPECT_EQ(sale.Lines[0].SizeField, "Size1");

    sale.SetQty(0, posM("3"));
    EXPECT_EQ(sale.Lines[0].Total, posM("240"));
    sale.SetPrice(0, posM("75"));
    EXPECT_EQ(sale.Lines[0].DisCount, posM("75"));
    EXPECT_EQ(sale.Lines[0].Total, posM("225"));
    sale.SetPrice(5, posM("1")); // no such row: nothing
    sale.Lines[1].Des = QStringLiteral("促销价");

    const PosTotals t = sale.Totals();
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.qty, posM("6"));
    EXPECT_EQ(t.total, posM("345.5"));
    EXPECT_EQ(sale.UnmarkedLinesTotal(false), "245.50");
    EXPECT_EQ(sale.UnmarkedLinesTotal(true), "246");
    EXPECT_EQ(sale.UnmarkedLinesQty(false), "4.00");

    sale.RemoveLine(2);
    EXPECT_EQ(sale.Totals().count, 2);
    sale.CustomerID = QStringLiteral("V1");
    sale.PromoKind = QStringLiteral("整单打折");
    sale.IsNewBill = false;
    sale.DiscountFactor = posM("90");
    sale.NewBill();
    EXPECT_TRUE(sale.Lines.isEmpty());
    EXPECT_TRUE(sale.CustomerID.isEmpty());
    EXPECT_TRUE(sale.PromoKind.isEmpty());
    EXPECT_TRUE(sale.IsNewBill);
    EXPECT_EQ(sale.DiscountFactor, posM("90"));
    EXPECT_EQ(sale.UnmarkedLinesTotal(false), "0.00");
    EXPECT_EQ(sale.UnmarkedLinesTotal(true), "0");
}

TEST(PosSaleTest, BillPointsAndAmountTexts)
{
    EXPECT_EQ(PosSale::BillPoints(posM("250"), posM("100"), true), posM("2"));
    EXPECT_EQ(PosSale::BillPoints(posM("250"), posM("100"), false), posM("2.5"));
    EXPECT_EQ(PosSale::BillPoints(posM("-250"), posM("100"), true), posM("-2"));
    // A unit of 0 earns nothing instead of failing.
    EXPECT_EQ(PosSale::BillPoints(posM("250"), Money(), false), Money());
    EXPECT_EQ(PosSale::AmountText(posM("12.5"), true), "13");
    EXPECT_EQ(PosSale::AmountText(posM("12.5"), false), "12.50");
}

TEST(PosSaleTest, QuantityFieldRule)
{
    struct Case {
        const char* text;
        bool ok;
        const char* qty;
    };
    const Case cases[] = {{"1", true, "1"},    {" -2 ", true, "-2"}, {"1.5", true, "1.5"}, {"12345", false, ""},
                          {"ab", false, ""},   {"", false, ""},      {"1e2", false, ""}};
    for (const Case& c : cases) {
        const std::optional<Money> q = PosSale::ParseQty(QString::fromLatin1(c.text));
        EXPECT_EQ(q.has_value(), c.ok) << c.text;
        if (q && c.ok)
            EXPECT_EQ(*q, posM(c.qty)) << c.text;
    }
}
