// Tables of distribution that no other subsystem reads or writes; what
// two subsystems share is described in bills or master data.

#include "DistributionSchema.h"

QList<DeliveredRow> DistributionDeliveredRows()
{
    return {};
}

namespace {

QList<TableDef> distributionTables()
{
    return {};
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("distribution"), SchemaOrder::Distribution, 1, distributionTables,
                                       SeedOf(DistributionDeliveredRows), {}, SeedFingerprintOf(DistributionDeliveredRows)});

} // namespace
