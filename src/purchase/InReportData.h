#pragma once
// The statements of the stock-in detail and summary reports: one row per
// stock-in line, or one row per goods code with summed quantities, amounts
// and sizes, over a date range and the warehouses the user may see. Bills of
// every state and maker are included; distribution and fee bills are not.
// Red bills are stored negative and so lower the sums. No window:
// TfrmInListReport, TfrmInSumReport and the tests call these.

#include "ListQuery.h"
#include "PriceKinds.h"
#include "Schema.h"

#include <QDate>
#include <QList>
#include <QString>

namespace InReportData {

// The grid layouts of the two reports.
inline const QString DetailLayoutId = QStringLiteral("frmInListReport");
inline const QString SumLayoutId = QStringLiteral("frmInsumReport");

struct ReportFilter {
    QDate BeginDate, EndDate;
    QString LocateName; // a warehouse name: that warehouse and its subtree
    QString StyleCode;  // code or barcode from the start, mnemonic anywhere
};

// The parts of the detail statement, ordered by bill, goods code and colour.
ListSqlParts DetailParts(const ReportFilter& filter);
// The parts of the summary statement, grouped and ordered by goods code;
// Price is the summed amount over the summed quantity (2 decimals), 0 when
// the quantity sums to 0.
ListSqlParts SumParts(const ReportFilter& filter);
// What the columns of both statements tell about prices: the line prices,
// discounts and amounts, the tag prices and tag amounts.
PriceKinds FieldKinds();

// The layouts of both reports and their "设置" rights, delivered by the
// purchasing module.
QList<DeliveredRow> DeliveredRows();

} // namespace InReportData
