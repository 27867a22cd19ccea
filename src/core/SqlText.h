#pragma once

#include <QString>

// The statement with every quoted text and comment blanked out, position for
// position, so that what is left can be searched for keywords and placeholders.
QString MaskQuotesAndComments(const QString& sql);

// The statement without its closing top-level ORDER BY, where dropping it
// keeps the same rows (no LIMIT, OFFSET or FETCH after it, no value bound in
// it); otherwise the statement as it is. Aggregates over a list need no order.
QString WithoutTrailingOrderBy(const QString& sql);
