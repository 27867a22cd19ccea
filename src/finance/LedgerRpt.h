#pragma once
// The ledger page of the payables ledger (TfrmLedgerRpt): an A4 portrait
// report with a page header (title, 户名), the column header, one line per
// ledger row and a page footer with operator, print date and page number.
// The rows are copied into memory, never into a shared work table.

#include "PriceKinds.h"
#include "Report.h"
#include "ReportDataset.h"

#include <QList>
#include <QStringList>

namespace LedgerRpt {

inline const QString RowsDataset = QStringLiteral("RptTmp");
inline const QString HeadDataset = QStringLiteral("LedgerHead");

RptTemplate BuiltInTemplate();
// What the ledger rows tell about prices: 贷方 holds the stock-in bills'
// amounts (their lines' 金额), so it goes with the price. 借方 holds the
// payments and 余额 the balance owed, neither of them a price.
PriceKinds RowKinds();
// The ledger rows (eight texts each: Field0 .. Field7) of RowKinds.
RptDatasetPtr Rows(const QList<QStringList>& rows);
// The page's head: title, year, account name, operator, print date, product.
RptDatasetPtr Head(const QString& title, const QString& year, const QString& accountName);
// The report over the ledger rows (eight texts each: Field0 .. Field7).
// Names and titles are values of the head dataset, so their text is printed
// as it is.
RptReport Report(const QString& title, const QString& year, const QString& accountName,
                 const QList<QStringList>& rows);

} // namespace LedgerRpt
