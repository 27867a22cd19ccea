/*
 * Checks the four code trees (departments, regions, stock-in and stock-out types) against the test
 * database, along with the small lookups used beside them. A tree is obtained from CodeTreeTable
 * by its kind; that object then saves edits and is handed to CodeTreeDeleteRefused together with
 * the code and its TreeID. The code is what other tables store, while the TreeID gives the place
 * in the tree, and the tests keep the two different where it matters. Default settings must be in
 * place first, because two of the trees take their rules from them.
 */
#include "CodeTreeData.h"
#include "FixtureTables.h"
#include "Globals.h"
#include "MsgRecorder.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

// Describes one tree for inserting nodes; the name column is listed because Dept calls it DeptNM
// and the others Name.
struct TreeOf {
    CodeTree kind;
    const char* table;
    const char* key;
    const char* nameColumn;
};

const TreeOf kTrees[] = {
    {CodeTree::Dept, "Dept", "DeptID", "DeptNM"},
    {CodeTree::City, "City", "CityID", "Name"},
    {CodeTree::InType, "InType", "InTypeID", "Name"},
    {CodeTree::OutType, "OutType", "OutTypeID", "Name"},
};

void addNode(const TreeOf& t, const QString& code, const QString& treeId)
{
    // The code is written into the name column too, as the tests using these nodes do not depend
    // on the name.
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, TreeID, %3) VALUES (?, ?, ?)")
                   .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.key), QString::fromLatin1(t.nameColumn)),
               {code, treeId, code});
}

} // namespace

class CodeTreeDataDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base may skip the test in its own SetUp. Skipping there does not leave this
        // function, so without the check the fixture tables would be created regardless.
        if (IsSkipped())
            return;
        SetDefaultGlobals();
        EnsureFixtureTables({FixtureTable("MatIN", {"InTypeID"}), FixtureTable("MatOut", {"OutTypeID"})});
    }
    MsgRecorder msgs;
};

TEST_F(CodeTreeDataDb, DeleteIsRefusedWhileACodeOfTheSubtreeIsInUse)
{
    // In every tree: A (TreeID 21) > B (TreeID 211, a code that does not begin with A's), and C.
    for (const TreeOf& t : kTrees) {
        addNode(t, "A", "21");
        addNode(t, "XB", "211");
        addNode(t, "C", "22");
    }
    // Each tree gets one user of XB: Usr for departments, Customer for regions, MatIN and MatOut
    // for the two types. Nothing refers to A or C.
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('007', '李四', 'XB', '')");
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, CityID) VALUES ('C1', '甲', 'XB')");
    ExecuteSQL("INSERT INTO MatIN (InTypeID) VALUES ('XB')");
    ExecuteSQL("INSERT INTO MatOut (OutTypeID) VALUES ('XB')");

    struct Case { CodeTree kind; const char* message; };
    const Case cases[] = {
        {CodeTree::Dept, "此部门已经使用,不能删除"},
        {CodeTree::City, "此地区已经使用,不能删除"},
        {CodeTree::InType, "此入库类型已经使用,不能删除"},
        {CodeTree::OutType, "此进货类型已经使用,不能删除"},
    };
    for (const Case& c : cases) {
        const TreeTable tree = CodeTreeTable(c.kind);
        const QString what = tree.table;
        // XB is in use itself. A is refused because of XB below it, which can be found by TreeID
        // alone: 211 begins with 21, but the code XB does not begin with A.
        for (const char* used : {"XB", "A"}) {
            msgs.clear();
            const QString treeId = LookupFieldValue(tree.table, tree.keyField, used, "TreeID");
            EXPECT_TRUE(CodeTreeDeleteRefused(c.kind, tree, used, treeId)) << qPrintable(what) << used;
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.message)) << qPrintable(what);
        }
        msgs.clear();
        EXPECT_FALSE(CodeTreeDeleteRefused(c.kind, tree, "C", "22")) << qPrintable(what);
        // The root is the base's to refuse.
        EXPECT_FALSE(CodeTreeDeleteRefused(c.kind, tree, "1", "1")) << qPrintable(what);
        // Covers both C and the root: an answer of false must come without a message.
        EXPECT_EQ(msgs.count(), 0) << qPrintable(what);
    }
}

TEST_F(CodeTreeDataDb, ACodeChangedByEditFollowsIntoItsUsersOnlyForDepartmentsAndRegions)
{
    for (const TreeOf& t : kTrees)
        addNode(t, "101", "101");
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('007', '李四', '101', '')");
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name, CityID) VALUES ('P1', '甲', '101')");
    ExecuteSQL("INSERT INTO Customer (CustomerID, Name, CityID) VALUES ('C1', '乙', '101')");

    TreeTable dept = CodeTreeTable(CodeTree::Dept);
    // Arguments are the old code, the new code and the other columns to store.
    ASSERT_TRUE(dept.SaveEdit("101", "109", {{"DeptNM", "销售部"}}));
    EXPECT_EQ(LookupFieldValue("Usr", "UsrID", "007", "DeptID"), "109");
    TreeTable city = CodeTreeTable(CodeTree::City);
    ASSERT_TRUE(city.SaveEdit("101", "109", {{"Name", "华东"}}));
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "P1", "CityID"), "109");
    EXPECT_EQ(LookupFieldValue("Customer", "CustomerID", "C1", "CityID"), "109");
    // An edit of the code leaves the node in its place: CityID becomes 109 while TreeID stays 101.
    EXPECT_EQ(LookupFieldValue("City", "CityID", "109", "TreeID"), "101");

    // The rules of the two type trees are their own.
    for (CodeTree kind : {CodeTree::InType, CodeTree::OutType}) {
        const TreeTable t = CodeTreeTable(kind);
        EXPECT_EQ(t.treeRule, "1111");
        EXPECT_EQ(t.codeRule, "111");
        // With no key references an edit of a type code does not reach its users; carrying type
        // codes along is the job of RenumberCode.
        EXPECT_TRUE(t.keyReferences.isEmpty());
    }
    EXPECT_EQ(dept.treeRule, gSettings.DeptTreeRule);
    EXPECT_EQ(city.codeRule, gSettings.CityCodeRule);
}

TEST_F(CodeTreeDataDb, SalespersonByName)
{
    ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('P02', '张三'), ('P01', '张三'), ('P03', '王五')");
    struct Case { const char* name; const char* id; };
    const Case cases[] = {
        {"", "000"}, {"   ", "000"}, {"李四", "000"}, {" 王五 ", "P03"}, {"张三", "P01"},  // the first by code
    };
    // Blank and unknown names give 000, and the name is trimmed before the search. P02 is inserted
    // before P01, so the P01 expected for the shared name cannot come from insertion order.
    for (const Case& c : cases)
        EXPECT_EQ(SalerIdOfName(QString::fromUtf8(c.name)), c.id) << c.name;
    EXPECT_EQ(SalerNameOfId("P03"), "王五");
    EXPECT_EQ(SalerNameOfId("000"), "");
    // A level counts as full from three characters on: 11 has room left, 111 and 1111 do not.
    EXPECT_FALSE(StockTypeLevelFull("11"));
    EXPECT_TRUE(StockTypeLevelFull("111"));
    EXPECT_TRUE(StockTypeLevelFull("1111"));
}

TEST_F(CodeTreeDataDb, TheTreesAreDeliveredInTheFunctionTreeWithTheirButtons)
{
    const QString base = LookupFieldValue("FunctionEx", "FunctionID", "mnuBase", "TreeID").trimmed();
    ASSERT_FALSE(base.isEmpty());
    struct Case { const char* function; bool renumbers; };
    for (const Case& c : {Case{"Dept", false}, Case{"City", false}, Case{"InType", true}, Case{"OutType", true}}) {
        const QString tree = LookupFieldValue("FunctionEx", "FunctionID", c.function, "TreeID").trimmed();
        EXPECT_EQ(tree.left(base.size()), base) << c.function;
        // Two characters more than the base, with the base as prefix, makes the entry a direct
        // child of it.
        EXPECT_EQ(tree.size(), base.size() + 2) << c.function;
        QStringList buttons;
        QSqlQuery q = NewQuery();
        // Each underscore in LIKE stands for exactly one character, so this finds the buttons
        // directly below the entry, but neither the entry itself nor anything deeper. The order by
        // TreeID is the order compared below.
        ASSERT_TRUE(OpenQuerySQL(q, "SELECT Name FROM FunctionEx WHERE TreeID LIKE ? ORDER BY TreeID", {tree + "__"}));
        while (q.next())
            buttons << FieldText(q, 0);
        QStringList expected{"新增", "修改", "删除", "打印"};
        if (c.renumbers)
            expected << "修改编号";
        EXPECT_EQ(buttons, expected) << c.function;
    }
}

TEST_F(CodeTreeDataDb, DepartmentWarehouse)
{
    ExecuteSQL("INSERT INTO Dept (DeptID, TreeID, DeptNM, LocateID) VALUES ('101', '101', '销售部', '101'), "
               "('102', '102', '仓储部', NULL)");
    const DeptWarehouse w = DeptWarehouseOf("101");
    EXPECT_EQ(w.locateId, "101");
    EXPECT_EQ(w.name, LookupFieldValue("Locate", "LocateID", "101", "Name").trimmed());
    // Keeps the comparison above from passing with two empty names.
    EXPECT_FALSE(w.name.isEmpty());
    EXPECT_TRUE(DeptWarehouseOf("102").locateId.isEmpty());
    EXPECT_TRUE(DeptWarehouseOf("102").name.isEmpty());
}
