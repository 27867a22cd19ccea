#pragma once
// Fixed-point amount or quantity with four decimals (integer units of 1/10,000).
// Business arithmetic never goes through double; rounding is half away from zero.
// A result beyond the range of int64 units is never wrapped: it raises
// std::overflow_error (text is refused by parse instead).

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t units) { Money m; m.m_units = units; return m; }
    static constexpr Money fromInt(int64_t whole)
    {
        int64_t u = 0;
        if (__builtin_mul_overflow(whole, Scale, &u))
            overflow();
        return fromUnits(u);
    }

    // Parses "12", "-3.5", "0.00015" (rounded to four decimals), " 1,234.5 ".
    // Returns nullopt for text that is not a number or is out of range.
    static std::optional<Money> parse(const QString& text);
    // Like parse, but empty or bad text gives zero; a number out of range raises.
    static Money fromString(const QString& text);
    // Reads a database value: integer, numeric text or (from SQLite) a double,
    // which is rounded to four decimals once, from its shortest decimal text.
    // A value out of range (or not finite) raises.
    static Money fromVariant(const QVariant& v);

    constexpr int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }

    // Text with the given number of decimals (rounded half away from zero).
    QString toString(int decimals = 4) const;
    // Shortest text without trailing zeros ("12.5", "3").
    QString toPlainString() const;
    // The value bound to a NUMERIC(19,4) column: exact decimal text.
    QVariant toVariant() const { return QVariant(toString(4)); }

    Money rounded(int decimals) const;

    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money operator+(Money o) const
    {
        int64_t u = 0;
        if (__builtin_add_overflow(m_units, o.m_units, &u))
            overflow();
        return fromUnits(u);
    }
    constexpr Money operator-(Money o) const
    {
        int64_t u = 0;
        if (__builtin_sub_overflow(m_units, o.m_units, &u))
            overflow();
        return fromUnits(u);
    }
    Money operator*(Money o) const;
    // Division by zero gives zero: callers that care test the divisor first.
    Money operator/(Money o) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money& operator*=(Money o) { return *this = *this * o; }
    Money& operator/=(Money o) { return *this = *this / o; }

    constexpr auto operator<=>(const Money&) const = default;

    [[noreturn]] static void overflow() { throw std::overflow_error("Money out of range"); }

private:
    int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Money)
