// The purchasing module: its tables and delivered rows.

#include "InBillData.h"
#include "Schema.h"

namespace {

void seedPurchase(int)
{
    InBillData::DeliverRows();
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("purchase"), SchemaOrder::Purchase, 1,
                                       [] { return QList<TableDef>(); }, seedPurchase});

} // namespace
