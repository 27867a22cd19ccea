#include "DbSession.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

SchemaModule growModule(bool grown)
{
    TableDef t{QStringLiteral("TestGrow")};
    t.add(Col::text("K", 10).required()).key({"K"});
    if (grown)
        t.add(Col::money("Amount")).add(Col::sizes());
    return SchemaModule{QStringLiteral("test_grow"), 9500, 1, [t] { return QList<TableDef>{t}; },
                        [](int) { InsertIfMissing("TestGrow", {"K"}, {{"K", "1"}}); }};
}

// The seed's list of rows and how often it ran.
QList<DeliveredRow> firstSeedRows()
{
    return {DeliveredInsert("TestSeedRows", {"K"}, {{"K", "1"}, {"Name", "一"}})};
}
QList<DeliveredRow>& seedRows()
{
    static QList<DeliveredRow> rows = firstSeedRows();
    return rows;
}
int seedRuns = 0;

// Described from the start, as a subsystem's tables are: the databases every
// test of the process opens are made alike, whatever ran before.
const SchemaModuleRegistrar grow(growModule(false));
const SchemaModuleRegistrar cut(SchemaModule{
    QStringLiteral("test_cut"), 9501, 1,
    [] { return QList<TableDef>{TableDef{"TestCut"}.add(Col::text("Txt", 4))}; }, {}});
const SchemaModuleRegistrar seed(SchemaModule{
    QStringLiteral("test_seed_rows"), 9502, 1,
    [] { return QList<TableDef>{TableDef{"TestSeedRows"}.add(Col::text("K", 10).required()).add(Col::text("Name", 20)).key({"K"})}; },
    [](int) {
        ++seedRuns;
        DeliverRows(seedRows());
    },
    {}, [] { return DeliveredRowsFingerprint(seedRows()); }});

} // namespace

class Schema : public DbTest {
protected:
    void TearDown() override
    {
        DbTest::TearDown();
        SchemaRegistry::instance().add(growModule(false));
        seedRows() = firstSeedRows();
    }
};

TEST_F(Schema, EnsureIsIdempotentAndAddsMissingColumns)
{
    // Everything is in place already: a second run changes nothing.
    QString err;
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    const int modules = SQLFirstValue("SELECT COUNT(*) FROM SchemaVersion").toInt();
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM SchemaVersion").toInt(), modules);

    // A module that gains a column gets it on the next run, rows kept.
    SchemaRegistry::instance().add(growModule(false));
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    SchemaRegistry::instance().add(growModule(true));
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_TRUE(ColumnExists("TestGrow", "Amount"));
    EXPECT_TRUE(ColumnExists("TestGrow", "Size20"));
    EXPECT_FALSE(ColumnExists("TestGrow", "Size21"));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM TestGrow").toInt(), 1);
}

TEST_F(Schema, CutToColumnKeepsWholeCharacters)
{
    EXPECT_EQ(CutToColumn("TestCut", "Txt", QStringLiteral("abc𝄞")), QStringLiteral("abc")); // no half pair
    EXPECT_EQ(CutToColumn("TestCut", "Txt", QStringLiteral("货品资料表")), QStringLiteral("货品资料"));
    EXPECT_EQ(CutToColumn("Unknown", "Txt", QStringLiteral("long text")), QStringLiteral("long text"));
}

TEST_F(Schema, ADeliveredRowAddedToTheListReachesAnExistingAccountSetWithoutAVersion)
{
    // A module whose seed delivers a list of rows, at one seed version
    // throughout, new to the account set.
    ExecuteSQL("DROP TABLE TestSeedRows");
    ExecuteSQL("DELETE FROM SchemaVersion WHERE Module = 'test_seed_rows'");
    QList<DeliveredRow>& rows = seedRows();
    seedRuns = 0;
    QString err;
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_EQ(seedRuns, 1);
    // Unchanged list: the seed does not run again.
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_EQ(seedRuns, 1);

    // A user renamed the delivered row; a second row joins the list.
    ExecuteSQL("UPDATE TestSeedRows SET Name = '改' WHERE K = '1'");
    rows << DeliveredInsert("TestSeedRows", {"K"}, {{"K", "2"}, {"Name", "二"}});
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_EQ(seedRuns, 2);
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM TestSeedRows WHERE K = '2'"), "二");
    EXPECT_EQ(SQLFirstValue("SELECT Name FROM TestSeedRows WHERE K = '1'"), "改");
    EXPECT_EQ(SQLFirstValue("SELECT SeedVersion FROM SchemaVersion WHERE Module = 'test_seed_rows'").toInt(), 1);
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_EQ(seedRuns, 2);
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM TestSeedRows").toInt(), 2);
}
