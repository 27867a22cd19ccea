// Tables of distribution that no other subsystem reads or writes; what
// two subsystems share is described in bills or master data. The supply
// bill itself (Supply, SupplyList) is described with the bills.

#include "DistributionSchema.h"

#include "BoxBillData.h"
#include "BoxCheckData.h"
#include "CodeTreeData.h"
#include "SupplyBillData.h"
#include "SupplyCheckData.h"
#include "SupplySignData.h"
#include "SqlServices.h"

namespace {

void texts(TableDef& t, std::initializer_list<const char*> names, int len)
{
    for (const char* n : names)
        t.add(Col::text(QString::fromLatin1(n), len));
}

void amounts(TableDef& t, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        t.add(Col::money(QString::fromLatin1(n)));
}

// Identity ID, the owner's number and an index on it: lines are read in ID order.
TableDef lines(const char* table, const char* ownerKey)
{
    const QString name = QString::fromLatin1(table);
    const QString key = QString::fromLatin1(ownerKey);
    TableDef t{name};
    t.add(Col::identity(QStringLiteral("ID")));
    t.add(Col::text(key, 30));
    t.index(QStringLiteral("IX_%1_%2").arg(name, key), {key});
    return t;
}

// The shops' replenishment requests, written by a party outside the program;
// a supply bill that takes one over fills SupplyID.
QList<TableDef> requests()
{
    TableDef h{QStringLiteral("BH")};
    h.add(Col::text(QStringLiteral("POID"), 30).required());
    h.add(Col::text(QStringLiteral("LocateID"), 20));
    h.add(Col::text(QStringLiteral("SupplyID"), 30));
    h.key({QStringLiteral("POID")});

    TableDef l = lines("bhlist", "POID");
    l.add(Col::text(QStringLiteral("MatID"), 30));
    texts(l, {"Model", "Model3"}, 60);
    texts(l, {"Unit"}, 50);
    l.add(Col::text(QStringLiteral("LocateID"), 20));
    amounts(l, {"PackModel", "PackQty", "Price", "QuotePrice", "Qty", "Total", "QuoteTotal"});
    l.add(Col::sizes());
    return {h, l};
}

// Boxes packed for a stock-out or a supply bill (SupplyID holds its number).
QList<TableDef> boxes()
{
    TableDef h{QStringLiteral("Box")};
    h.add(Col::text(QStringLiteral("BoxID"), 30).required());
    h.add(Col::text(QStringLiteral("SupplyID"), 30));
    h.add(Col::dateTime(QStringLiteral("FillDate")));
    texts(h, {"TabNM", "ConfirmNM", "State", "Operator"}, 50);
    texts(h, {"Des", "EditDate"}, 0);
    texts(h, {"LocateIDOut", "LocateIDIN"}, 20);
    h.key({QStringLiteral("BoxID")}).index(QStringLiteral("IX_Box_SupplyID"), {QStringLiteral("SupplyID")});

    TableDef l = lines("BoxList", "BoxID");
    l.add(Col::text(QStringLiteral("MatID"), 30));
    texts(l, {"Model", "Model1", "Model2", "Model3"}, 60);
    l.add(Col::text(QStringLiteral("LocateID"), 20));
    texts(l, {"Unit", "Operator", "Brand"}, 50);
    amounts(l, {"Price", "Discount", "Qty", "Total", "PackModel", "PackQty", "TransFee", "QuotePrice", "QuoteTotal"});
    texts(l, {"Des", "EditDate"}, 0);
    l.add(Col::sizes());
    return {h, l};
}

// A bill against its boxes, as the last box check of the bill left it.
TableDef boxDifferences()
{
    TableDef t{QStringLiteral("BoxDiffer")};
    texts(t, {"MatIoID", "MatID"}, 30);
    t.add(Col::text(QStringLiteral("Code"), 50));
    t.add(Col::text(QStringLiteral("Name"), 200));
    t.add(Col::text(QStringLiteral("Model"), 60));
    amounts(t, {"DistributeQty", "DeliverQty", "BalQty"});
    for (const char* family : {"DistributeSize", "DeliverSize", "BalSize"})
        t.add(Col::sizes(QString::fromLatin1(family)));
    t.index(QStringLiteral("IX_BoxDiffer_MatIoID"), {QStringLiteral("MatIoID")});
    return t;
}

// What a shop's re-check counted against a supply bill, per goods and colour.
TableDef signingDifferences()
{
    TableDef t{QStringLiteral("SupplyDiff")};
    texts(t, {"MatIOID", "MatID"}, 30);
    t.add(Col::text(QStringLiteral("Code"), 50));
    t.add(Col::text(QStringLiteral("BarCode"), 60));
    t.add(Col::text(QStringLiteral("Name"), 200));
    t.add(Col::text(QStringLiteral("Model"), 60));
    amounts(t, {"SupplyQty", "CheckQty", "DiffQty"});
    for (const char* family : {"SupplySize", "CheckSize", "DiffSize"})
        t.add(Col::sizes(QString::fromLatin1(family)));
    t.index(QStringLiteral("IX_SupplyDiff_MatIOID"), {QStringLiteral("MatIOID")});
    return t;
}

QList<TableDef> distributionTables()
{
    QList<TableDef> t = requests() + boxes();
    t << boxDifferences() << signingDifferences();
    return t;
}

// A stock type of this name under the root of its tree, unless one of that
// name is there already (master data delivers only the roots). A full tree
// level gets none (the tree has told so).
DeliveredRow stockType(CodeTree kind, const QString& name)
{
    return {QStringLiteral("%1 %2").arg(CodeTreeTable(kind).table, name), [kind, name] {
                const TreeTable t = CodeTreeTable(kind);
                if (!SQLFirstValue(QStringLiteral("SELECT %1 FROM %2 WHERE Name = ?").arg(t.keyField, t.table), {name})
                         .isEmpty())
                    return;
                const QString root = QStringLiteral("1");
                const QString code = t.NextCode(root);
                const QString treeId = t.NextTreeID(root);
                if (code.isEmpty() || treeId.isEmpty())
                    return;
                InsertIfMissing(t.table, {t.keyField},
                                {{t.keyField, code},
                                 {QStringLiteral("TreeID"), treeId},
                                 {QStringLiteral("Name"), name},
                                 {QStringLiteral("EditDate"), TreeTable::EditDateNow()}});
            }};
}

} // namespace

QList<DeliveredRow> DistributionDeliveredRows()
{
    return QList<DeliveredRow>{stockType(CodeTree::OutType, QStringLiteral("配货出库")),
                               stockType(CodeTree::InType, QStringLiteral("配货入库"))} +
           SupplyBillData::DeliveredRows() + SupplySignData::DeliveredRows() + SupplyCheckData::DeliveredRows() +
           BoxCheckData::DeliveredRows() +
           BoxBillData::DeliveredRows();
}

namespace {

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("distribution"), SchemaOrder::Distribution, 1, distributionTables,
                                       SeedOf(DistributionDeliveredRows), {}, SeedFingerprintOf(DistributionDeliveredRows)});

} // namespace
