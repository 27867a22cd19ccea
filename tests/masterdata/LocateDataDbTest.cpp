/*
 * Checks warehouse renumbering and the branch-code check against a test database. The fixture puts
 * one row for code 102 and one for 103 into each listed column outside Locate, and the tests count
 * rows per column to tell moved codes from untouched ones. Messages raised on the way are read
 * from the fixture's recorder, so that result and message can be compared together.
 */
#include "Globals.h"
#include "LocateData.h"
#include "LocateFixtures.h"
#include "MsgRecorder.h"
#include "TestDb.h"

class LocateDataDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        EnsureLocateListTables();
        // 102 sits below the head warehouse; its code does not start with 101.
        AddLocate("102", "10101", "分店");
        AddLocate("102001", "1010101", "分店一部");
        AddLocate("103", "102", "三店");
        const CodeColumns& list = LocateCodeColumns();
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].table == "Locate")
                continue;
            // The tag also fills the other required text columns, so a number per list entry keeps
            // rows of one table from sharing a key.
            AddLocateUse(list[i], "102", QStringLiteral("a%1").arg(i));
            AddLocateUse(list[i], "103", QStringLiteral("b%1").arg(i));
        }
    }
    MsgRecorder msgs;
};

TEST_F(LocateDataDb, RenumberingMovesEveryTableOfTheListAndKeepsTheTree)
{
    const QString treeId = LookupFieldValue("Locate", "LocateID", "102", "TreeID");
    EXPECT_EQ(RenumberCode(LocateRenumbering(), " 102 ", "109"), RenumberResult::Done);
    EXPECT_EQ(msgs.count(), 0);
    for (const CodeColumn& c : LocateCodeColumns()) {
        EXPECT_EQ(LocateUses(c, "102"), 0) << qPrintable(c.table + "." + c.column);
        EXPECT_EQ(LocateUses(c, "109"), 1) << qPrintable(c.table + "." + c.column);
        if (c.table != "Locate")
            EXPECT_EQ(LocateUses(c, "103"), 1) << qPrintable(c.table + "." + c.column);
    }
    EXPECT_EQ(LookupFieldValue("Locate", "LocateID", "109", "TreeID"), treeId);

    // The subtree of 109's parent still holds it and its child, by TreeID.
    const SqlCondition scope = TreeTable::SubtreeCondition("Locate", "LocateID", "101", "LocateID");
    QStringList found;
    QSqlQuery q = OpenBoundQuery("SELECT LocateID FROM Locate WHERE " + scope.sql + " ORDER BY LocateID", scope.params);
    while (q.next())
        found << FieldText(q, 0);
    // Warehouse 103 stays out: its TreeID is 102, which does not begin with 101.
    EXPECT_EQ(found, QStringList({"101", "102001", "109"}));
    EXPECT_TRUE(TreeTable::SubtreeCondition("Locate", "LocateID", "1", "LocateID").isEmpty());
    EXPECT_TRUE(TreeTable::SubtreeCondition("Locate", "LocateID", "", "LocateID").isEmpty());

    // To a code that exists: refused before anything changes.
    EXPECT_EQ(RenumberCode(LocateRenumbering(), "109", "103"), RenumberResult::NewCodeRefused);
    EXPECT_EQ(msgs.last(), "新编号和现有仓库编号重复,请重新输入");
    EXPECT_EQ(LocateUses({"Stock", "LocateID"}, "109"), 1);
}

TEST_F(LocateDataDb, AFailureAtTheEndOfTheListKeepsEveryRow)
{
    const CodeColumn last = LocateCodeColumns().last();
    // With the row added next, this column already holds 109, so changing 102 to 109 here breaks
    // the unique index and the SQL fails.
    ExecuteSQL(QStringLiteral("CREATE UNIQUE INDEX UX_Refuse ON %1 (%2)").arg(last.table, last.column));
    AddLocateUse(last, "109", "c");
    EXPECT_EQ(RenumberCode(LocateRenumbering(), "102", "109"), RenumberResult::Failed);
    EXPECT_TRUE(msgs.anyStartsWith("SQL语句执行失败!"));
    // One row under 102 in each column shows that no part of the failed renumbering stayed.
    for (const CodeColumn& c : LocateCodeColumns())
        EXPECT_EQ(LocateUses(c, "102"), 1) << qPrintable(c.table + "." + c.column);
}

TEST_F(LocateDataDb, BranchCodes)
{
    // The numbering option is stored as 1/0.
    struct Case { int prefixed; const char* code; const char* codePre; CodePreCheck result; const char* message; };
    // AddLocate gave warehouse 102 the branch code 102, so 103 may not take it while 102 itself
    // may keep it. A blank branch code is refused when the option is 1.
    const Case cases[] = {
        {0, "103", "", CodePreCheck::Ok, ""},
        {1, "103", " ", CodePreCheck::Required, "系统参数已经设置按分公司代号区分单据前缀,\r\r,请输入公司代号"},
        {1, "103", "103", CodePreCheck::Ok, ""},
        {0, "103", "102", CodePreCheck::Taken, "代号不能重复,\r\r,请重新输入代号"},
        {0, "102", "102", CodePreCheck::Ok, ""},  // its own branch code
    };
    for (const Case& c : cases) {
        ExecuteSQL("UPDATE MatIOSysOption SET ISUsedBarCode = ? WHERE ID = '001'", {c.prefixed});
        // An Ok case expects an empty last message, so one left from the case before would fail
        // it.
        msgs.clear();
        EXPECT_EQ(CheckCodePre(c.code, c.codePre), c.result) << c.codePre;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << c.codePre;
    }
}
