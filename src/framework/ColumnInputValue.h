#pragma once
// How a typed or imported text becomes the value of a described column.

#include <QString>
#include <QVariant>
#include <optional>

// The text as typed for a text column (and a column not described), an empty
// text as '' and never NULL, also from a null string; a number
// only when one is given, for a money or integer column (nullopt: leave the
// column; *ok set false when the text is no number as written, grouping
// commas and exponents included, or none a column holds); nullopt for other
// types.
std::optional<QVariant> ColumnInputValue(const QString& table, const QString& column, const QString& input, bool* ok);
