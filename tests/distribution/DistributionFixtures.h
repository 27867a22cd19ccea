#pragma once
// What the distribution tests share: a statement that refuses every update
// of a table (a trigger on either engine), to see a failing write.

#include "DbSession.h"
#include "SqlServices.h"

namespace DistributionFixtures {

inline void RefuseUpdates(const QString& table)
{
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseUpdate BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(table));
        return;
    }
    ExecuteSQL(QStringLiteral("CREATE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                              "END $$ LANGUAGE plpgsql"));
    ExecuteSQL(QStringLiteral("CREATE TRIGGER RefuseUpdate BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_update()")
                   .arg(table));
}

inline void AllowUpdates(const QString& table)
{
    if (RequireSession().dialect().type() == DbType::SQLite) {
        ExecuteSQL(QStringLiteral("DROP TRIGGER RefuseUpdate"));
        return;
    }
    ExecuteSQL(QStringLiteral("DROP TRIGGER RefuseUpdate ON ") + table);
    // Gone with its trigger, so a test may refuse again.
    ExecuteSQL(QStringLiteral("DROP FUNCTION refuse_update()"));
}

} // namespace DistributionFixtures
