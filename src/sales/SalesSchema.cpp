// Tables of sales that no other subsystem reads or writes; what
// two subsystems share is described in bills or master data.

#include "SalesSchema.h"

QList<DeliveredRow> SalesDeliveredRows()
{
    return {};
}

namespace {

QList<TableDef> salesTables()
{
    return {};
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("sales"), SchemaOrder::Sales, 1, salesTables,
                                       SeedOf(SalesDeliveredRows), {}, SeedFingerprintOf(SalesDeliveredRows)});

} // namespace
