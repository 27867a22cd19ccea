#pragma once
// The payables ledger of one provider, window-free: per month the opening
// balance, the posted payments (借方) and posted stock-in bills (贷方) in date
// order with the running balance, the month's totals and the year's totals,
// as the rows of the ledger grid.

#include <QList>
#include <QString>
#include <QStringList>

namespace ProviderLedgerData {

// Columns of a ledger row.
enum Column { MonthCol, DayCol, NumberCol, SummaryCol, DebitCol, CreditCol, SideCol, BalanceCol, ColumnCount };

inline const QString OpeningText = QStringLiteral("期初余额");
inline const QString MonthTotalText = QStringLiteral("本月合计");
inline const QString YearTotalText = QStringLiteral("本年累计");

// The ledger for the months from January (allMonths) or lastMonth to
// lastMonth of the year: each row holds ColumnCount texts. A provider that
// does not exist gives blocks with zero balances. A failing statement passes
// on as SqlError.
QList<QStringList> LedgerRows(int year, int lastMonth, bool allMonths, const QString& providerId);

} // namespace ProviderLedgerData
