#include "FinanceSchema.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

class FinanceSchema : public DbTest {};

TEST_F(FinanceSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("finance"), SchemaOrder::Finance, FinanceDeliveredRows());
}
