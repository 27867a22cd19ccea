#pragma once
// The built-in layouts of the three box prints (detail, box mark, summary),
// used while no template file is stored in their slots. Each reads the
// dataset BoxBillData::PrintDataset.

#include "ReportTemplate.h"

#include <QStringList>

namespace BoxBillPrints {

// The memos the detail and the summary fill from the line grid's footer, in
// this order: the amount in capitals, quantity, amount, tag amount.
const QStringList& FooterMemos();

// One row per line with its sizes, quantity, price and amount.
RptTemplate DetailTemplate();
// The box mark: the box's number, bill, warehouses, packs, quantity and amount in large type.
RptTemplate MarkTemplate();
// One row per goods code with its sizes, quantity and amount.
RptTemplate SummaryTemplate();

} // namespace BoxBillPrints
