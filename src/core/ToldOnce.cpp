/*
 * Runs a step, turns a thrown SqlError into a false result, and shows the failure text unless
 * contention was already told.
 */
#include "ToldOnce.h"

#include "DbRetry.h"
#include "MsgBox.h"
#include "SqlError.h"

bool RunToldOnce(const std::function<bool()>& step, const QString& failure, int flags)
{
    // Must exist before the step starts, so that it can watch it.
    const ContentionWatch contention;
    bool done = false;
    try {
        done = step();
    } catch (const SqlError&) {
        done = false;
    }
    if (!done && !contention.told())
        ShowMsgBox(failure, flags);
    return done;
}
