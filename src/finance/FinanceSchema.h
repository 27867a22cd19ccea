#pragma once
// The schema module "finance" of payables and finance (payments, receipts, month closing and vouchers).

#include "Schema.h"

// The rows the module's seed delivers. A delivered row (a layout, a code row,
// a function node) joins this list; its digest brings it to existing account
// sets without a raised seed version.
QList<DeliveredRow> FinanceDeliveredRows();
