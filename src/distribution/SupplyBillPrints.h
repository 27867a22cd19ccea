#pragma once
// The prints of the supply bill window: the print query (one row per line,
// Chinese column names a template refers to) and the two built-in layouts.
// No window: TfrmSupplyBill and the tests call these.

#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "SqlCondition.h"

#include <QString>

namespace SupplyBillPrints {

// The dataset name of the print query in both layouts.
inline const QString BillDataset = QStringLiteral("Query1");
// The folder of the two template slots under RegBasePath, and the second
// slot's suffix (its key and value name are the caption followed by it).
inline const QString SlotFolder = QStringLiteral("打印模板");
inline const QString SecondSlot = QStringLiteral("2");

// One row per line of the stored bill: header, warehouse, goods and line
// columns, the size columns "size1".. up to OptSizeWidth; ordered by goods
// code with OptBillMatOrder, else by entry.
SqlCondition PrintStatement(const QString& poid);
// PrintStatement's rows; nullptr when they could not be read (reported).
RptDatasetPtr PrintRows(const QString& poid);

// Layout 1: the bill with its size columns, quantities and amounts;
// memos MEMOBigTotal, MEMOQtyTotal, MemoTotal, MemoQuoteTotal.
RptTemplate BillTemplate1();
// Layout 2 "出货单打印": by quantity with tag prices; memos MemoBigTotal,
// MemoQtyTotal, MemoTotal, MemoQuoteTotal.
RptTemplate BillTemplate2();

} // namespace SupplyBillPrints
