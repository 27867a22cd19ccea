#include "Money.h"

#include <gtest/gtest.h>

TEST(Money, ParsesAndFormats)
{
    struct Case { const char* in; const char* out4; const char* plain; };
    const Case cases[] = {
        {"12", "12.0000", "12"},
        {"-3.5", "-3.5000", "-3.5"},
        {"0.00015", "0.0002", "0.0002"},   // rounded half away from zero
        {"-0.00015", "-0.0002", "-0.0002"},
        {" 1,234.5 ", "1234.5000", "1234.5"},
        {"+7.25", "7.2500", "7.25"},
        {".5", "0.5000", "0.5"},
    };
    for (const Case& c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->toString(4), QString::fromUtf8(c.out4)) << c.in;
        EXPECT_EQ(m->toPlainString(), QString::fromUtf8(c.plain)) << c.in;
    }
    for (const char* bad : {"", "-", "1.2.3", "abc", "1e5", "12a"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, ArithmeticIsExact)
{
    // 0.1 + 0.2 is exactly 0.3, unlike double.
    EXPECT_EQ(Money::fromString("0.1") + Money::fromString("0.2"), Money::fromString("0.3"));
    EXPECT_EQ((Money::fromString("19.99") * Money::fromString("3")).toString(2), "59.97");
    EXPECT_EQ((Money::fromString("10") / Money::fromString("3")).toString(4), "3.3333");
    EXPECT_EQ((Money::fromString("2") / Money::fromString("3")).toString(4), "0.6667");
    EXPECT_EQ(Money::fromString("1") / Money(), Money());
    EXPECT_EQ(Money::fromString("2.345").toString(2), "2.35");
    EXPECT_EQ(Money::fromString("-2.345").toString(2), "-2.35");
    EXPECT_EQ(Money::fromString("2.5").toString(0), "3");
}

TEST(Money, ReadsDatabaseValues)
{
    EXPECT_EQ(Money::fromVariant(QVariant(12.3456)).toString(4), "12.3456");
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)).toString(4), "0.3000");
    EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(7))).toString(4), "7.0000");
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("12.5000"))).toPlainString(), "12.5");
    EXPECT_TRUE(Money::fromVariant(QVariant()).isZero());
}
