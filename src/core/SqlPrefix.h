#pragma once
// Look-ups of "starts with" that an index serves on both engines.

#include "SqlServices.h"

// "col >= ? AND col < ? AND col LIKE ?" for "col starts with prefix": an index
// on the text column serves the range on both engines (neither uses one for a
// LIKE on a case-insensitive column), the LIKE keeps the exact match. The
// bounds compare the way the text columns do, case folded.
QString PrefixRangeCondition(const QString& column);
// The values PrefixRangeCondition's "?"s take, in order.
SqlParams PrefixRangeParams(const QString& prefix);
// True when PrefixRangeParams' range alone holds exactly the texts that start
// with prefix as SQLite compares them (ASCII letters folded, as its NOCASE and
// LIKE fold them): the range is closed above and its raised last character
// folds to itself. There the LIKE adds nothing on SQLite. PostgreSQL folds
// more letters and keeps the LIKE.
bool PrefixRangeIsExact(const QString& prefix);
// "expr LIKE CAST(? AS TEXT) ESCAPE '\'": the pattern as an expression. SQLite
// prepares a LIKE against a bare bound pattern again for every new value; the
// range already gives the index its bounds. Written beside LikeSql.
QString LikeCastSql(const QString& expr);
