/*
 * Checks the finance module's part of the database schema against a real test database. One test
 * compares the module's registration with its delivered rows. Another takes finance tables,
 * columns and an index away, runs EnsureSchema and looks for the missing parts and the old rows.
 * The last walks the function tree, using financeTreeOf to turn a function id into its TreeID and
 * financeChildNames to read the buttons below it. The tests work on the current session's
 * database, so the upgrade test must finish taking things apart before it calls EnsureSchema.
 */
#include "DbSession.h"
#include "FinanceSchema.h"
#include "Money.h"
#include "MsgRecorder.h"
#include "SqlError.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

namespace {

// Asks the engine's own catalogue, which differs between PostgreSQL and SQLite. Both sides are
// lowered because PostgreSQL folds unquoted names to lower case, so IX_PayList_MatIOID is stored
// there as ix_paylist_matioid.
bool financeHasIndex(const QString& name)
{
    const QString sql = RequireSession().isPostgres()
                            ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE lower(indexname) = lower(?)")
                            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(?)");
    return SQLFirstValue(sql, {name}).toInt() == 1;
}

QString financeTreeOf(const QString& functionId)
{
    return LookupFieldValue("FunctionEx", "FunctionID", functionId, "TreeID").trimmed();
}

// Names of the nodes right below a function-tree node, in tree order.
QStringList financeChildNames(const QString& treeId)
{
    // Each level of the tree adds two characters to TreeID. The prefix match alone would also
    // return the node itself and its grandchildren; the length test leaves the direct children, so
    // below a node of 4 characters just the rows of 6 pass.
    QStringList names;
    FillComboFromSQL("SELECT Name FROM FunctionEx WHERE TreeID LIKE ? AND LENGTH(TreeID) = ? ORDER BY TreeID",
                     {treeId + "%", int(treeId.size()) + 2}, names);
    return names;
}

} // namespace

class FinanceSchema : public DbTest {};

TEST_F(FinanceSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("finance"), SchemaOrder::Finance, FinanceDeliveredRows());
}

TEST_F(FinanceSchema, AnAccountSetMadeBeforeGainsTheMonthLocksAndProviderBalancesAndKeepsItsRows)
{
    MsgRecorder msgs;
    // Only the bills' and master data's modules had run: no month-lock
    // tables, no opening balance on providers, no index of write-offs by bill.
    ExecuteSQL("DROP TABLE RecMonth");
    ExecuteSQL("DROP TABLE SubjectBegin");
    ExecuteSQL("DROP INDEX IX_PayList_MatIOID");
    for (const char* column : {"EndTotal", "BeginMonth"})
        ExecuteSQL(QStringLiteral("ALTER TABLE Provider DROP COLUMN %1").arg(column));
    // With the finance row gone and the other two fingerprints changed, the recorded versions no
    // longer match the modules, as in an account set made before this one.
    ExecuteSQL("DELETE FROM SchemaVersion WHERE Module = 'finance'");
    ExecuteSQL("UPDATE SchemaVersion SET Fingerprint = 'before' WHERE Module IN ('bills', 'masterdata')");
    ExecuteSQL("INSERT INTO Provider (ProviderID, Name) VALUES ('P1', '甲供应商')");
    ExecuteSQL("INSERT INTO Pay (PayID, ProviderID, Total, State) VALUES ('PAY1', 'P1', 400, '已入帐')");
    ExecuteSQL("INSERT INTO PayList (PayID, MatIOID, Total) VALUES ('PAY1', 'IN1', 400)");
    ExecuteSQL("INSERT INTO PayMonth (YearMonth, ProviderID, TotalEnd, State) VALUES ('202612', 'P1', 600, '月结成功')");
    // The tables were dropped by plain SQL, so the session's knowledge of the catalogue is
    // discarded before hasTable is asked.
    RequireSession().invalidateCatalog();
    // Proves that the parts are really gone; otherwise the expectations after EnsureSchema could
    // pass without any work done.
    ASSERT_FALSE(RequireSession().hasTable("RecMonth"));
    ASSERT_FALSE(ColumnExists("Provider", "EndTotal"));

    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    EXPECT_TRUE(RequireSession().hasTable("RecMonth"));
    EXPECT_TRUE(RequireSession().hasTable("SubjectBegin"));
    for (const char* column : {"EndTotal", "BeginMonth"})
        EXPECT_TRUE(ColumnExists("Provider", column)) << column;
    EXPECT_TRUE(financeHasIndex("IX_PayList_MatIOID"));
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "P1", "Name"), "甲供应商");
    EXPECT_EQ(SQLFirstValue("SELECT Total FROM Pay WHERE PayID = 'PAY1'"), "400");
    EXPECT_EQ(SQLFirstValue("SELECT Total FROM PayList WHERE PayID = 'PAY1' AND MatIOID = 'IN1'"), "400");
    EXPECT_EQ(SQLFirstValue("SELECT State FROM PayMonth WHERE YearMonth = '202612'"), "月结成功");

    // The new columns and tables take their values.
    ExecuteSQL("UPDATE Provider SET EndTotal = ?, BeginMonth = ? WHERE ProviderID = 'P1'",
               {Money::fromString("1234.5678").toVariant(), "202601"});
    // All four decimals must come back, so the added column may not round to cents.
    EXPECT_EQ(LookupFieldValue("Provider", "ProviderID", "P1", "EndTotal"), "1234.5678");
    ExecuteSQL("INSERT INTO RecMonth (YearMonth, CustomerID, State) VALUES ('202612', 'C1', '初始化')");
    ExecuteSQL("INSERT INTO SubjectBegin (TreeID, BeginMonth, State) VALUES ('1010101', '202612', '月结成功')");
    EXPECT_THROW(ExecuteSQL("INSERT INTO RecMonth (YearMonth, CustomerID) VALUES ('202612', 'C1')", {}, false),
                 SqlError)
        << "one row per month and customer";
    // Holds after the refused duplicate insert too: that failure arrives as an exception and not
    // as a message.
    EXPECT_EQ(msgs.count(), 0);
}

TEST_F(FinanceSchema, EveryRightThePayablesWindowsTestIsAFunctionNode)
{
    const QString payables = financeTreeOf("mnuPay");
    ASSERT_FALSE(payables.isEmpty());
    // The buttons shared by the list windows. The nodes below append their own to it, and since
    // the lists are compared in TreeID order, a changed order fails as well as a missing name.
    const QStringList list{"新增", "修改", "删除", "打印", "导出", "显示单价", "显示成本价", "显示吊牌价", "毛利率", "毛利"};
    const struct {
        const char* functionId;
        const char* name;
        bool underPayables;
        QStringList buttons;
    } nodes[] = {
        {"PayBill", "付款单", true, list + QStringList{"新单", "保存", "刷新", "确认入帐", "撤消入帐", "批量入帐", "浏览"}},
        {"PayBegin", "应付初始化", true, list + QStringList{"保存", "入帐", "撤消入帐", "全部清零"}},
        {"PayConfirm", "应付款月结", true, {"确认月结", "撤消月结"}},
        {"PayAdjust", "应付款调整", true, {"新单", "保存", "修改", "确认入帐", "打印"}},
        {"RecAdjust", "应收款调整", true, {"新单", "保存", "修改", "确认入帐", "打印"}},
        {"PrePayBill", "预付款单", true, {"新单", "保存", "修改", "确认入帐", "打印"}},
        {"RepPayMonthReport", "应付款余额表", false, list + QStringList{"明细帐"}},
        {"ProviderList", "应付款明细帐", false, list},
        {"RepInPayEx", "供应商对帐单汇总", false, list + QStringList{"设置", "格式"}},
    };
    for (const auto& n : nodes) {
        const QString tree = financeTreeOf(n.functionId);
        ASSERT_FALSE(tree.isEmpty()) << n.functionId;
        EXPECT_EQ(LookupFieldValue("FunctionEx", "FunctionID", n.functionId, "Name"), n.name);
        // Depth and parent are tested apart: the three nodes outside the payables branch must
        // still lie at the same depth, two characters longer than the mnuPay node.
        EXPECT_EQ(tree.size(), payables.size() + 2) << n.functionId;
        EXPECT_EQ(tree.startsWith(payables), n.underPayables) << n.functionId;
        EXPECT_EQ(financeChildNames(tree), n.buttons) << n.functionId;
    }
}
