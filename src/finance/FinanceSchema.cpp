// Tables of payables and finance that no other subsystem reads or writes; what
// two subsystems share is described in bills or master data.

#include "FinanceSchema.h"

QList<DeliveredRow> FinanceDeliveredRows()
{
    return {};
}

namespace {

QList<TableDef> financeTables()
{
    return {};
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("finance"), SchemaOrder::Finance, 1, financeTables,
                                       SeedOf(FinanceDeliveredRows), {}, SeedFingerprintOf(FinanceDeliveredRows)});

} // namespace
