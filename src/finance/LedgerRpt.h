#pragma once
// The ledger page of the payables ledger (TfrmLedgerRpt): an A4 portrait
// report with a page header (title, 户名), the column header, one line per
// ledger row and a page footer with operator, print date and page number.
// The rows are copied into memory, never into a shared work table.

#include "Report.h"

#include <QList>
#include <QStringList>

namespace LedgerRpt {

inline const QString RowsDataset = QStringLiteral("RptTmp");
inline const QString HeadDataset = QStringLiteral("LedgerHead");

RptTemplate BuiltInTemplate();
// The report over the ledger rows (eight texts each: Field0 .. Field7).
// Names and titles are values of the head dataset, so their text is printed
// as it is.
RptReport Report(const QString& title, const QString& year, const QString& accountName,
                 const QList<QStringList>& rows);

} // namespace LedgerRpt
