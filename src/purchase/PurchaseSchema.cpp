// Tables of purchasing that no other subsystem reads or writes; what
// two subsystems share is described in bills or master data.

#include "PurchaseSchema.h"

#include "InBillData.h"
#include "InBillFeeData.h"
#include "InListData.h"
#include "InReportData.h"

QList<DeliveredRow> PurchaseDeliveredRows()
{
    return InBillData::DeliveredRows() + InBillFeeData::DeliveredRows() + InListData::DeliveredRows() +
           InReportData::DeliveredRows();
}

namespace {

QList<TableDef> purchaseTables()
{
    return {InBillFeeData::FeeTypeTable()};
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("purchase"), SchemaOrder::Purchase, 1, purchaseTables,
                                       SeedOf(PurchaseDeliveredRows), {}, SeedFingerprintOf(PurchaseDeliveredRows)});

} // namespace
