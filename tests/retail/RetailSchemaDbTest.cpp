/*
 * Passes the retail module's name, order and delivered rows to the shared module check.
 */
#include "RetailSchema.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

class RetailSchema : public DbTest {};

TEST_F(RetailSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("retail"), SchemaOrder::Retail, RetailDeliveredRows());
}
