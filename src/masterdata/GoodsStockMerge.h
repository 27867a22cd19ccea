#pragma once
// Merging one goods item into another leaves one stock row per stock key and
// one month balance per month and warehouse: the old goods' rows are added
// into the new goods' rows of the same key and removed. Rows without a
// counterpart stay for the MatID move that follows. Joins the caller's
// transaction; a failing statement passes on (SqlError). Absent tables and
// columns are passed over.

#include <QString>

// Stock: Qty, PackQty and the size columns added; the cost price the
// quantity-weighted average of the two rows (the new row's own when the
// quantities add up to 0). The stock key is the warehouse, plus Model3 and
// SOID as the stock options say.
void MergeGoodsStockRows(const QString& oldMatId, const QString& newMatId);
// StockMonth: rows of the same YearMonth and warehouse become one with every
// quantity, amount and size column summed.
void MergeGoodsMonthRows(const QString& oldMatId, const QString& newMatId);
