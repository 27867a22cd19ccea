// Tables of users, groups, the function tree, grants and warehouse scopes,
// the login log, and the delivered rows of a new account set.

#include "Rights.h"
#include "Schema.h"

namespace {

QList<TableDef> rightsTables()
{
    // A column or index added to this list reaches existing databases by itself, because it
    // changes the fingerprint. Removing, renaming or retyping a column does not: ensureTable only
    // adds what is missing, so such a change needs a schema step.
    return {
        TableDef{QStringLiteral("FunctionEx")}
            .add(Col::text(QStringLiteral("FunctionID"), 100).required())
            .add(Col::text(QStringLiteral("TreeID"), 100))
            .add(Col::text(QStringLiteral("Name"), 100))
            .add(Col::text(QStringLiteral("Des")))
            .add(Col::text(QStringLiteral("EditDate"), 30))
            .key({QStringLiteral("FunctionID")})
            .index(QStringLiteral("IX_FunctionEx_TreeID"), {QStringLiteral("TreeID")}),
        TableDef{QStringLiteral("GrantFunc")}
            .add(Col::identity(QStringLiteral("GrantFuncID")))
            .add(Col::text(QStringLiteral("UsrID"), 100))
            .add(Col::text(QStringLiteral("FunctionID"), 100).required())
            .add(Col::integer(QStringLiteral("GrantFunc")).required().withDefault(QStringLiteral("1")))
            .add(Col::text(QStringLiteral("GrantCtrl")))
            .add(Col::text(QStringLiteral("Operator"), 50))
            .add(Col::dateTime(QStringLiteral("EditDate")))
            .index(QStringLiteral("IX_GrantFunc_UsrID"), {QStringLiteral("UsrID"), QStringLiteral("FunctionID")}),
        TableDef{QStringLiteral("Usr")}
            .add(Col::text(QStringLiteral("UsrID"), 20).required())
            .add(Col::text(QStringLiteral("UsrNM"), 50))
            .add(Col::text(QStringLiteral("Pswd"), 200))
            .add(Col::text(QStringLiteral("DeptID"), 20))
            .add(Col::text(QStringLiteral("LocateIDEdit"), 20))
            .add(Col::text(QStringLiteral("LocateIDView"), 20))
            .add(Col::text(QStringLiteral("TransferLocateID"), 20))
            .add(Col::text(QStringLiteral("UsrGroupIDs"), 200))
            .add(Col::money(QStringLiteral("Discount")))
            .key({QStringLiteral("UsrID")})
            .index(QStringLiteral("IX_Usr_UsrNM"), {QStringLiteral("UsrNM")}),
        TableDef{QStringLiteral("UsrGroup")}
            .add(Col::text(QStringLiteral("UsrGroupID"), 20).required())
            .add(Col::text(QStringLiteral("Name"), 50))
            .add(Col::text(QStringLiteral("Des")))
            .add(Col::text(QStringLiteral("Operator"), 50))
            .add(Col::dateTime(QStringLiteral("EditDate")))
            .key({QStringLiteral("UsrGroupID")}),
        TableDef{QStringLiteral("LocateSet")}
            .add(Col::text(QStringLiteral("UserID"), 20))
            .add(Col::text(QStringLiteral("Locateid"), 20))
            .index(QStringLiteral("IX_LocateSet_UserID"), {QStringLiteral("UserID"), QStringLiteral("Locateid")}),
        TableDef{QStringLiteral("LocateGrant")}
            .add(Col::text(QStringLiteral("UsrID"), 20))
            .add(Col::text(QStringLiteral("LocateIDView"), 20))
            .index(QStringLiteral("IX_LocateGrant_UsrID"), {QStringLiteral("UsrID"), QStringLiteral("LocateIDView")}),
        TableDef{QStringLiteral("LogFile")}
            .add(Col::text(QStringLiteral("LogFileID"), 9).required())
            .add(Col::text(QStringLiteral("ComputerName"), 255))
            .add(Col::text(QStringLiteral("LoginUser"), 100))
            .add(Col::text(QStringLiteral("UserName"), 50))
            .add(Col::dateTime(QStringLiteral("LoginTime")))
            .add(Col::text(QStringLiteral("LogOutTime"), 30))
            .add(Col::integer(QStringLiteral("TimeCount")))
            .key({QStringLiteral("LogFileID")}),
        // The built-in super-user logins and their password hashes.
        TableDef{QStringLiteral("SuperLogin")}
            .add(Col::text(QStringLiteral("LoginName"), 50).required())
            .add(Col::text(QStringLiteral("Pswd"), 200))
            .key({QStringLiteral("LoginName")}),
    };
}

// Runs after the module's tables have been ensured, within the same transaction. The previous seed
// version is ignored because each row is inserted only when its key is missing, so running the
// seed again leaves rows edited by users as they are. For the same reason, changing a value here
// does not alter a row that is already stored.
void seedRights(int)
{
    // The group list "000;" makes "000g" one of this user's grant owners, which ties the user to
    // the group inserted next. No GrantFunc rows are written in this seed, so by itself it grants
    // the user no function.
    InsertIfMissing(QStringLiteral("Usr"), {QStringLiteral("UsrID")},
                    {{QStringLiteral("UsrID"), QStringLiteral("000")},
                     {QStringLiteral("UsrNM"), QStringLiteral("系统管理员")},
                     {QStringLiteral("Pswd"), QString()},
                     {QStringLiteral("DeptID"), QStringLiteral("1")},
                     {QStringLiteral("LocateIDEdit"), QStringLiteral("1")},
                     {QStringLiteral("UsrGroupIDs"), QStringLiteral("000;")}});
    InsertIfMissing(QStringLiteral("UsrGroup"), {QStringLiteral("UsrGroupID")},
                    {{QStringLiteral("UsrGroupID"), QStringLiteral("000")},
                     {QStringLiteral("Name"), QStringLiteral("系统管理员组")}});
    // The code "1" is the one-character root that the tree's level rule expects. Other nodes get
    // codes that begin with it, so it has to stay the top of the tree.
    EnsureFunctionNode(QStringLiteral("System"), QStringLiteral("1"), QStringLiteral("系统功能"));

    // Default passwords of the built-in logins, hashed beforehand so that a
    // new account set never holds them in the clear.
    const QStringList key{QStringLiteral("LoginName")};
    // Keyed by LoginName alone: a password changed later is not put back when the seed runs again.
    InsertIfMissing(QStringLiteral("SuperLogin"), key,
                    {{QStringLiteral("LoginName"), QStringLiteral("SysAdmin")},
                     {QStringLiteral("Pswd"),
                      QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$JnwEed8/HLXwDCdAjoGvvw$"
                                     "ja/Hy02P25AHcs/6eLOIW1Rv3Vpu2TWFBvLO2OofFH4")}});
    InsertIfMissing(QStringLiteral("SuperLogin"), key,
                    {{QStringLiteral("LoginName"), QStringLiteral("Vumatesko")},
                     {QStringLiteral("Pswd"),
                      QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$pG9eNp7SSEhrJB+59IV8qg$"
                                     "zR3rZGUnIa0It9RUxAKNKBdEznOe++70fJJntG2qjj0")}});
}

// Modules are handled in ascending order, so one whose seed delivers function nodes needs a higher
// order than this module, or FunctionEx would not exist yet. The 1 is the seed version: a row
// added to seedRights reaches existing databases only after this number is raised, since the
// module gives no seed fingerprint.
SchemaModuleRegistrar reg(SchemaModule{QStringLiteral("rights"), SchemaOrder::Core + 10, 1, rightsTables, seedRights});

} // namespace
