// Departments: a code tree that users point to; the login filters its name
// list by it.

#include "Schema.h"

namespace {

// DeptID is the key and the one required column; TreeID gets a separate index.
QList<TableDef> deptTables()
{
    return {
        TableDef{QStringLiteral("Dept")}
            .add(Col::text(QStringLiteral("DeptID"), 20).required())
            .add(Col::text(QStringLiteral("TreeID"), 40))
            .add(Col::text(QStringLiteral("DeptNM"), 100))
            .add(Col::text(QStringLiteral("Des")))
            .add(Col::text(QStringLiteral("Manager"), 50))
            .add(Col::text(QStringLiteral("Tel"), 50))
            .add(Col::text(QStringLiteral("LocateID"), 20))
            .add(Col::text(QStringLiteral("EditDate"), 30))
            .key({QStringLiteral("DeptID")})
            .index(QStringLiteral("IX_Dept_TreeID"), {QStringLiteral("TreeID")}),
    };
}

// Seeds the root department whatever the int argument. EmptyData spares only DeptID 1 in Dept, so
// a root with a different code would be deleted by that clearing.
void seedDept(int)
{
    InsertIfMissing(QStringLiteral("Dept"), {QStringLiteral("DeptID")},
                    {{QStringLiteral("DeptID"), QStringLiteral("1")},
                     {QStringLiteral("TreeID"), QStringLiteral("1")},
                     {QStringLiteral("DeptNM"), QStringLiteral("所有部门")}});
}

// Built during static initialisation, this object hands over both functions, which nothing else in
// the file calls.
SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("dept"), SchemaOrder::Core + 6, 1, deptTables, seedDept});

} // namespace
