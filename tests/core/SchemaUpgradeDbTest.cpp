/*
 * Runs the numbered upgrade steps of one schema module against a database that already holds rows.
 * The module's single table is registered again with another quantity type or another list of
 * steps, EnsureSchema is called, and the step number in SchemaVersion, a run counter and the rows
 * themselves tell what happened. The cases of the first test build on one another in one database,
 * so their order matters. The registry is shared by the whole process, which is why the fixture
 * puts the text description without steps back after each test.
 */
#include "DbSession.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <functional>

namespace {

const QString kModule = QStringLiteral("upgrade_test");

// The quantity type is left open so one table can be described before and after its type change.
// Key and index belong to the description so that a rebuild has something to lose.
TableDef quantities(ColType qtyType)
{
    return TableDef{QStringLiteral("UpgQty")}
        .add(Col::text(QStringLiteral("ID"), 20).required())
        .add(ColumnDef{QStringLiteral("Qty"), qtyType})
        .key({QStringLiteral("ID")})
        .index(QStringLiteral("IX_UpgQty_Qty"), {QStringLiteral("Qty")});
}

// Shared by the steps of both tests; each test sets it to 0 before it registers them.
int stepRuns = 0;

// A module without a row in SchemaVersion also reads as 0, because an empty value converts to 0.
int recordedStep()
{
    return SQLFirstValue(QStringLiteral("SELECT StepVersion FROM SchemaVersion WHERE Module = ?"), {kModule}).toInt();
}

// Name, order number and seed version stay the same in each call, so only the column type and the
// steps can make EnsureSchema act differently.
void registerModule(ColType qtyType, const QList<SchemaStep>& steps)
{
    SchemaRegistry::instance().add(
        SchemaModule{kModule, 9700, 1, [qtyType] { return QList<TableDef>{quantities(qtyType)}; }, {}, steps});
}

// Described from the start, as a subsystem's tables are: the databases every
// test of the process opens are made alike, with the text quantities.
const SchemaModuleRegistrar reg(
    SchemaModule{kModule, 9700, 1, [] { return QList<TableDef>{quantities(ColType::Text)}; }});

} // namespace

class SchemaUpgrade : public DbTest {
protected:
    void TearDown() override
    {
        // Left with money quantities or test steps, the registry would describe another table to
        // whichever test comes next.
        DbTest::TearDown();
        registerModule(ColType::Text, {});
    }
};

TEST_F(SchemaUpgrade, StepsRunOnceInOrderAndAFailureKeepsTheDatabase)
{
    // "C|" splits into "C" and an empty part, which is stored as NULL. D holds the smallest
    // negative amount that four decimals can express.
    for (const char* row : {"A|1.5", "B|2", "C|", "D|-0.0001"}) {
        const QStringList parts = QString::fromLatin1(row).split('|');
        InsertRow(QStringLiteral("UpgQty"), {{"ID", parts[0]}, {"Qty", parts[1].isEmpty() ? QVariant() : parts[1]}});
    }
    ASSERT_EQ(recordedStep(), 0);

    const SchemaStep countRun{1, [] { ++stepRuns; }};
    // The table is created first and the duplicate key 'A' fails after it, so UpgHalfDone remains
    // only if the failed step is not rolled back.
    const SchemaStep failing{2, [] {
                                 ExecuteSQL(QStringLiteral("CREATE TABLE UpgHalfDone (ID INTEGER)"));
                                 ExecuteSQL(QStringLiteral("INSERT INTO UpgQty (ID) VALUES ('A')"), {}, false);
                             }};
    // The quantity column turns from text into money, its values moved over.
    const SchemaStep toMoney{2, [] {
                                 // Without NULLIF an empty text would reach the CAST, which an
                                 // engine may refuse or turn into 0.
                                 RebuildTable(quantities(ColType::Money),
                                              {{QStringLiteral("Qty"),
                                                QStringLiteral("CAST(NULLIF(Qty, '') AS NUMERIC(19,4))")}});
                             }};

    struct Case {
        const char* what;
        ColType qtyType;
        QList<SchemaStep> steps;
        bool ok;
        int runs;         // of step 1, counted over the whole table
        int version;      // recorded afterwards
        bool halfDoneTable;
    };
    // The recorded step goes 1, 1, 1, 2, 2. The failing step and the money step both carry number
    // 2: since the failure leaves 1 recorded, the next case still gets to run its own step 2. Step
    // 1 runs in the first case only, so the counter stays at 1.
    const Case cases[] = {
        {"a new step runs", ColType::Text, {countRun}, true, 1, 1, false},
        {"and only once", ColType::Text, {countRun}, true, 1, 1, false},
        {"a failing step", ColType::Text, {countRun, failing}, false, 1, 1, false},
        {"a type change with its data", ColType::Money, {countRun, toMoney}, true, 1, 2, false},
        {"nothing left to run", ColType::Money, {countRun, toMoney}, true, 1, 2, false},
    };
    stepRuns = 0;
    MsgRecorder msgs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registerModule(c.qtyType, c.steps);
        QString error;
        EXPECT_EQ(EnsureSchema(&error), c.ok) << error.toStdString();
        EXPECT_EQ(stepRuns, c.runs);
        EXPECT_EQ(recordedStep(), c.version);
        EXPECT_EQ(IsKnownTable(QStringLiteral("UpgHalfDone")), c.halfDoneTable);
        EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM UpgQty")).toInt(), 4);
    }

    // Every row kept its value, now as a number.
    const QStringList expected{"A:1.5", "B:2", "C:", "D:-0.0001"};
    QStringList got;
    QSqlQuery q = OpenPassedOn(QStringLiteral("SELECT ID, Qty FROM UpgQty ORDER BY ID"));
    while (q.next())
        got << FieldText(q, 0) + ':' + FieldText(q, 1);
    EXPECT_EQ(got, expected);
    // 1.5 + 2 = 3.5; the condition leaves out the NULL of C and the negative D.
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT SUM(Qty) FROM UpgQty WHERE Qty > 0")), "3.5");
    // The rebuilt table keeps its key and its index.
    EXPECT_THROW(ExecuteSQL(QStringLiteral("INSERT INTO UpgQty (ID) VALUES ('A')"), {}, false), SqlError);
    // One unit is a ten-thousandth, so 12345 units read back as 1.2345.
    InsertRow(QStringLiteral("UpgQty"), {{"ID", "E"}, {"Qty", Money::fromUnits(12345).toVariant()}});
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty FROM UpgQty WHERE ID = 'E'")), "1.2345");
}

// A table made from the current description needs no upgrade, so the steps are recorded as done
// without running: with steps 1 and 3 the recorded number is 3, the highest, and the counter stays
// 0.
TEST_F(SchemaUpgrade, ANewModuleIsMadeFromTheDescriptionWithoutRunningSteps)
{
    // As on a database that never had the module.
    ExecuteSQL(QStringLiteral("DROP TABLE UpgQty"));
    ExecuteSQL(QStringLiteral("DELETE FROM SchemaVersion WHERE Module = ?"), {kModule});
    stepRuns = 0;
    registerModule(ColType::Money, {SchemaStep{1, [] { ++stepRuns; }}, SchemaStep{3, [] { ++stepRuns; }}});
    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << error.toStdString();
    EXPECT_EQ(stepRuns, 0);
    EXPECT_EQ(recordedStep(), 3);
    InsertRow(QStringLiteral("UpgQty"), {{"ID", "A"}, {"Qty", "1.25"}});
    // 1.25 * 2 = 2.5 shows that the column calculates as money.
    EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT Qty * 2 FROM UpgQty")), "2.5");
}
