/*
 * Checks what the distribution module puts into an account set: its tables, two stock types and
 * the signing rights, and how codes held in its tables react when goods or warehouses change. The
 * tests work through the real schema, so the delivered rows must be in place before a body starts.
 * Two of them imitate an older account set: they remove or move delivered rows, overwrite one
 * module's SeedFingerprint in SchemaVersion and call EnsureSchema again to see what is added back.
 * The helpers read codes trimmed, because the checks compare their length and prefix.
 */
#include "CodeRenumbering.h"
#include "DbSession.h"
#include "DistributionSchema.h"
#include "GrantEditor.h"
#include "LocateData.h"
#include "MainMenu.h"
#include "MsgRecorder.h"
#include "Rights.h"
#include "SqlServices.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

namespace {

// The first value arrives as text; toInt turns text that is no number into 0, so an unreadable
// result fails a check for 1 or 2 rather than passing it.
int countOf(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

// A table name cannot be bound as a parameter, so it is spliced in with arg, while the name looked
// for is bound. Trimming matters because callers measure the code's length.
QString typeTree(const QString& table, const QString& name)
{
    return SQLFirstValue(QStringLiteral("SELECT TreeID FROM %1 WHERE Name = ?").arg(table), {name}).trimmed();
}

// Callers use the result as a prefix and for its length, so padding left on it would break both
// comparisons. An unknown function shows up as an empty code.
QString functionTree(const QString& functionId)
{
    return LookupFieldValue("FunctionEx", "FunctionID", functionId, "TreeID").trimmed();
}

} // namespace

class DistributionSchema : public DbTest {
protected:
    // Collects the messages raised during a test, so that a test can demand that bringing the
    // schema up to date stayed silent.
    MsgRecorder msgs;
};

TEST_F(DistributionSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("distribution"), SchemaOrder::Distribution, DistributionDeliveredRows());
}

TEST_F(DistributionSchema, TablesHoldTheirColumnsAndKeys)
{
    const QList<QPair<QString, QStringList>> tables{
        {"BH", {"POID", "LocateID", "SupplyID"}},
        {"bhlist", {"ID", "POID", "MatID", "Model", "Model3", "PackModel", "PackQty", "Price", "QuotePrice", "Qty",
                    "Total", "QuoteTotal", "Unit", "LocateID", "Size1", "Size20"}},
        {"Box", {"BoxID", "SupplyID", "FillDate", "TabNM", "ConfirmNM", "State", "Des", "Operator", "EditDate",
                 "LocateIDOut", "LocateIDIN"}},
        {"BoxList", {"ID", "BoxID", "MatID", "Model", "Model1", "Model2", "Model3", "LocateID", "Unit", "Price",
                     "Discount", "Qty", "Total", "Des", "Operator", "EditDate", "PackModel", "PackQty", "Brand",
                     "TransFee", "QuotePrice", "QuoteTotal", "Size1", "Size20"}},
        {"BoxDiffer", {"MatIoID", "MatID", "Code", "Name", "Model", "DistributeQty", "DeliverQty", "BalQty",
                       "DistributeSize1", "DistributeSize20", "DeliverSize20", "BalSize20"}},
        {"SupplyDiff", {"MatIOID", "MatID", "Code", "BarCode", "Name", "Model", "SupplyQty", "CheckQty", "DiffQty",
                        "SupplySize1", "SupplySize20", "CheckSize20", "DiffSize20"}},
    };
    // Checks presence alone: a further column in a table does not fail the test, a missing one is
    // named as table.column.
    for (const auto& [table, columns] : tables) {
        EXPECT_TRUE(RequireSession().hasTable(table)) << qPrintable(table);
        for (const QString& c : columns)
            EXPECT_TRUE(ColumnExists(table, c)) << qPrintable(table + "." + c);
    }
    // A column that must be absent, which also shows that ColumnExists can answer no and that the
    // loop above is not passing for nothing.
    EXPECT_FALSE(ColumnExists("BH", "ProviderID"));

    // The box and request numbers are keys; lines take their identity.
    ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES ('A1001', 'A1')");
    // The second row names another SupplyID, so the refusal shows that BoxID by itself is the key
    // and not the pair.
    EXPECT_THROW(ExecuteSQL("INSERT INTO Box (BoxID, SupplyID) VALUES ('A1001', 'A2')", {}, false), SqlError);
    ExecuteSQL("INSERT INTO BH (POID, LocateID) VALUES ('BH1', '102')");
    EXPECT_THROW(ExecuteSQL("INSERT INTO BH (POID) VALUES ('BH1')", {}, false), SqlError);
    // No ID is given, so both lines must get one from the table. The quantities 1.5 and -2 add up
    // to -0.5, which needs both the fraction and the sign to be kept.
    ExecuteSQL("INSERT INTO BoxList (BoxID, MatID, Qty) VALUES ('A1001', 'G1', 1.5), ('A1001', 'G2', -2)");
    EXPECT_EQ(SQLFirstValue("SELECT SUM(Qty) FROM BoxList WHERE BoxID = 'A1001'"), "-0.5");
    // Counts over the whole table, so the two lines above must be the first ones in it.
    EXPECT_EQ(countOf("SELECT COUNT(DISTINCT ID) FROM BoxList"), 2);
}

TEST_F(DistributionSchema, TheDistributionStockTypesAreDeliveredOnce)
{
    struct Case { const char* table; const char* key; const char* name; };
    const Case cases[] = {{"OutType", "OutTypeID", "配货出库"}, {"InType", "InTypeID", "配货入库"}};
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString name = QString::fromUtf8(c.name);
        // A child of the root.
        const QString tree = typeTree(table, name);
        EXPECT_EQ(tree.size(), 2) << c.table;
        EXPECT_TRUE(tree.startsWith('1')) << c.table;
        EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Name = ?").arg(table), {name}), 1);
    }

    // An account set from before: a type of that name of its own stays the
    // only one, the missing one comes under the next free code.
    ExecuteSQL("DELETE FROM OutType WHERE Name = '配货出库'");
    // With 11 taken by another type, the redelivered type has to come in as 12, both as its
    // OutTypeID and as its TreeID.
    ExecuteSQL("INSERT INTO OutType (OutTypeID, TreeID, Name) VALUES ('11', '11', '销售出库')");
    // The incoming type keeps its name but moves to 15. It must be recognised by that name: a
    // search by its delivered code would miss it and add a second row.
    ExecuteSQL("UPDATE InType SET InTypeID = '15', TreeID = '15' WHERE Name = '配货入库'");
    // The stored fingerprint no longer fits the module's rows, which is what makes the next
    // EnsureSchema deliver them again.
    ExecuteSQL("UPDATE SchemaVersion SET SeedFingerprint = 'before' WHERE Module = 'distribution'");
    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(LookupFieldValue("OutType", "Name", "配货出库", "OutTypeID"), "12");
    EXPECT_EQ(typeTree("OutType", "配货出库"), "12");
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM InType WHERE Name = '配货入库'"), 1);
    EXPECT_EQ(LookupFieldValue("InType", "Name", "配货入库", "InTypeID"), "15");
    // A repeated run must find the type it has just added and leave it as the single one.
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM OutType WHERE Name = '配货出库'"), 1);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(DistributionSchema, TheShopSigningRightsAreDeliveredAndGranted)
{
    // Under 库存管理, with its two rights, as the packing rights are.
    const QString stock = functionTree("mnuStock");
    // An empty code would be a prefix of everything and let the loop below pass without proving
    // anything.
    ASSERT_FALSE(stock.isEmpty());
    for (const char* function : {"SupplyBill", "BoxBill", "SignShop"}) {
        const QString tree = functionTree(function);
        EXPECT_EQ(tree.left(stock.size()), stock) << function;
        // The same prefix and a longer code together mean a node below the stock menu, not the
        // menu node itself.
        EXPECT_GT(tree.size(), stock.size()) << function;
    }
    const QString sign = functionTree("SignShop");
    EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", "SignShop", "Name"), "配货单签收");
    QStringList buttons;
    // The LIKE pattern also matches the signing node itself, hence the second condition. Ordering
    // by TreeID fixes the sequence the list is compared in.
    QSqlQuery q = OpenPassedOn("SELECT Name FROM FunctionEx WHERE TreeID LIKE ? AND TreeID <> ? ORDER BY TreeID",
                               {sign + "%", sign});
    while (q.next())
        buttons << FieldText(q, 0);
    EXPECT_EQ(buttons, QStringList({"确认签收", "撤消签收"}));

    // Granted through the rights editor, the signing right reaches the user's rights string alone.
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('007', '李四', '1', '')");
    // The user has no group and no grant yet, which reads as -1. The same call after the save must
    // give a string that holds the granted button.
    EXPECT_EQ(GetUserRights("007", "SignShop"), "-1");
    GrantEditor editor;
    ASSERT_TRUE(editor.SetTarget("007"));
    // Stays -1 when no node fits; the ASSERT below then stops the test before -1 is used as a node
    // index. The TreeID prefix keeps a button of the same name under another function from being
    // picked.
    int confirm = -1;
    for (int i = 0; i < editor.Nodes().size(); ++i)
        if (editor.Nodes()[i].TreeID.startsWith(sign) && editor.Nodes()[i].Name == "确认签收")
            confirm = i;
    ASSERT_GE(confirm, 0);
    // Choose takes no node of its own and acts on the selected one, so Select has to come first.
    // GetUserRights is asked after Save has stored the choice.
    editor.Select(confirm);
    editor.Choose(GrantEditor::Grant);
    ASSERT_TRUE(editor.Save());
    const QString rights = GetUserRights("007", "SignShop");
    EXPECT_TRUE(HasButtonRight(rights, "确认签收")) << qPrintable(rights);
    EXPECT_FALSE(HasButtonRight(rights, "撤消签收")) << qPrintable(rights);

    // An account set made before the signing node receives it when opened.
    ExecuteSQL("DELETE FROM FunctionEx WHERE TreeID LIKE ?", {sign + "%"});
    // The function tree belongs to the mainmenu module, so it is that module's fingerprint that
    // has to change, not the one of distribution.
    ExecuteSQL("UPDATE SchemaVersion SET SeedFingerprint = 'before' WHERE Module = 'mainmenu'");
    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_FALSE(functionTree("SignShop").isEmpty());
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM FunctionEx WHERE FunctionID = 'SignShop'"), 1);
}

TEST_F(DistributionSchema, CodesInBoxesAndRequestsFollowAndGuardTheirRecords)
{
    // Merging goods code A into B moves the distribution rows of A's goods.
    ExecuteSQL("INSERT INTO MMF (MatID, Code, Name, KCode) VALUES ('000001', 'A', 'A', 'A'), ('000002', 'B', 'B', 'B')");
    const QStringList goodsTables{"BoxList", "bhlist", "BoxDiffer", "SupplyDiff"};
    for (const QString& t : goodsTables)
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (MatID) VALUES ('000001')").arg(t));
    // The merge is asked for by the visible codes A and B, while the four tables hold the goods'
    // MatID. The rows must therefore go from 000001 to 000002.
    ASSERT_EQ(RenumberCode(MergingOfKind("货品"), "A", "B"), RenumberResult::Done);
    for (const QString& t : goodsTables)
        EXPECT_EQ(SQLFirstValue(QStringLiteral("SELECT MatID FROM %1").arg(t)), "000002") << qPrintable(t);

    // A warehouse a box or a request names cannot be deleted.
    struct Case { const char* table; const char* column; };
    const Case uses[] = {{"Box", "LocateIDOut"}, {"Box", "LocateIDIN"}, {"BoxList", "LocateID"},
                         {"BH", "LocateID"},     {"bhlist", "LocateID"}};
    // An empty text means that deletion is allowed. The rows inserted above name goods but no
    // warehouse, so they do not count as a use.
    EXPECT_EQ(LocateDeleteRefusal({"105"}), "");
    for (const Case& c : uses) {
        // Emptying the four tables in each round leaves a single row that names 105, so a refusal
        // can come from no other column than the one under test. It also frees the key K1 for the
        // next round.
        ExecuteSQL("DELETE FROM Box");
        ExecuteSQL("DELETE FROM BoxList");
        ExecuteSQL("DELETE FROM BH");
        ExecuteSQL("DELETE FROM bhlist");
        // Box and BoxList are keyed by BoxID, the two request tables BH and bhlist by POID.
        const QString keyColumn = QString::fromLatin1(c.table).startsWith("Box") ? "BoxID" : "POID";
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('K1', '105')").arg(c.table, keyColumn, c.column));
        EXPECT_EQ(LocateDeleteRefusal({"105"}), "该仓库已经使用,不能删除,删除后单据信息会丢失!") << c.table << c.column;
    }

    // Renumbering the warehouse takes the boxes along.
    ExecuteSQL("INSERT INTO Box (BoxID, LocateIDOut, LocateIDIN) VALUES ('K2', '101', '105')");
    // The warehouse gets its record here, after the refusals above were decided from the code
    // alone.
    ExecuteSQL("INSERT INTO Locate (LocateID, TreeID, Name) VALUES ('105', '10105', '五店')");
    ASSERT_EQ(RenumberCode(LocateRenumbering(), "105", "106"), RenumberResult::Done);
    EXPECT_EQ(LookupFieldValue("Box", "BoxID", "K2", "LocateIDIN"), "106");
    // This row is left over from the last round of the loop above, whose case is bhlist.
    // Reordering the cases would take it away.
    EXPECT_EQ(LookupFieldValue("bhlist", "POID", "K1", "LocateID"), "106");
}
