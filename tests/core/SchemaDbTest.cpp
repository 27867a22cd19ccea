#include "DbSession.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

class Schema : public DbTest {};

TEST_F(Schema, EnsureIsIdempotentAndAddsMissingColumns)
{
    // Everything is in place already: a second run changes nothing.
    QString err;
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    const int modules = SQLFirstValue("SELECT COUNT(*) FROM SchemaVersion").toInt();
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM SchemaVersion").toInt(), modules);

    // A module that gains a column gets it on the next run, rows kept.
    TableDef t{QStringLiteral("TestGrow")};
    t.add(Col::text("K", 10).required()).key({"K"});
    auto module = [](const TableDef& def) {
        return SchemaModule{QStringLiteral("test_grow"), 9500, 1, [def] { return QList<TableDef>{def}; },
                            [](int) { InsertIfMissing("TestGrow", {"K"}, {{"K", "1"}}); }};
    };
    SchemaRegistry::instance().add(module(t));
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    t.add(Col::money("Amount")).add(Col::sizes());
    SchemaRegistry::instance().add(module(t));
    ASSERT_TRUE(EnsureSchema(&err)) << err.toStdString();
    EXPECT_TRUE(ColumnExists("TestGrow", "Amount"));
    EXPECT_TRUE(ColumnExists("TestGrow", "Size20"));
    EXPECT_FALSE(ColumnExists("TestGrow", "Size21"));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM TestGrow").toInt(), 1);
}

TEST_F(Schema, CutToColumnKeepsWholeCharacters)
{
    SchemaRegistry::instance().add(SchemaModule{
        QStringLiteral("test_cut"), 9501, 1,
        [] { return QList<TableDef>{TableDef{"TestCut"}.add(Col::text("Txt", 4))}; }, {}});
    EXPECT_EQ(CutToColumn("TestCut", "Txt", QStringLiteral("abc𝄞")), QStringLiteral("abc")); // no half pair
    EXPECT_EQ(CutToColumn("TestCut", "Txt", QStringLiteral("货品资料表")), QStringLiteral("货品资料"));
    EXPECT_EQ(CutToColumn("Unknown", "Txt", QStringLiteral("long text")), QStringLiteral("long text"));
}

TEST_F(Schema, ADeliveredRowAddedToTheListReachesAnExistingAccountSetWithoutAVersion)
{
    // A module whose seed delivers a list of rows, at one seed version throughout.
    static QList<DeliveredRow> rows;
    static int seedRuns = 0;
    rows = {DeliveredInsert("TestSeedRows", {"K"}, {{"K", "1"}, {"Name", "一"}})};
    seedRuns = 0;
    SchemaRegistry::instance().add(SchemaModule{
        QStringLiteral("test_seed_rows"), 9502, 1,
        [] { return QList<TableDef>{TableDef{"TestSeedRows"}.add(Col::text("K", 10).required()).add(Col::text("Name", 20)).key({"K"})}; },
        [](int) {
            ++seedRuns;
            DeliverRows(rows);
        },
        {}, [] { return DeliveredRowsFingerprint(rows); }});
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
