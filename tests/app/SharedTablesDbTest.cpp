// The tables, columns, indexes and delivered rows that more than one business
// subsystem reads or writes: on a fresh account set, and reaching an account
// set made before them at start-up.

#include "BillsSchema.h"
#include "DbSession.h"
#include "FormStyle.h"
#include "LocateData.h"
#include "MsgRecorder.h"
#include "Schema.h"
#include "SqlServices.h"
#include "TestDb.h"

namespace {

// Checks the shared schema by running EnsureSchema against databases in different states and
// comparing the result with the lists below. One routine, expectEverythingInPlace, judges both a
// fresh account set and one stripped back to an older state, so the two must end up alike. The
// older state is made from the same lists, which means a name added to them is both dropped and
// expected back. Row counts taken around a further EnsureSchema show that repeating it adds
// nothing. The last test turns to the refusal to delete a warehouse.
const QStringList kTables{"MatOutPayType", "ChkStock", "BillPre", "Coin", "CashPaper", "VipFull", "POS_Gift",
                          "CheckBillListBarcode"};
// Table first, column second; the pairs serve both the existence check and the DROP COLUMN
// statements.
const QList<QPair<QString, QString>> kColumns{{"MatOut", "IsNotSale"},        {"MatOut", "IsOrder"},
                                              {"MatOut", "CashPaperID"},      {"MatOut", "CashPaperTotal"},
                                              {"MatOutList", "SaleQtyRate"},  {"MatOutList", "SizeField"}};
const QStringList kIndexes{"IX_MatOut_FillDate",          "IX_MatOut_LocateID",       "IX_MatOut_Operator_FillDate",
                           "IX_MatOut_TabNM_FillDate",    "IX_MatOutList_MatID",      "IX_MatOutPayType_MatIOID",
                           "IX_ChkStock_MatIOID",         "IX_VipFull_CustomerID",    "IX_POS_Gift_ConsumeTotal",
                           "IX_CheckBillListBarcode_Computer", "IX_SOList_MatID"};
const QStringList kSubjects{"1243", "2121", "1131", "5101", "5401"};

// Both sides are lowered because PostgreSQL folds unquoted names to lower case, so
// IX_MatOut_FillDate is listed there as ix_matout_filldate.
bool hasIndex(const QString& name)
{
    const QString sql = RequireSession().isPostgres()
                            ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE lower(indexname) = lower(?)")
                            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(?)");
    return SQLFirstValue(sql, {name}).toInt() == 1;
}

int count(const QString& sql, const SqlParams& params = {})
{
    return SQLFirstValue(sql, params).toInt();
}

class SharedTables : public DbTest {
protected:
    // Uses EXPECT throughout, so one run reports all that is missing instead of stopping at the
    // first gap. Subjects are counted and must come to exactly 1, which catches a row delivered
    // twice as well as one not delivered.
    void expectEverythingInPlace()
    {
        for (const QString& t : kTables)
            EXPECT_TRUE(RequireSession().hasTable(t)) << qPrintable(t);
        for (const auto& [table, column] : kColumns)
            EXPECT_TRUE(ColumnExists(table, column)) << qPrintable(table + "." + column);
        for (const QString& i : kIndexes)
            EXPECT_TRUE(hasIndex(i)) << qPrintable(i);
        EXPECT_EQ(LookupFieldValue("PayType", "PayTypeID", "CASHPAPER", "PayType"), "现金券");
        EXPECT_EQ(LookupFieldValue("PayType", "PayTypeID", "MEMORYCARD", "PayType"), "储值卡");
        EXPECT_EQ(LookupFieldValue("PayType", "PayTypeID", "000", "PayType"), "现金");
        EXPECT_EQ(LookupFieldValue("Coin", "CoinID", "RMB", "Name"), "人民币");
        for (const QString& s : kSubjects)
            EXPECT_EQ(count("SELECT COUNT(*) FROM Subject WHERE SubjectID = ?", {s}), 1) << qPrintable(s);
        EXPECT_TRUE(FormStyle::Exists(kOutListLayout));
        EXPECT_TRUE(FormStyle::Exists("frmOutPos"));
    }
    // As a fixture member it records from before the test body starts, so the fresh-set test can
    // demand that no message was shown.
    MsgRecorder msgs;
};

} // namespace

TEST_F(SharedTables, AFreshAccountSetHasThemOnce)
{
    expectEverythingInPlace();
    // The fixed subjects sit under the root, each at its own first-level code.
    QStringList trees;
    for (const QString& s : kSubjects) {
        const QString tree = LookupFieldValue("Subject", "SubjectID", s, "TreeID").trimmed();
        // The root's code "1" plus two more characters makes three; a longer code would mean the
        // subject hangs under another one.
        EXPECT_EQ(tree.size(), 3) << qPrintable(s);
        EXPECT_TRUE(tree.startsWith("1")) << qPrintable(s);
        trees << tree;
    }
    // Two subjects sharing a tree code would shrink the list below the five of kSubjects.
    trees.removeDuplicates();
    EXPECT_EQ(trees.size(), kSubjects.size());
    EXPECT_EQ(LookupFieldValue("Subject", "SubjectID", "1243", "Name"), "库存商品");

    // The stock-out line layout: its read-only columns and the sizes are there,
    // the POS list's cash-voucher column hidden at 12.
    const QList<LayoutField> outList = FormStyle::Load(kOutListLayout);
    QStringList names;
    for (const LayoutField& f : outList)
        names << f.FieldNM;
    for (const QString& c : OutListReadOnlyColumns() + QStringList{"Code", "Qty", "Price", "total", "Size1", "LocateQty"})
        EXPECT_TRUE(names.contains(c)) << qPrintable(c);
    EXPECT_EQ(FormStyle::GetFieldCaption(kOutListLayout, "Name"), "品名");
    const QList<LayoutField> pos = FormStyle::Load("frmOutPos");
    // Stops the test here if the layout is too short, since pos[11], the twelfth field, is read
    // next.
    ASSERT_GE(pos.size(), 12);
    EXPECT_EQ(pos[11].FieldNM, "CashPaperTotal");
    EXPECT_EQ(pos[11].FieldDes, "现金券");
    EXPECT_FALSE(pos[11].Visible);

    // A second start delivers nothing again.
    const int layouts = count("SELECT COUNT(*) FROM FormStyle");
    // Counted before the repeated start, so that rows inserted again show up as a difference.
    const int subjects = count("SELECT COUNT(*) FROM Subject");
    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FormStyle"), layouts);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Subject"), subjects);
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(SharedTables, AnOlderAccountSetGainsThemAtStartUpAndKeepsItsRows)
{
    // An account set from before: none of the shared tables, columns, indexes
    // or delivered rows; a bill, a subject 1243 of its own and a kept layout.
    for (const QString& t : kTables)
        ExecuteSQL(QStringLiteral("DROP TABLE %1").arg(t));
    // Dropping the tables above has already taken their indexes along, so a plain DROP INDEX would
    // fail for those; hence the check first.
    for (const QString& i : kIndexes)
        if (hasIndex(i))
            ExecuteSQL(QStringLiteral("DROP INDEX %1").arg(i));
    // Comes after the indexes because SQLite refuses to drop a column that an index still uses.
    for (const auto& [table, column] : kColumns)
        ExecuteSQL(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
    ExecuteSQL("DELETE FROM PayType WHERE PayTypeID IN ('CASHPAPER', 'MEMORYCARD')");
    ExecuteSQL("DELETE FROM Subject WHERE SubjectID IN ('2121', '1131', '5101', '5401')");
    // Renamed rather than deleted: the name 商品 differs from the delivered 库存商品, so an overwrite at
    // start-up would be noticed.
    ExecuteSQL("UPDATE Subject SET Name = '商品' WHERE SubjectID = '1243'");
    ExecuteSQL("DELETE FROM FormStyle WHERE FrmID IN ('OutList', 'frmOutPos')");
    ExecuteSQL("DELETE FROM SchemaVersion WHERE Module IN ('purchase', 'retail', 'stock', 'sales', 'distribution', 'finance')");
    // These two modules stay on record but with a fingerprint that differs from the current one,
    // while the six deleted above look as if they had never been installed. The start-up thus has
    // to handle both an upgrade and a first installation.
    ExecuteSQL("UPDATE SchemaVersion SET Fingerprint = 'before', SeedFingerprint = NULL WHERE Module IN ('bills', 'masterdata')");
    ExecuteSQL("INSERT INTO MatOut (MatIOID, CustomerID, State) VALUES ('OUT1', '000', '已入帐')");
    ExecuteSQL("INSERT INTO MatOutList (MatIOID, MatID, Qty) VALUES ('OUT1', 'G1', 2)");
    // The tables and columns were dropped by plain SQL, so what the session remembers of the
    // catalog must go before EnsureSchema looks at it.
    RequireSession().invalidateCatalog();

    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    expectEverythingInPlace();
    EXPECT_EQ(LookupFieldValue("Subject", "SubjectID", "1243", "Name"), "商品");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", "OUT1", "State"), "已入帐");
    // The quantity is part of the condition, so the line must survive the added columns with its
    // value as well as its key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MatOutList WHERE MatIOID = 'OUT1' AND Qty = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SchemaVersion WHERE Module = 'retail' AND SeedVersion = 1"), 1);
    // Here count reads the stored version itself, not a number of rows.
    EXPECT_EQ(count("SELECT SeedVersion FROM SchemaVersion WHERE Module = 'bills'"), 2);

    // Once: a second start changes nothing.
    const int layouts = count("SELECT COUNT(*) FROM FormStyle");
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FormStyle"), layouts);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PayType WHERE PayTypeID = 'CASHPAPER'"), 1);
}

TEST_F(SharedTables, AWarehouseWithAKeptStocktakingScanIsNotDeleted)
{
    // Without the scan the refusal is empty, so the message below can come from nothing but the
    // inserted row.
    EXPECT_TRUE(LocateDeleteRefusal({"102"}).isEmpty());
    ExecuteSQL("INSERT INTO CheckBillListBarcode (CheckID, ComputerName, MatID, LocateID, ChkQty) "
               "VALUES ('NEW', 'PC1', 'G1', '102', 1)");
    EXPECT_EQ(LocateDeleteRefusal({"102"}), "该仓库已经使用,不能删除,删除后单据信息会丢失!");
}
