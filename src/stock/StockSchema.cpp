// Tables of stock control. The stocktaking window's kept scan is read by the
// stocktaking lists too.

#include "StockSchema.h"

#include "CheckBillData.h"
#include "CheckListData.h"
#include "JxcAccountCardData.h"
#include "MoveBillData.h"
#include "StockListData.h"

QList<DeliveredRow> StockDeliveredRows()
{
    return CheckBillData::DeliveredRows() + CheckListData::DeliveredRows() + MoveBillData::DeliveredRows() + StockListData::DeliveredRows() +
           JxcAccountCardData::DeliveredRows();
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

// Movement sums per goods, colour, size pack and warehouse: kept in the
// schema and emptied with the data; nothing fills it.
TableDef matInOut()
{
    TableDef t{QStringLiteral("MatInOut")};
    t.add(Col::identity(QStringLiteral("id")));
    t.add(Col::text(QStringLiteral("matid"), 30));
    t.add(Col::text(QStringLiteral("Model"), 60));
    t.add(Col::text(QStringLiteral("Model3"), 60));
    t.add(Col::text(QStringLiteral("SOID"), 60));
    t.add(Col::text(QStringLiteral("Locateid"), 50));
    QList<ColumnDef> zeroed{Col::money(QStringLiteral("InQty")), Col::money(QStringLiteral("InPackQty")),
                            Col::money(QStringLiteral("outPackQty")), Col::money(QStringLiteral("outQty"))};
    zeroed << Col::sizes(QStringLiteral("InSize")) << Col::sizes(QStringLiteral("OutSize"))
           << Col::money(QStringLiteral("CostPrice")) << Col::money(QStringLiteral("Total"));
    for (ColumnDef& c : zeroed)
        t.add(c.withDefault(QStringLiteral("0")));
    return t;
}

QList<TableDef> stockTables()
{
    return {checkBillListBarcode(), matInOut(), JxcAccountCardData::CardTable()};
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("stock"), SchemaOrder::Stock, 1, stockTables,
                                       SeedOf(StockDeliveredRows), {}, SeedFingerprintOf(StockDeliveredRows)});

} // namespace
