/*
 * Renumbers master codes against a real test database and checks that the tables using a code
 * follow it. Each test creates fixture tables holding the code's column, inserts rows marked by
 * Tag, calls RenumberCode and reads the rows back by that mark, which stays put while the code
 * changes. RenameCodeEverywhere, which handles the type codes, is also called alone, since it
 * reports failure differently. The message recorder shows whether a run stayed silent or told the
 * user why it failed.
 */
#include "CodeReferences.h"
#include "CodeRenumbering.h"
#include "FixtureTables.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

QString valueOf(const QString& table, const QString& column, const QString& tag)
{
    // Table and column names cannot be bound as SQL parameters, so they are put into the text,
    // while the tag is bound. A tag must be unique within its table, because just the first match
    // is returned.
    return SQLFirstValue(QStringLiteral("SELECT %1 FROM %2 WHERE Tag = ?").arg(column, table), {tag});
}

// One row per table, marked by a Tag column so it can be read back.
void addRow(const QString& table, const QString& column, const QString& code, const QString& tag)
{
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, Tag) VALUES (?, ?)").arg(table, column), {code, tag});
}

} // namespace

class CodeRenumberingDb : public DbTest {
protected:
    MsgRecorder msgs;
};

TEST_F(CodeRenumberingDb, ProviderMovesThroughItsBillsAndAbsentTablesArePassedOver)
{
    const QStringList bills{"PO", "Supply", "MatIN", "Pay", "PayMonth"};
    QList<TableDef> fixtures;
    for (const QString& t : bills)
        fixtures << FixtureTable(t, {"ProviderID", "Tag"});
    fixtures << FixtureTable("BH", {"BHID", "Tag"}); // the stock-up plan has no provider column
    EnsureFixtureTables(fixtures);
    // The statement has no IF EXISTS, so POSupply must still be there at this point. Afterwards
    // the renumbering meets a provider table that is missing and has to go on to the others.
    ExecuteSQL("DROP TABLE POSupply"); // a subsystem not installed
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('P1', '红星'), ('P3', '蓝天')");
    for (const QString& t : bills) {
        addRow(t, "ProviderID", "P1", "moved");
        // The P3 row is the control: an update without a condition on the old code would change it
        // too.
        addRow(t, "ProviderID", "P3", "other");
    }

    // Both codes carry spaces. The rows hold a bare P1, so the old code has to be trimmed to match
    // them, and the new one is expected back as P2.
    EXPECT_EQ(RenumberCode(RenumberingOfKind("供应商"), " P1 ", "P2 "), RenumberResult::Done);
    EXPECT_EQ(msgs.count(), 0);
    for (const QString& t : bills) {
        EXPECT_EQ(valueOf(t, "ProviderID", "moved"), "P2") << qPrintable(t);
        EXPECT_EQ(valueOf(t, "ProviderID", "other"), "P3") << qPrintable(t);
    }
    EXPECT_TRUE(KeyValueExists("Provider", "ProviderID", "P2"));
    EXPECT_FALSE(KeyValueExists("Provider", "ProviderID", "P1"));
    // The master row comes last in the column list, after the tables that refer to it.
    EXPECT_EQ(ProviderCodeColumns().last().table, "Provider");
}

TEST_F(CodeRenumberingDb, CustomerTakesHisOrdersReceiptsAndRedemptions)
{
    const QStringList bills{"SO", "SOMeet", "MatOut", "Receive", "RecMonth", "POS_GiftTake"};
    QList<TableDef> fixtures;
    for (const QString& t : bills)
        fixtures << FixtureTable(t, {"CustomerID", "Tag"});
    EnsureFixtureTables(fixtures);
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, ISVIP) VALUES ('C1', '张三', '√')");
    for (const QString& t : bills)
        addRow(t, "CustomerID", "C1", "moved");

    EXPECT_EQ(RenumberCode(RenumberingOfKind("客户"), "C1", "C2"), RenumberResult::Done);
    for (const QString& t : bills)
        EXPECT_EQ(valueOf(t, "CustomerID", "moved"), "C2") << qPrintable(t);
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "C2", "Name"), "张三");
    // The redemptions move before the customer row, which goes last.
    const CodeColumns& order = CustomerCodeColumns();
    EXPECT_EQ(order.last().table, "Customer");
    EXPECT_EQ(order[order.size() - 2].table, "POS_GiftTake");
}

TEST_F(CodeRenumberingDb, TypeCodesFollowIntoEveryTableWithTheColumn)
{
    EnsureFixtureTables({FixtureTable("MatIN", {"InTypeID", "Tag"}), FixtureTable("TypeUse", {"InTypeID", "Tag"}),
                         FixtureTable("TypeIdle", {"InTypeID", "Tag"})});
    // Shows the column under a second name, so a search for tables by column name could come upon
    // the view as well.
    ExecuteSQL("CREATE VIEW TypeUseView AS SELECT InTypeID, Tag FROM TypeUse");
    ExecuteSQL("INSERT INTO InType (InTypeID, TreeID, Name) VALUES ('01', '101', '采购'), ('02', '102', '退货')");
    addRow("MatIN", "InTypeID", "01", "in");
    addRow("TypeUse", "InTypeID", "01", "use");
    addRow("TypeIdle", "InTypeID", "02", "idle");

    // A view is never written (SQLite refuses an UPDATE of a view, so a visit would fail).
    EXPECT_EQ(RenumberCode(RenumberingOfKind("InType"), "01", "09"), RenumberResult::Done);
    // Looked up by TreeID, because InTypeID is the value that has just changed.
    EXPECT_EQ(LookupFieldValue("InType", "TreeID", "101", "InTypeID"), "09");
    EXPECT_EQ(valueOf("MatIN", "InTypeID", "in"), "09");
    EXPECT_EQ(valueOf("TypeUse", "InTypeID", "use"), "09");
    EXPECT_EQ(valueOf("TypeUseView", "InTypeID", "use"), "09");
    // This row holds 02, so a visit to its table with old code 01 must leave it alone.
    EXPECT_EQ(valueOf("TypeIdle", "InTypeID", "idle"), "02");

    // The skipped table is compared without case.
    EXPECT_TRUE(RenameCodeEverywhere("intype", "InTypeID", "09", "07"));
    // The first argument names the table to leave out: InType keeps 09 although MatIN and the
    // others go on to 07. Passing it as intype must have the same effect.
    EXPECT_EQ(LookupFieldValue("InType", "TreeID", "101", "InTypeID"), "09");
    EXPECT_EQ(valueOf("MatIN", "InTypeID", "in"), "07");
    // A column no table has is refused.
    EXPECT_FALSE(RenameCodeEverywhere("InType", "NoSuchColumnID", "09", "07"));

    // A code holding a quote is bound, not pasted.
    EXPECT_EQ(RenumberCode(RenumberingOfKind("InType"), "02", "A'1"), RenumberResult::Done);
    EXPECT_EQ(LookupFieldValue("InType", "TreeID", "102", "InTypeID"), "A'1");
    EXPECT_EQ(valueOf("TypeIdle", "InTypeID", "idle"), "A'1");
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(CodeRenumberingDb, AFailingTableUndoesTheWholeRenumbering)
{
    // The type case: a table refusing inside RenameCodeEverywhere.
    TableDef refusing = FixtureTable("TypeRefuse", {"InTypeID", "Tag"});
    // The unique index makes the table refuse: it will hold both 01 and 09, so turning 01 into 09
    // would give two rows the same code.
    refusing.index("UX_TypeRefuse", {"InTypeID"}, true);
    EnsureFixtureTables({FixtureTable("MatIN", {"InTypeID", "Tag"}), refusing});
    ExecuteSQL("INSERT INTO OutType (OutTypeID, TreeID, Name) VALUES ('01', '101', '销售')");
    ExecuteSQL("INSERT INTO InType (InTypeID, TreeID, Name) VALUES ('01', '101', '采购')");
    addRow("MatIN", "InTypeID", "01", "in");
    addRow("TypeRefuse", "InTypeID", "01", "a");
    addRow("TypeRefuse", "InTypeID", "09", "b");

    // Inside RenumberCode the SQL error becomes a Failed result and a message. MatIN and InType
    // must both read 01 afterwards, whichever of them was updated before the refusal.
    EXPECT_EQ(RenumberCode(RenumberingOfKind("InType"), "01", "09"), RenumberResult::Failed);
    EXPECT_TRUE(msgs.anyStartsWith("SQL语句执行失败!"));
    EXPECT_EQ(LookupFieldValue("InType", "TreeID", "101", "InTypeID"), "01");
    EXPECT_EQ(valueOf("MatIN", "InTypeID", "in"), "01");

    // Alone, RenameCodeEverywhere is a unit of its own.
    msgs.clear();
    // Called directly, the same collision reaches the caller as an SqlError, and the function
    // still has to undo its own updates.
    EXPECT_THROW(RenameCodeEverywhere("InType", "InTypeID", "01", "09"), SqlError);
    EXPECT_EQ(valueOf("MatIN", "InTypeID", "in"), "01");
    EXPECT_EQ(valueOf("TypeRefuse", "InTypeID", "a"), "01");

    // A kind the window does not know moves nothing and succeeds.
    EXPECT_EQ(RenumberCode(RenumberingOfKind("Dept"), "01", "02"), RenumberResult::Done);
    // OutType holds 01 as well, so a fallback to some other kind of code would show here.
    EXPECT_EQ(LookupFieldValue("OutType", "TreeID", "101", "OutTypeID"), "01");
}
