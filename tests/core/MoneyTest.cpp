/*
 * Pins down the Money amount type and the functions that read amounts and counts from outside. An
 * amount is a 64-bit count of ten-thousandths, so sums are exact, results are rounded half away
 * from zero, and a result past the range raises std::overflow_error. Two ways of reading are set
 * against each other: Money's own readers take grouping commas, turn bad text into zero and raise
 * on overflow, while ReadMoneyValue and ReadCountText return an empty optional and explain the
 * refusal in a message. The cases are plain tables with no shared state.
 */
#include "Money.h"
#include "MoneyRead.h"

#include <gtest/gtest.h>
#include <QList>
#include <QLocale>

#include <cmath>
#include <limits>
#include <random>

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
        // Whole numbers on either side of the small ones written once and shared.
        {"0", "0.0000", "0"},
        {"-0.0000", "0.0000", "0"},
        {"99", "99.0000", "99"},
        {"100", "100.0000", "100"},
        {"-99", "-99.0000", "-99"},
        {"-100", "-100.0000", "-100"},
        {"98.5", "98.5000", "98.5"},
        {"-1", "-1.0000", "-1"},
    };
    // toString pads to the decimals asked for, while toPlainString drops trailing zeros and a bare
    // point: 1234.5 gives "1234.5000" and "1234.5". Zero has no sign in either form.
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
    // Quotients are rounded, not cut off: 10 / 3 ends in 3 but 2 / 3 ends in 7.
    EXPECT_EQ((Money::fromString("10") / Money::fromString("3")).toString(4), "3.3333");
    EXPECT_EQ((Money::fromString("2") / Money::fromString("3")).toString(4), "0.6667");
    // Dividing by zero gives zero and does not raise, so a caller that must tell the two apart has
    // to test the divisor itself.
    EXPECT_EQ(Money::fromString("1") / Money(), Money());
    EXPECT_EQ(Money::fromString("2.345").toString(2), "2.35");
    EXPECT_EQ(Money::fromString("-2.345").toString(2), "-2.35");
    // The half moves away from zero, not to the even neighbour, which would give 2.
    EXPECT_EQ(Money::fromString("2.5").toString(0), "3");
}

TEST(Money, ReadsDatabaseValues)
{
    EXPECT_EQ(Money::fromVariant(QVariant(12.3456)).toString(4), "12.3456");
    // As a double this sum is 0.30000000000000004; rounding to four decimals removes the tail.
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)).toString(4), "0.3000");
    EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(7))).toString(4), "7.0000");
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("12.5000"))).toPlainString(), "12.5");
    // A database NULL arrives as an invalid variant and reads as zero.
    EXPECT_TRUE(Money::fromVariant(QVariant()).isZero());
}

TEST(Money, DoubleIsRoundedToFourDecimalsOnce)
{
    struct Case { double in; const char* out; };
    // The third row comes out without a minus sign, because the amount is zero units once it is
    // rounded.
    const Case cases[] = {
        {1.00004999999, "1.0000"},  // not rounded to six decimals first (1.000050)
        {2.00005, "2.0001"},        // the stored decimal, half away from zero
        {-0.00004999, "0.0000"},
        {123456.78901, "123456.7890"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromVariant(QVariant(c.in)).toString(4), QString::fromUtf8(c.out)) << c.in;
}

TEST(Money, DoubleReadsAsItsShortestText)
{
    // Whatever way a double is read, the value is the one its shortest text rounds to.
    auto byText = [](double d) { return Money::fromString(QString::number(d, 'f', QLocale::FloatingPointShortest)); };
    // The seed is fixed so that a failing value turns up again on the next run.
    std::mt19937_64 random(96);
    // Counts of ten-thousandths with up to 15 digits, which is as many as a double is sure to
    // carry through text and back.
    std::uniform_int_distribution<long long> units(-999999999999999LL, 999999999999999LL);
    std::uniform_real_distribution<double> any(-2e11, 2e11);
    QList<double> values{0.0, -0.0, 0.1, 0.3, 0.1 + 0.2, 1e-5, 5e-5, -5e-5, 99999999999.9999, 1e11, 123.45675, 2.00005};
    for (int i = 0; i < 20000; ++i) {
        // The double closest to a number with four decimals, for example 12345 units as 1.2345.
        const double exact = double(units(random)) / 10000.0;
        // Adds the value, its two nearest neighbours among the doubles, and two values free of the
        // four-decimal grid, one large and one within 200 of zero. The neighbours differ from the
        // exact value only in the last bit, so they have to round back to it.
        values << exact << std::nextafter(exact, 1e300) << std::nextafter(exact, -1e300) << any(random)
               << any(random) / 1e9;
    }
    // ASSERT stops at the first mismatch rather than reporting thousands. Seventeen significant
    // digits identify the double without doubt, which a shorter print would not.
    for (double d : values)
        ASSERT_EQ(Money::fromVariant(QVariant(d)), byText(d)) << QString::number(d, 'g', 17).toStdString();
}

TEST(Money, OverflowIsRaisedNeverWrapped)
{
    // In units of 0.0001 this is 922337203685477.5807, the largest amount.
    const Money max = Money::fromUnits(INT64_MAX);
    const Money min = Money::fromUnits(INT64_MIN);
    const Money unit = Money::fromUnits(1);
    EXPECT_THROW(max + unit, std::overflow_error);
    EXPECT_THROW(min - unit, std::overflow_error);
    // The range has one more unit below zero than above it, so the smallest amount has no positive
    // counterpart.
    EXPECT_THROW(-min, std::overflow_error);
    EXPECT_THROW(max * Money::fromInt(2), std::overflow_error);
    EXPECT_THROW(max / Money::fromString("0.5"), std::overflow_error);
    // The argument fits in 64 bits, but scaling it by 10000 makes it about ten times too large.
    // The check has to cover the scaling, not just the argument.
    EXPECT_THROW(Money::fromInt(INT64_MAX / 1000), std::overflow_error);
    Money sum = max;
    EXPECT_THROW(sum += unit, std::overflow_error);
    // A failed += leaves the left side as it was, so a running total stays usable after the
    // exception.
    EXPECT_EQ(sum, max);

    // Text past the range is refused by parse and raised by the readers, never zero.
    for (const char* big : {"922337203685477.5808", "922337203685478", "-922337203685477.5809",
                            "99999999999999999999999999"}) {
        // The first text is one unit above the maximum and the third one unit below the minimum,
        // the closest misses on each side. The last does not even fit in 64 bits before scaling.
        EXPECT_FALSE(Money::parse(QString::fromUtf8(big)).has_value()) << big;
        EXPECT_THROW(Money::fromString(QString::fromUtf8(big)), std::overflow_error) << big;
        EXPECT_THROW(Money::fromVariant(QVariant(QString::fromUtf8(big))), std::overflow_error) << big;
    }
    EXPECT_EQ(Money::parse("922337203685477.5807"), max);
    // The magnitude of the minimum is one unit too large for a positive amount, so the text cannot
    // be read as a positive Money and then negated.
    EXPECT_EQ(Money::parse("-922337203685477.5808"), min);
    EXPECT_THROW(Money::fromVariant(QVariant(1e300)), std::overflow_error);
    EXPECT_THROW(Money::fromVariant(QVariant(std::numeric_limits<double>::infinity())), std::overflow_error);
    EXPECT_TRUE(Money::fromString("12a").isZero());  // bad text still reads as zero
}

// Values from outside are read once, by their type, and never raise: text
// as written (no grouping, no exponent), integers whole, doubles rounded to
// four decimals once; what no amount holds is told, naming the value.
TEST(Money, OutsideValuesAreReadOrRefusedWithoutRaising)
{
    struct Case {
        const char* what;
        QVariant in;
        const char* value;   // four decimals, or empty when refused
        const char* refusal; // when refused
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // "1,234.5" is refused here although Money::parse accepts it. Infinity counts as not a number,
    // unlike in fromVariant, where it is an overflow, while a finite 1e15 is out of range because
    // it would need 1e19 units. The unsigned maximum would turn into -1 if it were narrowed to a
    // signed integer, so it has to be tested before that.
    const Case cases[] = {
        {"text", QVariant(QStringLiteral(" 12.5 ")), "12.5000", ""},
        {"negative text", QVariant(QStringLiteral("-3")), "-3.0000", ""},
        {"a leading point", QVariant(QStringLiteral(".5")), "0.5000", ""},
        {"rounded at the fifth decimal", QVariant(QStringLiteral("0.00005")), "0.0001", ""},
        {"below the fourth decimal", QVariant(QStringLiteral("0.00001")), "0.0000", ""},
        {"empty text is zero", QVariant(QStringLiteral("  ")), "0.0000", ""},
        {"NULL is zero", QVariant(), "0.0000", ""},
        {"a grouping comma", QVariant(QStringLiteral("3,9")), "", "\"3,9\"不是数字"},
        {"thousands", QVariant(QStringLiteral("1,234.5")), "", "\"1,234.5\"不是数字"},
        {"a leading comma", QVariant(QStringLiteral(",5")), "", "\",5\"不是数字"},
        {"an exponent", QVariant(QStringLiteral("1e3")), "", "\"1e3\"不是数字"},
        {"a word", QVariant(QStringLiteral("十二")), "", "\"十二\"不是数字"},
        {"two points", QVariant(QStringLiteral("1.2.3")), "", "\"1.2.3\"不是数字"},
        {"text past the range", QVariant(QStringLiteral("1000000000000000")), "", "\"1000000000000000\"超出数值范围"},
        {"the largest text", QVariant(QStringLiteral("922337203685477.5807")), "922337203685477.5807", ""},
        {"an integer", QVariant(42), "42.0000", ""},
        {"a long integer past the range", QVariant(qlonglong(1000000000000000)), "",
         "\"1000000000000000\"超出数值范围"},
        {"an unsigned integer past the range", QVariant(qulonglong(18446744073709551615ULL)), "",
         "\"18446744073709551615\"超出数值范围"},
        {"a double", QVariant(2.5), "2.5000", ""},
        {"a double below the fourth decimal", QVariant(0.00001), "0.0000", ""},
        {"a double past the range", QVariant(1e15), "", "\"1e+15\"超出数值范围"},
        {"a negative double past the range", QVariant(-1e15), "", "\"-1e+15\"超出数值范围"},
        {"not a number", QVariant(nan), "", "\"nan\"不是数字"},
        {"infinity", QVariant(inf), "", "\"inf\"不是数字"},
        {"a Money", QVariant::fromValue(Money::fromInt(7)), "7.0000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in a scope of its
        // own, and the result is needed afterwards.
        std::optional<Money> m;
        ASSERT_NO_THROW(m = ReadMoneyValue(c.in, &refusal));
        // An empty expected value marks a refusal. Rows that expect zero say "0.0000", so the
        // first character is enough to tell the two apart.
        if (*c.value) {
            // ASSERT rather than EXPECT, since the next line dereferences the optional.
            ASSERT_TRUE(m.has_value());
            EXPECT_EQ(m->toString(4), QString::fromLatin1(c.value));
            EXPECT_TRUE(refusal.isEmpty());
        } else {
            EXPECT_FALSE(m.has_value());
            EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        }
        // Text reads the same as the value's own text, and needs no refusal to tell.
        if (c.in.typeId() == QMetaType::QString)
            EXPECT_EQ(ReadMoneyText(c.in.toString()), m);
    }
}

// A size or quantity: a whole number of at most six digits, so a barcode
// scanned into its cell is refused rather than counted.
TEST(MoneyRead, CountsAreWholeNumbersOfSixDigitsAtMost)
{
    // The limit lies between 999999 and 1000000 and holds for both signs. What counts is the
    // value, not the spelling: "3.0" is whole and passes, "2.5" does not. The refusals differ for
    // text that is no number, a fraction and a number too large, and a text too long for Money
    // itself gets the same message as 1000000.
    const struct {
        const char* text;
        const char* value;   // "" when refused
        const char* refusal;
    } cases[] = {
        {"3", "3", ""},
        {" -12 ", "-12", ""},
        {"", "0", ""},
        {"999999", "999999", ""},
        {"-999999", "-999999", ""},
        {"3.0", "3", ""},
        {"1000000", "", "\"1000000\"超出数值范围"},
        {"6901234567892", "", "\"6901234567892\"超出数值范围"},
        {"99999999999999999999", "", "\"99999999999999999999\"超出数值范围"},
        {"2.5", "", "\"2.5\"不是整数"},
        {"1,5", "", "\"1,5\"不是数字"},
        {"abc", "", "\"abc\"不是数字"},
    };
    for (const auto& c : cases) {
        QString refusal;
        const std::optional<Money> m = ReadCountText(QString::fromUtf8(c.text), &refusal);
        if (*c.value) {
            ASSERT_TRUE(m.has_value()) << c.text;
            // The plain form has no trailing zeros, so "3.0" has to come back as "3".
            EXPECT_EQ(m->toPlainString(), QString::fromLatin1(c.value));
        } else {
            EXPECT_FALSE(m.has_value()) << c.text;
            EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.text;
        }
    }
}
