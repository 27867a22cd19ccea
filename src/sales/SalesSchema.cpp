// Tables of sales that no other subsystem reads or writes; what
// two subsystems share is described in bills or master data.

#include "SalesSchema.h"

#include "OutListReportData.h"
#include "ShopSalesReportData.h"

QList<DeliveredRow> SalesDeliveredRows()
{
    return OutListReportData::DeliveredRows() + ShopSalesReportData::DeliveredRows();
}

namespace {

QList<TableDef> salesTables()
{
    // A customer's own discount for a goods record (the stock-out default discount).
    TableDef custMat{QStringLiteral("CustMat")};
    custMat.add(Col::text(QStringLiteral("CustomerID"), 30).required())
        .add(Col::text(QStringLiteral("MatID"), 30).required())
        .add(Col::money(QStringLiteral("Discount")))
        .key({QStringLiteral("CustomerID"), QStringLiteral("MatID")});
    return {custMat};
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("sales"), SchemaOrder::Sales, 1, salesTables,
                                       SeedOf(SalesDeliveredRows), {}, SeedFingerprintOf(SalesDeliveredRows)});

} // namespace
