#include "DistributionSchema.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

class DistributionSchema : public DbTest {};

TEST_F(DistributionSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("distribution"), SchemaOrder::Distribution, DistributionDeliveredRows());
}
