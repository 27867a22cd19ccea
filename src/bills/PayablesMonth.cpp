#include "PayablesMonth.h"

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

void HoldForClose()
{
    takeLock("pg_advisory_xact_lock");
}

} // namespace PayablesMonth

bool PayMonthLocked(const QString& yearMonth)
{
    return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM PayMonth WHERE YearMonth = ? AND TRIM(State) IN (?, ?)"),
                         {yearMonth.trimmed(), PayablesMonth::Closed, PayablesMonth::Opening})
               .toInt() > 0;
}
