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

// a * b, or nullopt when no amount holds the product (an amount times a
// quantity both read from outside).
std::optional<Money> CheckedProduct(Money a, Money b);
