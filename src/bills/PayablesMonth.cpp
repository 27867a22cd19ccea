/*
 * Answers whether a payables month is locked and, on PostgreSQL, takes the advisory lock that
 * keeps postings and the month close apart. Both hold functions go through takeLock, which does
 * nothing outside a transaction; the lock ends with the transaction.
 */
#include "PayablesMonth.h"

#include "AccountingPeriod.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Dialect.h"
#include "SqlServices.h"

namespace {

void takeLock(const char* function)
{
    if (!InDbTrans() || RequireSession().dialect().type() != DbType::PostgreSQL)
        return;
    OpenPassedOn(QStringLiteral("SELECT %1(?)").arg(QLatin1String(function)), {PayablesMonth::Lock});
}

} // namespace

namespace PayablesMonth {

void HoldAgainstClose()
{
    takeLock("pg_advisory_xact_lock_shared");
}

bool StockInLocked(const QString& matIoId, const QString& billDate)
{
    // An unreadable date, an unknown provider or a supply bill ends here, before any lock is
    // taken.
    if (!ParseDateText(billDate).isValid() ||
        !OpenPassedOn(QStringLiteral("SELECT h.MatIOID FROM MatIN h JOIN Provider p ON p.ProviderID = h.ProviderID "
                                     "WHERE h.MatIOID = ? AND COALESCE(h.IsSupply, '') = ''"),
                      {matIoId.trimmed()})
             .next())
        return false;
    HoldAgainstClose();
    // Must follow the hold: read earlier, the month could be closed between the answer and the
    // posting.
    return PayMonthLocked(GetPeriodYearMonthStr(billDate.left(10), 0));
}

void HoldForClose()
{
    takeLock("pg_advisory_xact_lock");
}

} // namespace PayablesMonth

bool PayMonthLocked(const QString& yearMonth)
{
    // State is trimmed because stored texts may carry padding blanks.
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = ? AND TRIM(State) IN (?, ?)"),
                         {yearMonth.trimmed(), PayablesMonth::Closed, PayablesMonth::Opening})
               .toInt() > 0;
}
