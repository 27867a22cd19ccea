#pragma once
// One UPDATE of one row as a unit of work of its own, or joined to the
// caller's open unit (a rollback of the caller's then undoes it too).

#include "SqlServices.h"

// True when the statement changed exactly one row and the unit committed (or,
// joined, is still sound). False after a failure the SQL services have shown,
// or when no row matched; the unit is rolled back, a joined one marked.
bool UpdateOneRowInUnit(const QString& sql, const SqlParams& params);
