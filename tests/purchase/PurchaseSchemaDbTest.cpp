#include "PurchaseSchema.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

class PurchaseSchema : public DbTest {};

TEST_F(PurchaseSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("purchase"), SchemaOrder::Purchase, PurchaseDeliveredRows());
}
