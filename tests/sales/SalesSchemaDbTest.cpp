/*
 * Checks the sales schema module's registration, order and delivered rows through a shared helper.
 */
#include "SalesSchema.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

class SalesSchema : public DbTest {};

TEST_F(SalesSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("sales"), SchemaOrder::Sales, SalesDeliveredRows());
}
