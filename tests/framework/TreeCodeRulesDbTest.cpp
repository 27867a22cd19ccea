/*
 * Checks how tree codes are numbered by a rule string in which each digit is the width of one
 * level. A code's length therefore decides its level, and a next code is the parent's code plus a
 * serial padded to the level's width. The database tests store rows through node() and then ask
 * for the next free code.
 */
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TreeCodeRules.h"

namespace {
SchemaModuleRegistrar testTree(SchemaModule{
    QStringLiteral("test_treecode"), 9100, 1,
    [] {
        return QList<TableDef>{TableDef{QStringLiteral("TestTree")}
                                   .add(Col::text(QStringLiteral("NodeID"), 20).required())
                                   .add(Col::text(QStringLiteral("TreeID"), 40))
                                   .key({QStringLiteral("NodeID")})};
    },
    {}});

void node(const QString& id, const QString& tree)
{
    ExecuteSQL("INSERT INTO TestTree (NodeID, TreeID) VALUES (?, ?)", {id, tree});
}
} // namespace

TEST(TreeCode, LevelOfCode)
{
    struct Case { const char* code; const char* rule; int level; };
    // Rule 12233333333 ends its levels at lengths 1, 3, 5, 8 and so on. Length 4 of 1010 matches
    // no end, so the answer is the rule's own length, 11.
    const Case cases[] = {
        {"1", "12233333333", 1},      {"101", "12233333333", 2},    {"10101", "12233333333", 3},
        {"10101001", "12233333333", 4}, {"1010", "12233333333", 11}, {"", "12233333333", 1},
        {"10", "1222222222", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeCode::LevelOfCode(c.code, c.rule), c.level) << c.code;
}

class TreeCodeDb : public DbTest {};

TEST_F(TreeCodeDb, NextChildAndNextCode)
{
    MsgRecorder msgs;
    node("1", "1");
    node("101", "101");
    node("10101", "10101");
    node("10102", "10102");
    node("10102001", "10102001"); // grandchildren do not disturb the count
    EXPECT_EQ(TreeCode::NextTreeID("101", "12233333333", "TestTree"), "10103");
    EXPECT_EQ(TreeCode::NextTreeID("1", "12233333333", "TestTree"), "102");
    EXPECT_EQ(TreeCode::NextTreeID("10102", "12233333333", "TestTree"), "10102002");
    EXPECT_EQ(TreeCode::NextTreeID("", "12233333333", "TestTree"), "");
    EXPECT_EQ(TreeCode::NextCode("101", "12233333333", "TestTree", "NodeID"), "10103");

    // A full level is refused instead of growing a digit.
    node("199", "199");
    EXPECT_EQ(TreeCode::NextTreeID("1", "12233333333", "TestTree"), "");
    // The recorder counts from the start of the test, so the empty parent and the full level give
    // one message between them.
    EXPECT_EQ(msgs.count(), 1);
    // A prefix is matched literally.
    node("1_1", "1_1");
    EXPECT_EQ(TreeCode::NextTreeID("10101", "12233333333", "TestTree"), "10101001");
}

TEST_F(TreeCodeDb, NextCodeAtLastLevelMakesASibling)
{
    // These TreeIDs are no codes, so 101008 can come from NodeID alone.
    node("101001", "x1");
    node("101007", "x2");
    EXPECT_EQ(TreeCode::NextCode("101007", "123", "TestTree", "NodeID"), "101008");
    node("10100A", "x3");
    // The highest code is not a serial: the user types the code.
    EXPECT_EQ(TreeCode::NextCode("101007", "123", "TestTree", "NodeID"), "");
}
