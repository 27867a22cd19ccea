#pragma once
// A unit a window runs on the user's word and tells about once.

#include "MsgBox.h"

#include <QString>
#include <functional>

// Runs step, a unit of its own (a posting, a save). It failed when it gives
// false or a statement of it failed (SqlError: told by the SQL services and
// rolled back); then failure is told in a box of flags, unless the unit met
// other workstations to the last and their sentence was told instead. True
// when it succeeded.
bool RunToldOnce(const std::function<bool()>& step, const QString& failure, int flags = MB_OK | MB_ICONINFORMATION);
