// Tables of the application core and the rows every new account set starts with.

#include "Schema.h"

namespace {

QList<TableDef> coreTables()
{
    QList<TableDef> t;

    t << TableDef{QStringLiteral("sysEventslog")}
             .add(Col::dateTime("SysEventDate"))
             .add(Col::text("MatIOID", 50))
             .add(Col::text("EventName", 50))
             .add(Col::text("LocateID"))
             .add(Col::text("Operator"))
             .add(Col::text("ComputerName", 50))
             .add(Col::text("Database"))
             .add(Col::text("Des"));

    return t;
}

void seedCore(int /*previousSeedVersion*/)
{
}

const SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("core"), 100, 1, coreTables, seedCore});

} // namespace
