#pragma once
// While a GenericPlans lives, the statements of the current session keep one
// plan for every set of values on PostgreSQL. The server otherwise plans some
// prepared statements again at every run, whenever it costs the plan fitted to
// the values below its reusable plan; for a look-up run at every scan that
// planning costs more than the look-up. Use it only around statements whose
// reusable plan serves any value (equality and bound ranges on their indexes).
// Outside a unit the statements run on a twin connection of the session that
// keeps one plan for good, so a scope costs no round trip of its own (at a
// scanner's pace two more round trips would cost more than the look-ups):
// they read what is committed, as the session itself would, and begin no
// unit. Inside a unit they run on the session, which switches the mode for
// the scope. SQLite keeps its plans anyway: nothing happens there. Scopes may
// nest.

#include "DbSession.h"

#include <optional>

class GenericPlans {
public:
    GenericPlans();
    ~GenericPlans();
    GenericPlans(const GenericPlans&) = delete;
    GenericPlans& operator=(const GenericPlans&) = delete;

private:
    bool m_set = false;
    std::optional<DbScope> m_twin;
};
