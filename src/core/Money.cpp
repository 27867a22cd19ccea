/*
 * Turns text, doubles and database values into whole units of 1/10,000 and back, and multiplies
 * and divides those units. Text goes through parseUnits, which reports Ok, Bad or OutOfRange;
 * doubles go through doubleUnits, which falls back on the same parser. The entry points differ in
 * what they make of that report: Money::parse returns nullopt, fromString and fromVariant raise on
 * a value out of range, and the Read functions return nullopt with a refusal text. Products and
 * quotients are formed in 128 bits and narrowed through roundDiv and checked.
 */
#include "Money.h"
#include "MoneyRead.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

// The one narrowing step for products and quotients: a plain cast would wrap silently, so a value
// outside int64 raises here.
int64_t checked(__int128 units)
{
    if (units > INT64_MAX || units < INT64_MIN)
        Money::overflow();
    return static_cast<int64_t>(units);
}

int64_t roundDiv(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    // Works on magnitudes and puts the sign back last, because adding half the divisor rounds away
    // from zero only for positive numbers. For -25 / 10: (25 + 5) / 10 = 3, so -3.
    bool neg = (num < 0) != (den < 0);
    __int128 a = num < 0 ? -num : num;
    __int128 b = den < 0 ? -den : den;
    __int128 q = (a + b / 2) / b;
    return checked(neg ? -q : q);
}

enum class Parsed { Ok, Bad, OutOfRange };

// Group commas are the program's own: its grids and footers show them.
// Text from outside is read without them.
enum class Commas { Skipped, Refused };

// Writes *out only when it returns Ok. "5." and ".5" are numbers; a sign or a point without a
// digit is Bad.
Parsed parseUnits(const QString& text, int64_t* out, Commas commas = Commas::Skipped)
{
    // The text trimmed, its group commas skipped, read in place: every value
    // a grid or a footer sums passes here.
    QStringView s = QStringView(text).trimmed();
    qsizetype i = 0;
    while (commas == Commas::Skipped && i < s.size() && s[i] == QLatin1Char(','))
        ++i;
    if (i == s.size())
        return Parsed::Bad;
    bool neg = false;
    if (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')) {
        neg = s[i] == QLatin1Char('-');
        ++i;
    }
    __int128 whole = 0;
    __int128 frac = 0;
    int fracDigits = 0;
    // The fifth decimal alone decides the rounding, so later digits are checked but not kept:
    // "0.00015" has frac 1 and roundDigit 5, which gives 2 units.
    int roundDigit = -1;
    bool anyDigit = false;
    bool dot = false;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == QLatin1Char(',') && commas == Commas::Skipped)
            continue;
        if (c == QLatin1Char('.')) {
            if (dot)
                return Parsed::Bad;
            dot = true;
            continue;
        }
        // isDigit also accepts the digits of other scripts; the second test leaves only '0' to
        // '9', which the subtraction below relies on.
        if (!c.isDigit() || c.unicode() > '9')
            return Parsed::Bad;
        anyDigit = true;
        int d = c.unicode() - '0';
        if (!dot) {
            // Past the range, the remaining digits still decide Bad or OutOfRange.
            if (whole <= (__int128)INT64_MAX)
                whole = whole * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            roundDigit = d;
        }
    }
    if (!anyDigit)
        return Parsed::Bad;
    // Pads to four decimals, so that "3.5" adds 5000 units and not 5.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    // whole stops growing just past INT64_MAX, so this product fits in 128 bits however long the
    // text is. A carry needs no care: "0.99995" is 9999 + 1 = 10000 units, exactly 1.
    __int128 units = whole * Money::Scale + frac;
    if (roundDigit >= 5)
        units += 1;
    if (neg)
        units = -units;
    if (units > INT64_MAX || units < INT64_MIN)
        return Parsed::OutOfRange;
    *out = static_cast<int64_t>(units);
    return Parsed::Ok;
}

// A double rounded to four decimals once, from its shortest decimal text.
Parsed doubleUnits(double d, int64_t* out)
{
    if (!std::isfinite(d))
        return Parsed::Bad;
    // Nearly every stored value is a four-decimal one of at most 15
    // digits; its double is the nearest to exactly one such value, the
    // one its shortest text names, so it is taken without the text.
    if (std::fabs(d) < 1e11) {
        // Below 1e11 the scaled value stays under 1e15, where a double still holds whole numbers
        // exactly. Dividing back is the proof: 0.1 gives 1000 units and returns 0.1, while 0.00015
        // does not return and goes on to the text.
        const long long units = std::llround(d * double(Money::Scale));
        if (double(units) / double(Money::Scale) == d) {
            *out = units;
            return Parsed::Ok;
        }
    }
    // Format 'f' because the parser refuses an exponent.
    return parseUnits(QString::number(d, 'f', QLocale::FloatingPointShortest), out);
}

// Gives the Read functions one wording for their refusals. units counts only with Ok, and refusal
// is left untouched then.
std::optional<Money> told(Parsed parsed, int64_t units, const QString& shown, QString* refusal)
{
    if (parsed == Parsed::Ok)
        return Money::fromUnits(units);
    if (refusal)
        *refusal = QStringLiteral("\"%1\"").arg(shown.trimmed()) +
                   (parsed == Parsed::Bad ? QStringLiteral("不是数字") : QStringLiteral("超出数值范围"));
    return std::nullopt;
}

} // namespace

std::optional<Money> Money::parse(const QString& text)
{
    int64_t units = 0;
    if (parseUnits(text, &units) != Parsed::Ok)
        return std::nullopt;
    return fromUnits(units);
}

Money Money::fromString(const QString& text)
{
    int64_t units = 0;
    switch (parseUnits(text, &units)) {
    case Parsed::Ok: return fromUnits(units);
    case Parsed::Bad: return Money();
    case Parsed::OutOfRange: break;
    }
    // Reached for OutOfRange alone. overflow() throws, so no return follows.
    overflow();
}

Money Money::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // SQLite hands NUMERIC columns over as doubles: their shortest text
        // is the stored decimal, rounded here to four decimals once.
        int64_t units = 0;
        // A double that is not finite comes back as Bad and raises as well, unlike bad text, which
        // fromString turns into zero.
        if (doubleUnits(v.toDouble(), &units) != Parsed::Ok)
            overflow();
        return fromUnits(units);
    }
    default:
        if (v.userType() == qMetaTypeId<Money>())
            return v.value<Money>();
        if (v.typeId() == QMetaType::QString)
            return fromString(*static_cast<const QString*>(v.constData()));
        return fromString(v.toString());
    }
}

std::optional<Money> ReadMoneyText(const QString& text, QString* refusal)
{
    if (text.trimmed().isEmpty())
        return Money();
    int64_t units = 0;
    const Parsed parsed = parseUnits(text, &units, Commas::Refused);
    return told(parsed, units, text, refusal);
}

QString OutOfRangeRefusal(const QString& text)
{
    QString refusal;
    told(Parsed::OutOfRange, 0, text, &refusal);
    return refusal;
}

std::optional<Money> ReadCountText(const QString& text, QString* refusal)
{
    const std::optional<Money> count = ReadMoneyText(text, refusal);
    if (!count)
        return count;
    // The bound itself is refused: 999999 passes, 1000000 does not.
    static constexpr int64_t kBound = 1000000 * Money::Scale;
    // A remainder means decimals: "2.5" is 25000 units and leaves 5000.
    if (count->units() % Money::Scale != 0) {
        if (refusal)
            *refusal = QStringLiteral("\"%1\"不是整数").arg(text.trimmed());
        return std::nullopt;
    }
    if (count->units() >= kBound || count->units() <= -kBound)
        return told(Parsed::OutOfRange, 0, text, refusal);
    return count;
}

std::optional<Money> CheckedProduct(Money a, Money b)
{
    // Two int64 values multiplied fit in 128 bits, so the product is exact. Within the limit,
    // operator* cannot raise.
    const __int128 product = (__int128)a.units() * b.units();
    // Rounded as operator* rounds; the bound is checked before the division.
    const __int128 limit = (__int128)INT64_MAX * Money::Scale;
    if (product > limit || product < -limit)
        return std::nullopt;
    return a * b;
}

std::optional<Money> ReadMoneyValue(const QVariant& v, QString* refusal)
{
    if (v.isNull() || !v.isValid())
        return Money();
    int64_t units = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        // The builtin reports overflow instead of wrapping, which keeps this reader from raising
        // as fromInt would.
        const bool fits = !__builtin_mul_overflow(v.toLongLong(), Money::Scale, &units);
        return told(fits ? Parsed::Ok : Parsed::OutOfRange, units, v.toString(), refusal);
    }
    case QMetaType::ULongLong: {
        const qulonglong whole = v.toULongLong();
        const bool fits = whole <= qulonglong(INT64_MAX / Money::Scale);
        // Multiplying by 0 when the value does not fit avoids a signed overflow; told ignores the
        // units in that case.
        return told(fits ? Parsed::Ok : Parsed::OutOfRange, int64_t(whole) * (fits ? Money::Scale : 0), v.toString(),
                    refusal);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        const Parsed parsed = doubleUnits(d, &units);
        return told(parsed, units, QString::number(d, 'g', QLocale::FloatingPointShortest), refusal);
    }
    default:
        if (v.userType() == qMetaTypeId<Money>())
            return v.value<Money>();
        return ReadMoneyText(v.toString(), refusal);
    }
}

QString Money::toString(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // The divisor drops the unwanted decimals: 12.3456 is 123456 units, and with two decimals
    // 123456 / 100 rounds to 1235, written as "12.35".
    int64_t div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    int64_t r = roundDiv(m_units, div);
    bool neg = r < 0;
    // Negating INT64_MIN directly would overflow, so one is added before the negation and again
    // after it, in unsigned arithmetic.
    uint64_t a = neg ? static_cast<uint64_t>(-(r + 1)) + 1 : static_cast<uint64_t>(r);
    // Written backwards into one buffer: every bound value passes here.
    char buf[32];
    int pos = sizeof buf;
    for (int i = 0; i < decimals; ++i, a /= 10)
        buf[--pos] = char('0' + a % 10);
    if (decimals > 0)
        buf[--pos] = '.';
    // Runs at least once, so an amount below one still gets its leading zero, as in "0.50".
    do {
        buf[--pos] = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (neg)
        buf[--pos] = '-';
    return QString::fromLatin1(buf + pos, int(sizeof buf) - pos);
}

QString Money::toPlainString() const
{
    // Whole quantities are most of what lines hold: the small ones are made
    // once and shared rather than written out again for every cell.
    static constexpr int kShared = 100;
    static const std::array<QString, 2 * kShared - 1> shared = [] {
        std::array<QString, 2 * kShared - 1> texts;
        for (int i = 0; i < int(texts.size()); ++i)
            texts[i] = QString::number(i - (kShared - 1));
        return texts;
    }();
    // Index 0 holds "-99", index 99 holds "0" and index 198 holds "99"; the bounds here must agree
    // with the size of the array.
    if (m_units % Scale == 0 && m_units / Scale > -kShared && m_units / Scale < kShared)
        return shared[m_units / Scale + (kShared - 1)];
    QString s = toString(4);
    if (s.contains(QLatin1Char('.'))) {
        // The point stops the loop, so zeros of the whole part stay: "100.0000" becomes "100." and
        // then "100".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

Money Money::rounded(int decimals) const
{
    // Goes through text so that the value equals what toString shows; it raises if rounding up
    // leaves the range.
    return fromString(toString(decimals));
}

Money Money::operator*(Money o) const
{
    // The product of two unit counts carries the scale twice, so one is divided out: 1.5 * 2.5 is
    // 15000 * 25000 / 10000 = 37500, or 3.75.
    return fromUnits(roundDiv((__int128)m_units * o.m_units, Scale));
}

Money Money::operator/(Money o) const
{
    if (o.m_units == 0)
        return Money();
    // Scaled before dividing to keep the four decimals: 2 / 3 is 20000 * 10000 / 30000, rounded to
    // 6667 units.
    return fromUnits(roundDiv((__int128)m_units * Scale, o.m_units));
}
