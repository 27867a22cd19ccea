// The warehouse and shop tree. Its windows live with the master data; the
// table comes first because the login and the rights already point into it.

#include "Schema.h"

namespace {

// Describes the Locate table and its two starting rows and registers both as one schema module.
// locateTables only builds the definition and seedLocate only adds rows; they share no state, and
// the registrar at the end takes them by address. The seed needs the table to exist before it
// runs.
QList<TableDef> locateTables()
{
    // Only LocateID is marked required, so readers must cope with empty values in the other text
    // columns; the login, for one, tests CodePre for that.
    return {
        TableDef{QStringLiteral("Locate")}
            .add(Col::text(QStringLiteral("LocateID"), 20).required())
            .add(Col::text(QStringLiteral("TreeID"), 40))
            .add(Col::text(QStringLiteral("Name"), 100))
            .add(Col::text(QStringLiteral("CodePre"), 20))
            .add(Col::text(QStringLiteral("Des")))
            .add(Col::text(QStringLiteral("Manager"), 50))
            .add(Col::text(QStringLiteral("Tel"), 50))
            .add(Col::text(QStringLiteral("Address"), 200))
            .add(Col::text(QStringLiteral("BandType"), 10))
            .add(Col::text(QStringLiteral("LocateType"), 20))
            .add(Col::integer(QStringLiteral("IsOutByStock")).withDefault(QStringLiteral("0")))
            .add(Col::text(QStringLiteral("state"), 20))
            .add(Col::money(QStringLiteral("Area")))
            .add(Col::money(QStringLiteral("MaxQty")))
            .add(Col::text(QStringLiteral("EditDate"), 30))
            .key({QStringLiteral("LocateID")})
            .index(QStringLiteral("IX_Locate_TreeID"), {QStringLiteral("TreeID")}),
    };
}

void seedLocate(int)
{
    // Both rows are identified by LocateID alone. The login falls back to LocateID "1" for a user
    // without a valid warehouse, so that row has to stay.
    const QStringList key{QStringLiteral("LocateID")};
    // "1" stands for all warehouses; "101" is the head warehouse.
    InsertIfMissing(QStringLiteral("Locate"), key,
                    {{QStringLiteral("LocateID"), QStringLiteral("1")},
                     {QStringLiteral("TreeID"), QStringLiteral("1")},
                     {QStringLiteral("Name"), QStringLiteral("所有仓库/门店")},
                     {QStringLiteral("CodePre"), QStringLiteral("1")},
                     {QStringLiteral("IsOutByStock"), 0},
                     {QStringLiteral("state"), QStringLiteral("正常")}});
    // TreeID "101" begins with "1", so LoadLocates, which orders by TreeID, lists this row after
    // the one for all warehouses.
    InsertIfMissing(QStringLiteral("Locate"), key,
                    {{QStringLiteral("LocateID"), QStringLiteral("101")},
                     {QStringLiteral("TreeID"), QStringLiteral("101")},
                     {QStringLiteral("Name"), QStringLiteral("总仓")},
                     {QStringLiteral("CodePre"), QStringLiteral("101")},
                     {QStringLiteral("LocateType"), QStringLiteral("自营店")},
                     {QStringLiteral("IsOutByStock"), 0},
                     {QStringLiteral("state"), QStringLiteral("正常")}});
}

// Constructed during static initialisation, so no other code has to name it.
SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("locate"), SchemaOrder::Core + 5, 1, locateTables, seedLocate});

} // namespace
