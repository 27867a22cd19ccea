#pragma once
// The schema module "stock" of stock control (stocktaking, transfers, stock queries and the stock card).

#include "Schema.h"

// The rows the module's seed delivers. A delivered row (a layout, a code row,
// a function node) joins this list; its digest brings it to existing account
// sets without a raised seed version.
QList<DeliveredRow> StockDeliveredRows();
