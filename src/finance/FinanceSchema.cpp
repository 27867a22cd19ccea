// Tables of payables and finance that no other subsystem reads or writes; what
// two subsystems share is described in bills or master data.

#include "FinanceSchema.h"

#include "InPayExData.h"

QList<DeliveredRow> FinanceDeliveredRows()
{
    QList<DeliveredRow> rows;
    rows << InPayExData::DeliveredRows();
    return rows;
}

namespace {

// The two month locks besides PayMonth: receivables months per customer, and
// the general ledger's months per subject (TreeID as in Subject). Nothing of
// the program writes them; posting reads them.
QList<TableDef> financeTables()
{
    return {
        TableDef{QStringLiteral("RecMonth")}
            .add(Col::text(QStringLiteral("YearMonth"), 6).required())
            .add(Col::text(QStringLiteral("CustomerID"), 30).required())
            .add(Col::text(QStringLiteral("State"), 50))
            .key({QStringLiteral("YearMonth"), QStringLiteral("CustomerID")}),
        TableDef{QStringLiteral("SubjectBegin")}
            .add(Col::text(QStringLiteral("TreeID"), 60).required())
            .add(Col::text(QStringLiteral("BeginMonth"), 6).required())
            .add(Col::text(QStringLiteral("State"), 50))
            .key({QStringLiteral("TreeID"), QStringLiteral("BeginMonth")}),
    };
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("finance"), SchemaOrder::Finance, 1, financeTables,
                                       SeedOf(FinanceDeliveredRows), {}, SeedFingerprintOf(FinanceDeliveredRows)});

} // namespace
