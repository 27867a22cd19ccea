#pragma once
// The audit trail: one sysEventslog row per business action (save, post,
// unpost, void, delete, changes of users, grants and options).

#include <QString>

// Inserts one row: server time, kind, event, working warehouse, operator,
// computer name, key and description. Joins the caller's transaction, so an
// action rolled back leaves no trace. A failure is shown, logged and passed on.
bool WriteSysEventLog(const QString& kind, const QString& eventName, const QString& key = QString(),
                      const QString& description = QString());
