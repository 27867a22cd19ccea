/*
 * Checks that a contains condition on an indexed text column finds the rows a literal substring
 * match would find, and that the index follows inserts, updates, deletes, a rollback and a table
 * rebuild. The table is described in two forms, with and without the index; a test changes the
 * form by registering the module again and then calling EnsureSchema. The registry outlives a
 * test, so the fixture puts the indexed form back at the end.
 */
#include "DbSession.h"
#include "DbTrans.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

const QString kModule = QStringLiteral("contains_test");

TableDef goods(bool withIndex)
{
    // Mnem is not required, so a row may hold null there.
    TableDef t = TableDef{QStringLiteral("CtxGoods")}
                     .add(Col::text(QStringLiteral("ID"), 20).required())
                     .add(Col::text(QStringLiteral("Mnem"), 20))
                     .key({QStringLiteral("ID")});
    if (withIndex)
        t.containsIndex(QStringLiteral("SX_CtxGoods_Mnem"), QStringLiteral("Mnem"));
    return t;
}

void registerModule(bool withIndex)
{
    // The lambda keeps its own copy of withIndex, because it is called after this function has
    // returned.
    SchemaRegistry::instance().add(SchemaModule{kModule, 9710, 1, [withIndex] { return QList<TableDef>{goods(withIndex)}; }});
}

// Described from the start, as a subsystem's tables are: the databases every
// test of the process opens are made alike, with the table and its index.
const SchemaModuleRegistrar reg(SchemaModule{kModule, 9710, 1, [] { return QList<TableDef>{goods(true)}; }});

// IDs whose mnemonic contains text, through the condition under test.
QString found(const QString& text)
{
    // The last argument has to be the alias the query below gives the table.
    const SqlCondition c = ContainsCondition(QStringLiteral("CtxGoods"), QStringLiteral("Mnem"), text, QStringLiteral("g"));
    QStringList ids;
    ReadPrepared(QStringLiteral("SELECT g.ID FROM CtxGoods g WHERE %1 ORDER BY g.ID").arg(c.sql), c.params,
                 [&](QSqlQuery& q) {
                     while (q.next())
                         ids << FieldText(q, 0);
                 });
    // No match gives an empty string. IDs are text, so "4" sorts before "A".
    return ids.join(',');
}

void addRows(const QList<QPair<const char*, const char*>>& rows)
{
    // A null pointer is stored as SQL NULL, not as an empty string.
    for (const auto& [id, mnem] : rows)
        InsertRow(QStringLiteral("CtxGoods"),
                  {{"ID", QString::fromUtf8(id)}, {"Mnem", mnem ? QVariant(QString::fromUtf8(mnem)) : QVariant()}});
}

} // namespace

class ContainsIndex : public DbTest {
protected:
    void TearDown() override
    {
        // Registering here, and not at the end of a test, also covers a test that an ASSERT ended
        // early.
        DbTest::TearDown();
        registerModule(true);
    }
};

TEST_F(ContainsIndex, FindsWhatALiteralContainsMatchFindsAndFollowsEveryChange)
{
    // Rows 3 to 6 come in pairs: read as wildcards, B%C would also find row 4 and X_Y would also
    // find row 6.
    addRows({{"1", "XYZABCQ"}, {"2", "abcd"}, {"3", "B%CD"}, {"4", "BXCD"}, {"5", "X_Y1"}, {"6", "XAY1"},
             {"7", "红色衬衫"}, {"8", nullptr}, {"9", "AB"}});
    struct Case {
        const char* text;
        const char* ids;
    };
    const Case cases[] = {
        {"ABC", "1,2"},     // case does not count, anywhere in the text
        {"abc", "1,2"},
        {"B%C", "3"},       // a typed % or _ means itself
        {"X_Y", "5"},
        {"色衬衫", "7"},
        {"AB", "1,2,9"},    // shorter than a trigram
        {"ZZZ", ""},
        {"ABCDEFGHIJ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(found(QString::fromUtf8(c.text)), QString::fromLatin1(c.ids));
    }
    EXPECT_TRUE(ContainsCondition(QStringLiteral("CtxGoods"), QStringLiteral("Mnem"), QString()).isEmpty());

    // Row 4 gains ABC, row 1 loses it and row 2 goes, so the answer moves from "1,2" to "4".
    ExecuteSQL(QStringLiteral("UPDATE CtxGoods SET Mnem = 'QQABCQQ' WHERE ID = '4'"));
    ExecuteSQL(QStringLiteral("UPDATE CtxGoods SET Mnem = 'NONE' WHERE ID = '1'"));
    ExecuteSQL(QStringLiteral("DELETE FROM CtxGoods WHERE ID = '2'"));
    EXPECT_EQ(found(QStringLiteral("ABC")), "4");
    EXPECT_EQ(found(QStringLiteral("NON")), "1");

    // Rolled back with the rest of its transaction.
    {
        // No commit follows: leaving the block rolls the row back.
        DbTransaction tx;
        addRows({{"A", "ROLLABC"}});
        EXPECT_EQ(found(QStringLiteral("ABC")), "4,A");
    }
    EXPECT_EQ(found(QStringLiteral("ABC")), "4");
}

TEST_F(ContainsIndex, AnExistingTableGetsItFilledAndARebuiltTableKeepsIt)
{
    // As on an account set from before the index.
    ExecuteSQL(QStringLiteral("DROP TABLE CtxGoods"));
    // On SQLite the index is a table of its own, which dropping CtxGoods leaves behind.
    if (RequireSession().dialect().type() == DbType::SQLite)
        ExecuteSQL(QStringLiteral("DROP TABLE SX_CtxGoods_Mnem"));
    registerModule(false);
    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << error.toStdString();
    // Written while there is no index, so finding them later depends on EnsureSchema filling it.
    addRows({{"1", "OLDABC"}, {"2", "OLDXYZ"}});

    registerModule(true);
    ASSERT_TRUE(EnsureSchema(&error)) << error.toStdString();
    EXPECT_EQ(found(QStringLiteral("DABC")), "1");
    // Index tables are no data tables.
    EXPECT_FALSE(IsKnownTable(QStringLiteral("SX_CtxGoods_Mnem")));

    // After the two changes below the rows are OLDQQQ, OLDXYZ and NEWABC.
    RebuildTable(goods(true), {});
    addRows({{"3", "NEWABC"}});
    ExecuteSQL(QStringLiteral("UPDATE CtxGoods SET Mnem = 'OLDQQQ' WHERE ID = '1'"));
    EXPECT_EQ(found(QStringLiteral("ABC")), "3");
    EXPECT_EQ(found(QStringLiteral("OLD")), "1,2");

    if (RequireSession().dialect().type() == DbType::SQLite) {
        // The look-up goes through the trigram table, not over every row.
        const SqlCondition c = ContainsCondition(QStringLiteral("CtxGoods"), QStringLiteral("Mnem"), QStringLiteral("ABC"));
        QStringList plan;
        ReadPrepared(QStringLiteral("EXPLAIN QUERY PLAN SELECT ID FROM CtxGoods WHERE %1").arg(c.sql), c.params,
                     [&](QSqlQuery& q) {
                         // Column 3 of SQLite's query plan is the readable detail text.
                         while (q.next())
                             plan << FieldText(q, 3);
                     });
        EXPECT_TRUE(plan.join('|').contains(QStringLiteral("VIRTUAL TABLE INDEX"))) << plan.join('|').toStdString();
    }
}
