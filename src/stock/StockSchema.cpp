// Tables of stock control. The stocktaking window's kept scan is read by the
// stocktaking lists too.

#include "StockSchema.h"

#include "CheckBillData.h"
#include "CheckListData.h"
#include "MoveBillData.h"
#include "StockListData.h"

QList<DeliveredRow> StockDeliveredRows()
{
    return CheckBillData::DeliveredRows() + CheckListData::DeliveredRows() + MoveBillData::DeliveredRows() + StockListData::DeliveredRows();
}

namespace {

// The stocktaking window's barcode scan, kept per workstation ("NEW": the
// kept scan, "AAA": its intermediate sums), so that one workstation's scan
// never mixes with another's.
TableDef checkBillListBarcode()
{
    TableDef t{QStringLiteral("CheckBillListBarcode")};
    t.add(Col::identity(QStringLiteral("ID")));
    t.add(Col::text(QStringLiteral("CheckID"), 30));
    t.add(Col::text(QStringLiteral("ComputerName"), 60));
    t.add(Col::text(QStringLiteral("MatID"), 30));
    t.add(Col::text(QStringLiteral("Model"), 60));
    t.add(Col::text(QStringLiteral("LocateID"), 20));
    t.add(Col::money(QStringLiteral("ChkQty")));
    t.add(Col::sizes(QStringLiteral("ChkSize")));
    t.index(QStringLiteral("IX_CheckBillListBarcode_Computer"), {QStringLiteral("ComputerName"), QStringLiteral("CheckID")});
    return t;
}

QList<TableDef> stockTables()
{
    return {checkBillListBarcode()};
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("stock"), SchemaOrder::Stock, 1, stockTables,
                                       SeedOf(StockDeliveredRows), {}, SeedFingerprintOf(StockDeliveredRows)});

} // namespace
