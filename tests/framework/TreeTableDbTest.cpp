/*
 * Checks a coded tree kept in the City table, where each row has a code (CityID) that the user
 * sees and a TreeID that places it in the hierarchy. The two are numbered by separate rules and
 * may differ, and many cases here depend on that difference. Tests seed rows with node(), call
 * TreeTable, then read City back, so both the returned rows and the stored ones are checked.
 * Refused operations must leave a message and an unchanged table.
 */
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"
#include "TreeTable.h"

namespace {

void node(const QString& code, const QString& treeId, const QString& name = QString())
{
    ExecuteSQL("INSERT INTO City (CityID, TreeID, Name) VALUES (?, ?, ?)", {code, treeId, name});
}

// Gives code/TreeID pairs, not TreeIDs alone, so comparing two snapshots also shows a changed
// code. Trimming keeps column padding out of the comparison.
QStringList treeIds()
{
    QStringList out;
    QSqlQuery q = NewQuery();
    q.exec("SELECT CityID, TreeID FROM City ORDER BY TreeID");
    while (q.next())
        out << FieldText(q, 0).trimmed() + QLatin1Char('/') + FieldText(q, 1).trimmed();
    return out;
}

} // namespace

// The tests count on City holding just the root, code 1 with TreeID 1, when they start.
class TreeTableDb : public DbTest {};

TEST_F(TreeTableDb, CodeRules)
{
    MsgRecorder msgs;
    // One tree per case; the table is City with the rules of the case.
    struct Case {
        const char* rows;  // code/TreeID pairs besides the root
        const char* treeRule;
        const char* codeRule;
        const char* parent;
        const char* nextTreeId;  // next child TreeID of parent
        const char* nextCode;    // next code under parent (as code)
    };
    // In the second case no TreeID lies below 101, so the first child is 10101, while the highest
    // code below it is 101007, so the next code is 101008. The last case stores no row for parent
    // 101 and still gets a TreeID: the number is built from the parent's text and the rows below
    // it.
    const Case cases[] = {
        {"101/101 10101/10101 10102/10102 1010201/1010201", "12233333333", "12233333333", "101", "10103", "10103"},
        {"101/101 101001/x1 101007/x2", "12233333333", "1233333333", "101", "10101", "101008"},
        {"", "12233333333", "1233333333", "1", "101", "101"},
        {"", "1122", "1122", "1", "11", "11"},
        {"101007/101007", "123", "123", "101007", "", "101008"},   // last level: a sibling code
        {"10100A/x1", "1233333333", "1233333333", "101", "101001", ""}, // not a serial: typed by the user
    };
    for (const Case& c : cases) {
        // The root survives between cases because several of them use it as the parent.
        ExecuteSQL("DELETE FROM City WHERE CityID <> '1'");
        for (const QString& pair : QString::fromUtf8(c.rows).split(' ', Qt::SkipEmptyParts))
            node(pair.section('/', 0, 0), pair.section('/', 1, 1));
        TreeTable t("City", "CityID", c.treeRule, c.codeRule);
        EXPECT_EQ(t.NextTreeID(c.parent), QString::fromUtf8(c.nextTreeId)) << c.rows;
        EXPECT_EQ(t.NextCode(c.parent), QString::fromUtf8(c.nextCode)) << c.rows;
    }
}

TEST_F(TreeTableDb, NodeTextsAndTheirCodes)
{
    node("101", "101", "华东");
    TreeTable t("City", "CityID", "12333333333", "123333333333");
    const QList<TreeNodeRow> rows = t.LoadRows();
    ASSERT_EQ(rows.size(), 2);
    // The root comes first in the loaded rows. The text carries a leading space here, which
    // NameOfText must drop.
    EXPECT_EQ(rows[1].text, " 华东 (101)");
    EXPECT_EQ(TreeTable::CodeOfText(rows[1].text), "101");
    EXPECT_EQ(TreeTable::NameOfText(rows[1].text), "华东");
    // Brackets inside a name must not be taken for the code, which is read from the closing
    // parentheses.
    EXPECT_EQ(TreeTable::CodeOfText("A [b] (10101)"), "10101");
}

TEST_F(TreeTableDb, CopyAndCutRenumberTheSubtree)
{
    MsgRecorder msgs;
    TreeTable t("City", "CityID", "1222222222", "1222222222");
    node("102", "102", "甲");
    node("10201", "10201", "甲一");
    node("10202", "10202", "甲二");
    node("103", "103", "乙");
    QList<TreeTable::PastedRow> pasted;
    // 103 has no children yet, so the copy of 102 becomes 10301 and the rest of each TreeID is
    // kept: 10201 turns into 10301 plus 01. The list has the subtree's top row first, then its
    // descendants, and the copies get codes equal to their new TreeIDs.
    ASSERT_TRUE(t.PasteSubtree("102", "103", "103", true, {}, &pasted));
    ASSERT_EQ(pasted.size(), 3);
    EXPECT_EQ(pasted[0].treeId, "10301");
    EXPECT_EQ(pasted[1].treeId, "1030101");
    EXPECT_EQ(pasted[1].parentCode, "10301");
    EXPECT_EQ(pasted[2].treeId, "1030102");
    EXPECT_EQ(pasted[2].text, "甲二 (1030102)");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "1030101", "Name"), "甲一");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "102", "TreeID"), "102"); // the source stays

    // A cut keeps the codes and renumbers TreeID below the new parent.
    ASSERT_TRUE(t.PasteSubtree("102", "10301", "10301", false, {}, &pasted));
    // The copy already put 1030101 and 1030102 below 10301, so the moved node is the third child.
    // Its own child 10202 swaps the prefix 102 for 1030103 and keeps 02.
    EXPECT_EQ(LookupFieldValue("City", "CityID", "102", "TreeID"), "1030103");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "10202", "TreeID"), "103010302");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(TreeTableDb, PasteRefusalsKeepEverything)
{
    MsgRecorder msgs;
    // Rule 1222 has four levels, with lengths 1, 3, 5 and 7.
    TreeTable t("City", "CityID", "1222", "1222");
    node("102", "102", "甲");
    node("10201", "10201", "甲一");
    node("1020101", "1020101", "甲一一");
    node("103", "103", "乙");
    node("10301", "10301", "乙一");
    const QStringList before = treeIds();

    struct Case { const char* source; const char* target; const char* message; };
    const Case cases[] = {
        {"1", "103", "这是根节点，不能全部剪切或复制!"},
        {"102", "1020101", "不能粘贴到自己或自己的下级节点中!"},
        // 1020101 would land at a fifth level, which the rule does not have.
        {"102", "10301", "已经是最末一级,不能再增加下级!"},
    };
    for (const Case& c : cases) {
        for (bool copy : {true, false}) {
            // Cleared for each call, so last() cannot return the message of the previous case.
            msgs.clear();
            EXPECT_FALSE(t.PasteSubtree(c.source, c.target, c.target, copy)) << c.source << c.target;
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message));
            EXPECT_EQ(treeIds(), before) << c.source << " under " << c.target;
        }
    }

    // A full level is refused instead of growing a digit.
    for (int i = 2; i <= 99; ++i)
        node(QStringLiteral("x%1").arg(i), QStringLiteral("103%1").arg(i, 2, 10, QLatin1Char('0')));
    // A new snapshot is needed, as the loop has just filled TreeIDs 10302 to 10399.
    const QStringList full = treeIds();
    msgs.clear();
    // 10201 and its one child would fit the four levels below 103, so the missing hundredth serial
    // is the reason for the refusal.
    EXPECT_FALSE(t.PasteSubtree("10201", "103", "103", true));
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_EQ(treeIds(), full);
}

TEST_F(TreeTableDb, CopiedCodesNeverCollide)
{
    MsgRecorder msgs;
    TreeTable t("City", "CityID", "1222", "1222");
    node("102", "102", "甲");
    node("103", "103", "乙");
    node("10301", "105", "占用"); // a code equal to the TreeID the copy gets
    // TreeID 10301 is free but code 10301 is taken, so the copy keeps that TreeID and takes the
    // next free code, 10302.
    ASSERT_TRUE(t.PasteSubtree("102", "103", "103", true));
    EXPECT_EQ(LookupFieldValue("City", "TreeID", "10301", "CityID"), "10302");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "10301", "TreeID"), "105");
}

TEST_F(TreeTableDb, SaveAndDelete)
{
    MsgRecorder msgs;
    TreeTable t("City", "CityID", "12333333333", "123333333333");
    // Lists the columns elsewhere that hold a CityID and must follow a changed code. An entry for
    // NoSuchTable must not make the later edit fail.
    t.keyReferences = {{"Customer", "CityID"}, {"NoSuchTable", "CityID"}};
    QString treeId;
    // The parent is given first and the code is the user's; the TreeID is worked out and handed
    // back through the last argument.
    ASSERT_TRUE(t.SaveNew("1", "101", {{"Name", "华东"}}, &treeId));
    EXPECT_EQ(treeId, "101");
    ASSERT_TRUE(t.SaveNew("101", "101001", {{"Name", "上海"}}, &treeId));
    EXPECT_EQ(treeId, "101001");
    EXPECT_FALSE(t.SaveNew("1", "101", {{"Name", "重复"}}));
    EXPECT_EQ(msgs.last(), "此科目代码已经存在，请重新输入！");

    // A changed code must be free; the customers of the region follow it.
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, CityID) VALUES ('C1', 'x', '101001')");
    EXPECT_FALSE(t.SaveEdit("101001", "101", {{"Name", "上海"}}));
    EXPECT_EQ(msgs.last(), "此科目代码已经存在，请重新输入！");
    ASSERT_TRUE(t.SaveEdit("101001", "101002", {{"Name", "上海市"}}));
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "C1", "CityID"), "101002");
    EXPECT_EQ(LookupFieldValue("City", "CityID", "101002", "Name"), "上海市");
    EXPECT_FALSE(t.SaveEdit("1", "2", {}));
    EXPECT_EQ(msgs.last(), "根节点编号不能修改!");

    // The root stays; a node goes with its subtree and one event-log row.
    EXPECT_FALSE(t.DeleteSubtree("1", "地区"));
    EXPECT_EQ(msgs.last(), "这是根节点，不能删除，只能修改!");
    node("102", "102", "华南");
    // The subtree is 101 and the renamed 101002, yet the log gets a single row, which holds the
    // top node's code in its Database column.
    ASSERT_TRUE(t.DeleteSubtree("101", "地区"));
    EXPECT_EQ(treeIds(), QStringList({"1/1", "102/102"}));
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM sysEventslog WHERE Database = ?", {"101"}), "1");
}
