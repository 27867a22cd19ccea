/*
 * Builds and runs the one insert behind the audit trail. Null strings become empty ones, and the
 * row's time is the session dialect's SQL expression, evaluated by the server.
 */
#include "EventLog.h"

#include "DbSession.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "SqlServices.h"

namespace {

// Stored lengths are GBK bytes.
constexpr int kShortText = 50;

// Empty, never NULL.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

bool WriteSysEventLog(const QString& kind, const QString& eventName, const QString& key, const QString& description)
{
    const QString sql = QStringLiteral("INSERT INTO sysEventslog (SysEventDate, MatIOID, EventName, LocateID, Operator, "
                                       "ComputerName, Database, Des) VALUES (%1, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(RequireSession().dialect().now());
    // CutToGbkBytes can hand back a null string, so text() goes outside it; key and description go
    // in uncut.
    return ExecuteSQL(sql, {text(CutToGbkBytes(kind, kShortText)), text(CutToGbkBytes(eventName, kShortText)),
                            text(gLogin.CurrentLocateId), text(gLogin.CurrentUserName),
                            text(CutToGbkBytes(GetComputerNameStr(), kShortText)), text(key), text(description)});
}
