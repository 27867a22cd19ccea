#include "CustomerPricing.h"
#include "Globals.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

// Two colours M1, M2 of style K1 and goods M3 of style K2; customer C01 of
// price type P1 with a discount of 90.
class CustomerPricingDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        InsertRow(QStringLiteral("MMF"), {{"MatID", "M1"}, {"Code", "A1"}, {"KCode", "K1"}, {"KeyMatID", "M1"},
                                          {"QuotePrice", 250}, {"RetailPrice", 199}, {"BatchPrice", 150}});
        InsertRow(QStringLiteral("MMF"), {{"MatID", "M2"}, {"Code", "A2"}, {"KCode", "K1"}, {"KeyMatID", "M2"}});
        InsertRow(QStringLiteral("MMF"), {{"MatID", "M3"}, {"Code", "B1"}, {"KCode", "K2"}, {"KeyMatID", "M3"}});
        InsertRow(QStringLiteral("Customer"),
                  {{"CustomerID", "C01"}, {"Name", "甲"}, {"MMFPriceTypeID", "P1"}, {"DisCount", 90}});
        InsertRow(QStringLiteral("Customer"), {{"CustomerID", "C02"}, {"Name", "乙"}, {"DisCount", 90}});
    }
    void TearDown() override
    {
        SetDefaultGlobals();
        DbTest::TearDown();
    }
    static void preferLast(int value)
    {
        ExecuteSQL(QStringLiteral("UPDATE SoftUserMsg SET SalePriceOrder = ? WHERE SoftUserID = '000'"), {value});
    }
    // A bill of C01 (unless said otherwise) edited at editDate with one line.
    static void sale(const QString& number, const QString& matId, int price, const QString& editDate,
                     const QString& state = QStringLiteral("未审核"), const QString& customer = QStringLiteral("C01"))
    {
        InsertRow(QStringLiteral("MatOut"),
                  {{"MatIOID", number}, {"CustomerID", customer}, {"State", state}, {"EditDate", editDate}});
        InsertRow(QStringLiteral("MatOutList"), {{"MatIOID", number}, {"MatID", matId}, {"Price", price}});
    }
};

TEST_F(CustomerPricingDbTest, TheLastPriceOfTheStyleComesFirstWhenPreferred)
{
    ASSERT_TRUE(SQLHasRows(QStringLiteral("SELECT 1 FROM SoftUserMsg WHERE SoftUserID = '000'")));
    gSettings.OptSalePriceType = QStringLiteral("Price2");
    sale("B1", "M2", 123, "2026-01-02 10:00:00");
    sale("B0", "M2", 111, "2026-01-01 10:00:00");
    sale("B2", "M2", 99, "2026-01-03 10:00:00", QStringLiteral("已作废"));    // void: never
    sale("B3", "M3", 77, "2026-01-04 10:00:00");                            // another style
    sale("B4", "M1", 55, "2026-01-05 10:00:00", QStringLiteral("未审核"), QStringLiteral("C02"));
    preferLast(1);
    EXPECT_EQ(CustomerSalePrice("C01", "M1"), Money::fromInt(123));
    EXPECT_EQ(CustomerPricing::LastSaleValue("C01", "M1", "Price"), Money::fromInt(123));
    EXPECT_EQ(CustomerSalePrice("C01", "M3"), Money::fromInt(77));
    // Without an earlier sale of the style the goods price follows.
    EXPECT_EQ(CustomerSalePrice("C02", "M3"), Money());
    EXPECT_EQ(CustomerSalePrice("C02", "M2"), Money::fromInt(55));
    preferLast(0);
    EXPECT_EQ(CustomerSalePrice("C01", "M1"), Money::fromInt(199));
    EXPECT_EQ(CustomerSalePrice("C01", "M2"), Money());
}

TEST_F(CustomerPricingDbTest, PriceTypeAndGoodsPricesByTheSalePriceType)
{
    preferLast(2);
    InsertRow(QStringLiteral("MMFPrice"), {{"MatID", "M1"}, {"MMFPriceTypeID", "P1"}, {"Price", 200}});
    struct Case {
        const char* type;
        const char* customer;
        int discount;
        const char* price;
    };
    const QList<Case> cases{
        {"PRICE", "C01", 90, "180.00"},    // price-type price less the customer's discount
        {"Price", "C01", 0, "200.00"},     // no discount: the whole price
        {"PRICE1", "C01", 90, "200.00"},   // other types keep the price-type price
        {"PRICE2", "C02", 90, "199.00"},   // no price type: the retail price
        {"PRICE1", "C02", 90, "150.00"},   // wholesale
        {"PRICE", "C02", 90, "225.00"},    // tag price less the discount
        {"PRICE", "C02", 0, "250.00"},
        {"STANDARD", "C02", 90, "0.00"},
        {"PRICE2", "", 90, "199.00"},      // no customer: "000", who has no price type
    };
    for (const Case& c : cases) {
        gSettings.OptSalePriceType = QString::fromLatin1(c.type);
        ExecuteSQL(QStringLiteral("UPDATE Customer SET DisCount = ?"), {c.discount});
        EXPECT_EQ(CustomerSalePrice(QString::fromLatin1(c.customer), "M1").toString(2), c.price)
            << c.type << " " << c.customer << " " << c.discount;
    }
}
