/*
 * Checks that the stock module registers at its schema order with its delivered rows.
 */
#include "StockSchema.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

class StockSchema : public DbTest {};

TEST_F(StockSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("stock"), SchemaOrder::Stock, StockDeliveredRows());
}
