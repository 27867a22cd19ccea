// The chart of accounts. Its tree window lives with the master data; the
// table comes first because the options window already names subjects.

#include "Schema.h"

namespace {

QList<TableDef> subjectTables()
{
    return {
        TableDef{QStringLiteral("Subject")}
            .add(Col::text(QStringLiteral("SubjectID"), 40).required())
            .add(Col::text(QStringLiteral("TreeID"), 60))
            .add(Col::text(QStringLiteral("Name"), 100))
            .add(Col::text(QStringLiteral("Des")))
            .add(Col::text(QStringLiteral("LocateID"), 20))
            .add(Col::text(QStringLiteral("Type"), 10))
            .add(Col::integer(QStringLiteral("IsLedgerLast")).withDefault(QStringLiteral("0")))
            .add(Col::integer(QStringLiteral("IsListLast")).withDefault(QStringLiteral("0")))
            .add(Col::integer(QStringLiteral("IsSum")).withDefault(QStringLiteral("0")))
            .add(Col::text(QStringLiteral("EditDate"), 30))
            .key({QStringLiteral("SubjectID")})
            .index(QStringLiteral("IX_Subject_TreeID"), {QStringLiteral("TreeID")}),
    };
}

void seedSubject(int)
{
    // The root of the chart carries the code "0".
    InsertIfMissing(QStringLiteral("Subject"), {QStringLiteral("SubjectID")},
                    {{QStringLiteral("SubjectID"), QStringLiteral("0")},
                     {QStringLiteral("TreeID"), QStringLiteral("1")},
                     {QStringLiteral("Name"), QStringLiteral("会计科目")},
                     {QStringLiteral("Type"), QStringLiteral("借")}});
}

SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("subject"), SchemaOrder::Core + 25, 1, subjectTables, seedSubject});

} // namespace
