#pragma once
// Statements of units that read through their own statements while they run
// others (a posting). Kept per connection, apart from the SQL services' own
// statements, so that a service never runs again a statement such a unit is
// still reading, and prepared once per connection rather than once per unit:
// every posting after the first finds its statements prepared.

#include "SqlServices.h"

#include <QSqlQuery>
#include <memory>

// Runs sql on the current session's statement kept for its text and returns
// it open for reading. A failure is passed on as SqlStatement::exec passes
// it; the failed statement is prepared again at its next use. The caller may
// hold the statement until its unit has ended: one the session no longer
// keeps is freed by its last holder.
std::shared_ptr<QSqlQuery> RunUnitStatement(const QString& sql, const SqlParams& params);
