// The cashier's sale in memory: deposit texts, the member price, the line
// arithmetic of grid edits, totals, points and the quantity field's rule.

#include "PosSale.h"

#include <gtest/gtest.h>

namespace {

Money posM(const char* text)
{
    return Money::fromString(QString::fromLatin1(text));
}

// Code, name and unit are the same for all goods here; the tag price (quote) and the retail price
// are what the tests vary.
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
    // A leading minus goes into the quantity: -DJ/50 is -1 piece with a total of -50. The slash
    // and a readable amount after it are both required, while letter case and a blank before the
    // amount don't matter.
    const Case cases[] = {
        {"DJ/50", true, "1", "50"},   {"dj/50", true, "1", "50"},     {"-DJ/50", true, "-1", "-50"},
        {"DJ/ 12.5", true, "1", "12.5"}, {"DJ50", false, "", ""},     {"DJ/", false, "", ""},
        {"DJ/abc", false, "", ""},    {"-DJ50", false, "", ""},       {"A100/5", false, "", ""},
    };
    for (const Case& c : cases) {
        PosSale sale;
        EXPECT_EQ(sale.AddDeposit(QString::fromUtf8(c.text), QStringLiteral("000009")), c.added) << c.text;
        // A refused text must leave the sale without a line, not with a half-filled one.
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
        // SizeField is Size1, so the quantity has to show up in that size column as well.
        EXPECT_EQ(l.sizeQty(1), posM(c.qty)) << c.text;
        EXPECT_EQ(l.Total, posM(c.total)) << c.text;
        EXPECT_EQ(l.Price, l.QuotePrice);
    }
    // A blank and a minus may stand before the letters, but a minus between them makes it another
    // text.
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
    // The discount is the price as a percentage of the tag price: 180 of 200 is 90. In the last
    // row 99.999 becomes 100 first, then 100 of 300 gives 33.33, and -2 pieces total -200.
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
        // The quantity has to land in the named size column, Size3, and leave Size1 at zero; the
        // size text is put in upper case.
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
    // Goods added without a size field fall back to Size1, so their quantity still has a column.
    EXPECT_EQ(sale.Lines[0].SizeField, "Size1");

    sale.SetQty(0, posM("3"));
    EXPECT_EQ(sale.Lines[0].Total, posM("240"));
    // A typed price reworks both discount and total: 75 of the tag price 100 is 75 %, and 3 pieces
    // make 225.
    sale.SetPrice(0, posM("75"));
    EXPECT_EQ(sale.Lines[0].DisCount, posM("75"));
    EXPECT_EQ(sale.Lines[0].Total, posM("225"));
    sale.SetPrice(5, posM("1")); // no such row: nothing
    // The mark takes this line out of the unmarked sums but not out of Totals().
    sale.Lines[1].Des = QStringLiteral("促销价");

    // Quantities 3 + 2 + 1 = 6 and totals 225 + 100 + 20.5 = 345.5; the deposit counts as a piece.
    const PosTotals t = sale.Totals();
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.qty, posM("6"));
    EXPECT_EQ(t.total, posM("345.5"));
    // Without the marked line's 100 there remain 225 + 20.5 = 245.50. The flag rounds to whole
    // units, with the half going up to 246.
    EXPECT_EQ(sale.UnmarkedLinesTotal(false), "245.50");
    EXPECT_EQ(sale.UnmarkedLinesTotal(true), "246");
    EXPECT_EQ(sale.UnmarkedLinesQty(false), "4.00");

    sale.RemoveLine(2);
    EXPECT_EQ(sale.Totals().count, 2);
    sale.CustomerID = QStringLiteral("V1");
    sale.PromoKind = QStringLiteral("整单打折");
    sale.IsNewBill = false;
    sale.DiscountFactor = posM("90");
    // NewBill clears the lines, customer and promotion and sets IsNewBill again, but the discount
    // factor of 90 outlives it. Code that needs a neutral factor can't rely on NewBill for it.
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
    // Whole points are cut towards zero, so a return of 250 takes back the same 2 points that the
    // sale gave; rounding down would take 3.
    EXPECT_EQ(PosSale::BillPoints(posM("-250"), posM("100"), true), posM("-2"));
    // A unit of 0 earns nothing instead of failing.
    EXPECT_EQ(PosSale::BillPoints(posM("250"), Money(), false), Money());
    // A half rounds up to 13; rounding to the even number would give 12.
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
    // Blanks around the number are dropped and a minus or a fraction is fine. 12345 and 1e2 are
    // refused although a general number parser would read them.
    const Case cases[] = {{"1", true, "1"},    {" -2 ", true, "-2"}, {"1.5", true, "1.5"}, {"12345", false, ""},
                          {"ab", false, ""},   {"", false, ""},      {"1e2", false, ""}};
    for (const Case& c : cases) {
        const std::optional<Money> q = PosSale::ParseQty(QString::fromLatin1(c.text));
        EXPECT_EQ(q.has_value(), c.ok) << c.text;
        // The check on c.ok keeps a text accepted by mistake from being compared with an empty
        // expectation; the line above has reported it already.
        if (q && c.ok)
            EXPECT_EQ(*q, posM(c.qty)) << c.text;
    }
}

namespace {

// A sale of one-piece lines at the given tag prices, each at its tag price.
PosSale tagSale(std::initializer_list<const char*> quotes)
{
    PosSale sale;
    // Tag and retail price are equal and the member option is off, so each line starts at a
    // discount of 100.
    for (const char* q : quotes)
        sale.AddGoods(posGoods(q, q), posM("1"), QString(), QString(), Money(), false);
    return sale;
}

// Lists the totals in line order, so one comparison shows a change in any line, which is how the
// tests prove that a refusal touched nothing.
QList<Money> totals(const PosSale& sale)
{
    QList<Money> t;
    for (const PosLine& l : sale.Lines)
        t << l.Total;
    return t;
}

} // namespace

TEST(PosSaleTest, DiscountLimits)
{
    using O = PosSale::Outcome;
    // Rates under 80 are refused to this operator unless the command lets a member's own lower
    // discount stand.
    const Money limit = posM("80");
    struct Case {
        const char* command;
        const char* member;
        const char* before; // "打折" rate applied first ("" none)
        const char* rate;
        O outcome;
        const char* price; // of the first line (tag price 200) afterwards
    };
    // A member at 70 lets 打折 go to 75, below the limit, but not 折上折. 打折 starts again from the tag
    // price: the member's line stood at 140 and 75 % of 200 makes it 150. 折上折 keeps the price and
    // lowers the total.
    const Case cases[] = {
        {"打折", "", "", "75", O::Limit, "200"},
        {"打折", "100", "", "75", O::Limit, "200"},
        {"打折", "70", "", "75", O::Applied, "150"},
        {"打折", "", "", "abc", O::NotNumber, "200"},
        {"打折", "", "", " ", O::Empty, "200"},
        {"折上折", "70", "", "75", O::Limit, "140"},     // the rate itself below the limit
        {"折上折", "100", "90", "88", O::Applied, "180"}, // 79.2 % of the tag price: the rate counts
        {"折上折", "70", "70", "95", O::Applied, "140"},  // a member at 70, then 95: 66.5 %
        {"折上折", "100", "", "85", O::Applied, "200"},   // price stays, total at 85 %
        {"单项", "", "", "79", O::Limit, "200"},
        {"单项", "", "", "85", O::Applied, "170"},
    };
    for (const Case& c : cases) {
        PosSale sale;
        sale.VipDiscount = QString::fromLatin1(c.member);
        sale.AddGoods(posGoods("200", "200"), posM("2"), QString(), QString(), Money(), true);
        sale.AddGoods(posGoods("100", "100"), posM("1"), QString(), QString(), Money(), true);
        // The earlier discount must succeed by itself, or the case would test the second one on
        // the wrong prices. In the 70-then-95 case it passes only because the member has 70.
        if (*c.before)
            ASSERT_EQ(sale.WholeDiscount(QString::fromLatin1(c.before), limit, false, false), O::Applied);
        // Taken after the earlier discount, so a refusal is measured against the state just before
        // the tested command.
        const QList<PosLine> before = sale.Lines;
        const QString rate = QString::fromLatin1(c.rate);
        const QString command = QString::fromUtf8(c.command);
        O got;
        if (command == QStringLiteral("打折"))
            got = sale.WholeDiscount(rate, limit, false, false);
        else if (command == QStringLiteral("折上折"))
            got = sale.DiscountOnDiscount(rate, limit, false, false);
        else
            got = sale.LineDiscount(0, rate, limit, false);
        const QString label = command + QLatin1Char(' ') + rate;
        EXPECT_EQ(got, c.outcome) << label.toStdString();
        EXPECT_EQ(sale.Lines[0].Price, posM(c.price)) << label.toStdString();
        if (got != O::Applied) {
            // The saved lines are put into a scratch sale so that totals() can read them too.
            EXPECT_EQ(totals(sale), [&] { PosSale s; s.Lines = before; return totals(s); }()) << label.toStdString();
            continue;
        }
        const Money r = posM(c.rate);
        // The line and the sale both keep the typed rate, not the combined one: after 90 and then
        // 88 they hold 88, although the line now costs 79.2 % of its tag price.
        EXPECT_EQ(sale.Lines[0].DisCount, r);
        EXPECT_EQ(sale.DiscountFactor, r);
        // 75 % of the tag prices: 2 x 200 makes 300 and 100 makes 75.
        if (command == QStringLiteral("打折"))
            EXPECT_EQ(totals(sale), (QList<Money>{posM("300"), posM("75")}));
        else if (command == QStringLiteral("折上折"))
            // On top of the price the line had: 2 pieces, then the 100 line.
            EXPECT_EQ(totals(sale), (QList<Money>{posM(c.price) * Money::fromInt(2) * r / Money::fromInt(100),
                                                  before[1].Price * r / Money::fromInt(100)}));
        else
            EXPECT_EQ(totals(sale), (QList<Money>{posM("340"), posM("100")})); // the current line only
    }
    // The limit appears without decimals, 80 and not 80.00.
    EXPECT_EQ(PosSale::LimitMessage(limit), "折扣不能小于操作员可用折扣80");
}

// Every discount path of the till against a cashier's limit of 95, with no
// member, a member whose discount was never set (0) and a member of 90. Only
// the whole-bill discount lets a member's own discount stand; an unset one
// widens nothing.
TEST(PosSaleTest, EveryDiscountPathKeepsTheCashiersLimit)
{
    using O = PosSale::Outcome;
    const Money limit = posM("95");
    enum Path { Whole, OnTop, Line, BillTotal, LineTotal, PlanTyped, PlanOwn };
    // Holds one command with an input on either side of the limit. The higher input is expected to
    // be applied for all three members, so just the lower one needs an outcome for each member.
    struct Case {
        Path path;
        const char* name;
        const char* below; // 92 % of the tag prices: under the limit
        const char* above; // 96 %
        O belowOutcome[3]; // no member, member 0, member 90
    };
    // Two lines at tag prices 100 and 150: 250 in all.
    const Case cases[] = {
        {Whole, "打折", "92", "96", {O::Limit, O::Limit, O::Applied}},
        {OnTop, "折上折", "92", "96", {O::Limit, O::Limit, O::Limit}},
        {Line, "F10", "92", "96", {O::Limit, O::Limit, O::Limit}},
        {BillTotal, "F9", "230", "240", {O::Limit, O::Limit, O::Limit}},
        {LineTotal, "F11", "92", "96", {O::Limit, O::Limit, O::Limit}},
        {PlanTyped, "plan, typed rate", "92", "96", {O::Limit, O::Limit, O::Limit}},
        {PlanOwn, "plan, its own rate", "92", "96", {O::Applied, O::Applied, O::Applied}},
    };
    const char* members[] = {"", "0", "90"};
    for (const Case& c : cases)
        for (int m = 0; m < 3; ++m)
            for (const char* text : {c.below, c.above}) {
                // A fresh sale for each combination, as an applied discount would change the start
                // of the next one. The member discount is set after the lines are added, so it
                // can't affect their prices, just the limit check.
                PosSale sale = tagSale({"100", "150"});
                sale.VipDiscount = QString::fromLatin1(members[m]);
                const QList<Money> before = totals(sale);
                const QString t = QString::fromLatin1(text);
                // No row of the table expects Empty, so a path without a branch in the switch
                // would fail the test.
                O got = O::Empty;
                switch (c.path) {
                case Whole: got = sale.WholeDiscount(t, limit, false, false); break;
                case OnTop: got = sale.DiscountOnDiscount(t, limit, false, false); break;
                case Line: got = sale.LineDiscount(0, t, limit, false); break;
                // The input is the amount for the whole bill: 230 of 250 is 92 %, 240 of 250 is 96
                // %.
                case BillTotal: got = sale.WholeFixedTotal(t, limit, false); break;
                case LineTotal: got = sale.LineFixedTotal(0, t, limit); break;
                // The plan's own rate is 50, so both inputs differ from it and count as typed,
                // which brings them under the limit.
                case PlanTyped: got = sale.PlanDiscount(PosSale::kWholeDiscount, 0, t, posM("50"), limit, false, false); break;
                // The typed text equals the plan's own rate, so 92 goes through even for a limit
                // of 95.
                case PlanOwn: got = sale.PlanDiscount(PosSale::kWholeDiscount, 0, t, posM(text), limit, false, false); break;
                }
                const std::string label = std::string(c.name) + " " + text + ", member \"" + members[m] + "\"";
                // Compares pointers, not characters. That works because text is copied from
                // c.below or c.above, and the two literals differ in each row.
                const O expected = text == c.below ? c.belowOutcome[m] : O::Applied;
                EXPECT_EQ(got, expected) << label;
                if (got != O::Applied)
                    EXPECT_EQ(totals(sale), before) << label;
            }
    // A member card made with the default discount opens the panels empty:
    // its 0 is no discount, and a 0 typed there is refused.
    PosSale sale = tagSale({"100"});
    sale.VipDiscount = QStringLiteral("0");
    EXPECT_EQ(sale.MemberDiscountText(), "");
    // Even with the limit at 100 a typed 0 counts as a rate far below it, not as an empty field,
    // which would give Empty.
    EXPECT_EQ(sale.DiscountOnDiscount(QStringLiteral("0"), Money::fromInt(100), false, false), O::Limit);
    EXPECT_EQ(totals(sale), QList<Money>{posM("100")});
    sale.VipDiscount = QStringLiteral("90");
    EXPECT_EQ(sale.MemberDiscountText(), "90");
}

TEST(PosSaleTest, DiscountsSkipSpecialPricesAndRound)
{
    PosSale sale = tagSale({"99", "50"});
    sale.Lines[1].Des = PosSale::kSpecialPrice;
    // With both flags on, 85 % of 99 is 84.15: the price keeps the cents while the total becomes
    // 84. The line marked as a special price stays at 50.
    EXPECT_EQ(sale.WholeDiscount(QStringLiteral("85"), posM("80"), true, true), PosSale::Outcome::Applied);
    EXPECT_EQ(totals(sale), (QList<Money>{posM("84"), posM("50")}));
    EXPECT_EQ(sale.Lines[0].Price, posM("84.15"));
    // A line without tag price keeps its price; its total takes the rate.
    PosSale plain;
    plain.AddGoods(posGoods("0", "60"), posM("2"), QString(), QString(), Money(), false);
    // Without a tag price no new price can be derived, so 60 stays and the rate goes to the total
    // alone: 2 x 60 x 90 % = 108.
    EXPECT_EQ(plain.LineDiscount(0, QStringLiteral("90"), posM("80"), false), PosSale::Outcome::Applied);
    EXPECT_EQ(plain.Lines[0].Price, posM("60"));
    EXPECT_EQ(plain.Lines[0].Total, posM("108"));
}

TEST(PosSaleTest, FixedTotals)
{
    using O = PosSale::Outcome;
    PosSale sale = tagSale({"40", "40", "40"});
    // 90 of 120 is 75 %, below the limit of 80, so no line may change.
    EXPECT_EQ(sale.WholeFixedTotal(QStringLiteral("90"), posM("80"), false), O::Limit);
    EXPECT_EQ(totals(sale), (QList<Money>{posM("40"), posM("40"), posM("40")}));
    EXPECT_EQ(sale.WholeFixedTotal(QStringLiteral("x"), posM("80"), false), O::NotNumber);
    // 100 of 120 passes at 83.3333 %. Each 40 becomes 33.33, which adds up to 99.99, so the last
    // line takes the missing cent and the bill comes to exactly 100. All three lines carry the
    // bill's rate, the last one too, although 33.34 of 40 would be 83.35.
    ASSERT_EQ(sale.WholeFixedTotal(QStringLiteral("100"), posM("80"), false), O::Applied);
    EXPECT_EQ(totals(sale), (QList<Money>{posM("33.33"), posM("33.33"), posM("33.34")}));
    EXPECT_EQ(sale.Lines[2].Price, posM("33.34"));
    for (const PosLine& l : sale.Lines)
        EXPECT_EQ(l.DisCount, posM("83.3333"));

    // A quantity of 0 keeps its price.
    PosSale zero = tagSale({"50"});
    // Such a line has no piece to spread an amount over; working its price out as total by
    // quantity would divide by zero. The other line takes the full 45.
    zero.Lines[0].Qty = Money();
    zero.Lines[0].Total = Money();
    zero.AddGoods(posGoods("50", "50"), posM("1"), QString(), QString(), Money(), false);
    ASSERT_EQ(zero.WholeFixedTotal(QStringLiteral("45"), posM("0"), false), O::Applied);
    EXPECT_EQ(zero.Lines[0].Price, posM("50"));
    EXPECT_EQ(zero.Lines[1].Total, posM("45"));

    // The line fixed total.
    PosSale line = tagSale({"120", "80"});
    // Measured against the line's own tag price: 90 of 120 is 75 % and refused, 100 of 120 is
    // 83.3333 % and passes. The second line stays at 80.
    EXPECT_EQ(line.LineFixedTotal(0, QStringLiteral("90"), posM("80")), O::Limit);
    ASSERT_EQ(line.LineFixedTotal(0, QStringLiteral("100"), posM("80")), O::Applied);
    EXPECT_EQ(totals(line), (QList<Money>{posM("100"), posM("80")}));
    EXPECT_EQ(line.Lines[0].Price, posM("100"));
    EXPECT_EQ(line.Lines[0].DisCount, posM("83.3333"));
    PosSale noTag;
    noTag.AddGoods(posGoods("0", "60"), posM("1"), QString(), QString(), Money(), false);
    // With a tag price of 0 there is no rate to hold against the limit. The amount is refused as
    // NotNumber although 50 is a number, and the line keeps its total.
    EXPECT_EQ(noTag.LineFixedTotal(0, QStringLiteral("50"), posM("80")), O::NotNumber);
    EXPECT_EQ(noTag.Lines[0].Total, posM("60"));
}

TEST(PosSaleTest, PlanDiscountsAndPromotionLines)
{
    using O = PosSale::Outcome;
    // The plan's own rate is not bounded; a typed one is.
    PosSale sale = tagSale({"100", "100"});
    // 70 differs from the plan's 90, so it counts as typed and meets the limit of 80.
    EXPECT_EQ(sale.PlanDiscount(PosSale::kWholeDiscount, 0, QStringLiteral("70"), posM("90"), posM("80"), false, false),
              O::Limit);
    EXPECT_EQ(totals(sale), (QList<Money>{posM("100"), posM("100")}));
    EXPECT_EQ(sale.PlanDiscount(PosSale::kWholeDiscount, 0, QStringLiteral("7o"), posM("90"), posM("80"), false, false),
              O::NotNumber);
    ASSERT_EQ(sale.PlanDiscount(PosSale::kWholeDiscount, 0, QStringLiteral("90"), posM("90"), posM("80"), false, false),
              O::Applied);
    EXPECT_EQ(totals(sale), (QList<Money>{posM("90"), posM("90")}));
    ASSERT_EQ(sale.PlanDiscount(PosSale::kLineDiscount, 1, QStringLiteral("50"), posM("50"), posM("80"), false, false),
              O::Applied);
    EXPECT_EQ(totals(sale), (QList<Money>{posM("90"), posM("50")}));

    // Value gift of 100 without extra money.
    PosSale gift;
    gift.PromoKind = PosSale::kValueGift;
    gift.PromoNote = QStringLiteral("买250元,赠送价值商品100元");
    // The gift value is held as text and counts down as lines use it up.
    gift.PromoAmount = QStringLiteral("100");
    gift.PromoAddMoney = QStringLiteral("0");
    // The 60 is covered in full and leaves 40, the 70 uses those 40 and costs 30, and the last
    // line pays its full 30.
    for (const char* p : {"60", "70", "30"}) {
        const int row = gift.AddGoods(posGoods(p, p), posM("1"), QString(), QString(), Money(), false);
        // Runs after AddGoods and needs the row it returned, since it lowers a line that already
        // has its price and total.
        gift.PromotionAdjustLine(row);
    }
    EXPECT_EQ(totals(gift), (QList<Money>{Money(), posM("30"), posM("30")}));
    EXPECT_EQ(gift.Lines[0].Des, gift.PromoNote);
    EXPECT_EQ(gift.Lines[0].DisCount, Money());
    EXPECT_TRUE(gift.Lines[2].Des.isEmpty()); // the value ran out
    EXPECT_EQ(gift.PromoAmount, "0");

    // Gift lines with extra money 0; a quantity of 0 keeps its price.
    PosSale goods;
    goods.PromoKind = PosSale::kGiftGoods;
    goods.PromoNote = PosSale::kGiftGoods;
    goods.PromoAddMoney = QStringLiteral("0");
    // Two pieces with no extra money become free in price and total. With 0 pieces there is
    // nothing to divide the total by, so the price stays at 80, but the line still gets the
    // promotion's note.
    for (const char* q : {"2", "0"}) {
        const int row = goods.AddGoods(posGoods("80", "80"), posM(q), QString(), QString(), Money(), false);
        goods.PromotionAdjustLine(row);
    }
    EXPECT_EQ(goods.Lines[0].Total.toString(2), "0.00");
    EXPECT_EQ(goods.Lines[0].Price.toString(2), "0.00");
    EXPECT_EQ(goods.Lines[1].Price, posM("80"));
    EXPECT_EQ(goods.Lines[1].Des, "赠送商品");
}

TEST(PosSaleTest, PlanStepAmounts)
{
    // Counts full steps only: 250 holds 100 twice, so 2 x 30 = 60, and 99.99 holds none. A
    // negative amount mirrors this to -60, so a return undoes what the sale gave.
    EXPECT_EQ(PosSale::StepAmount(posM("250"), posM("100"), posM("30")), posM("60"));
    EXPECT_EQ(PosSale::StepAmount(posM("99.99"), posM("100"), posM("30")), Money());
    EXPECT_EQ(PosSale::StepAmount(posM("-250"), posM("100"), posM("30")), posM("-60"));
    // A step of 0 gives no value at all, unlike BillPoints, which answers a unit of 0 with zero.
    // Callers have to test the result before using it.
    EXPECT_FALSE(PosSale::StepAmount(posM("250"), Money(), posM("30")).has_value());
}
