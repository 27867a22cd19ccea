#include "DbSession.h"
#include "DbTrans.h"
#include "GenericPlans.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <optional>

namespace {

SchemaModuleRegistrar testModule(SchemaModule{
    QStringLiteral("test_generic_plans"), 9002, 1,
    [] {
        return QList<TableDef>{TableDef{QStringLiteral("TestPlans")}
                                   .add(Col::text(QStringLiteral("K"), 10).required())
                                   .key({QStringLiteral("K")})};
    },
    {}});

std::string modeOn(DbSession& s)
{
    QSqlQuery q(s.db());
    if (!q.exec(QStringLiteral("SELECT current_setting('plan_cache_mode')")) || !q.next())
        return "(failed)";
    return q.value(0).toString().toStdString();
}

} // namespace

class GenericPlansScope : public DbTest {};

// Inside a scope the statements keep one plan and still see the unit's own
// rows; outside a unit the session's own connection is left as it was (the
// scope sends it nothing), inside one it is switched for the scope only.
TEST_F(GenericPlansScope, StatementsKeepOnePlanAndSeeTheUnitsRows)
{
    struct Case {
        const char* name;
        bool inUnit;
    };
    for (const Case& c : {Case{"outside a unit", false}, Case{"inside a unit", true}}) {
        SCOPED_TRACE(c.name);
        DbSession& session = RequireSession();
        const bool pg = session.isPostgres();
        const QString key = QString::fromLatin1(c.inUnit ? "unit" : "plain");
        std::optional<DbTransaction> unit;
        if (c.inUnit)
            unit.emplace();
        ExecuteSQL(QStringLiteral("INSERT INTO TestPlans (K) VALUES (?)"), {key});
        {
            GenericPlans scope;
            EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM TestPlans WHERE K = ?"), {key}).toInt(), 1);
            if (pg) {
                EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toStdString(),
                          "force_generic_plan");
                EXPECT_EQ(modeOn(session), c.inUnit ? "force_generic_plan" : "auto");
            }
        }
        EXPECT_EQ(CurrentSession(), &session);
        if (pg)
            EXPECT_EQ(modeOn(session), "auto");
        if (unit)
            EXPECT_TRUE(unit->commit());
    }
}
