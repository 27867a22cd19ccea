#pragma once
// A value from outside the program (a file, a sheet, a database column, typed
// text) read once into Money, never raising. Text is taken as written: blanks
// around, an optional sign, digits and one decimal point; no grouping, no
// exponent, so "3,9" is no number rather than 39. Integers are taken whole,
// doubles rounded to four decimals once. Empty text or NULL is zero: callers
// that need a value test for it first. nullopt for a value that is no number
// or that no amount holds; refusal then says which, naming the value
// ("\"3,9\"不是数字", "\"1e+15\"超出数值范围").

#include "Money.h"

#include <QString>
#include <QVariant>
#include <optional>

std::optional<Money> ReadMoneyText(const QString& text, QString* refusal = nullptr);
std::optional<Money> ReadMoneyValue(const QVariant& value, QString* refusal = nullptr);

// A count typed or imported (a size or a quantity of a bill line): a whole
// number of at most six digits, the bound no shop's count reaches and every
// barcode exceeds. Empty text is zero; nullopt (with the refusal as
// ReadMoneyText gives it, or "\"2.5\"不是整数") otherwise.
std::optional<Money> ReadCountText(const QString& text, QString* refusal = nullptr);

// The refusal of a value read that no amount holds: "\"text\"超出数值范围".
QString OutOfRangeRefusal(const QString& text);

// a * b, or nullopt when no amount holds the product (an amount times a
// quantity both read from outside).
std::optional<Money> CheckedProduct(Money a, Money b);
