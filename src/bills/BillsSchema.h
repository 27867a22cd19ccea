#pragma once
// The schema module "bills": the stock book and the bill tables that every
// business subsystem shares, and the rows they share.

#include "Schema.h"

#include <QStringList>

// The rows the module's seed delivers (shared layouts, the fixed subjects the
// voucher runs book on). A delivered row joins this list; its digest brings it
// to existing account sets without a raised seed version.
QList<DeliveredRow> BillsDeliveredRows();

// The line layout of the stock-out bill and the POS bill editors.
inline const QString kOutListLayout = QStringLiteral("OutList");
// Its columns the line grid never edits (they come from the goods or the warehouse).
const QStringList& OutListReadOnlyColumns();
