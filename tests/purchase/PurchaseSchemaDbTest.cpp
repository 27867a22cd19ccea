#include "PurchaseSchema.h"
#include "DbSession.h"
#include "Schema.h"
#include "SqlServices.h"
#include "SubsystemChecks.h"
#include "TestDb.h"

class PurchaseSchema : public DbTest {
protected:
    // The names of the button nodes under the function's node.
    static QStringList buttonsOf(const QString& functionId)
    {
        const QString tree = LookupFieldValue("FunctionEx", "FunctionID", functionId, "TreeID").trimmed();
        QStringList names;
        QSqlQuery q = OpenPassedOn("SELECT Name FROM FunctionEx WHERE TreeID LIKE ? AND TreeID <> ? ORDER BY Name",
                                   {tree + "%", tree});
        while (q.next())
            names << FieldText(q, 0).trimmed();
        return names;
    }
};

TEST_F(PurchaseSchema, ModuleIsRegisteredAtItsOrderAndRecorded)
{
    ExpectSubsystemModule(QStringLiteral("purchase"), SchemaOrder::Purchase, PurchaseDeliveredRows());
}

TEST_F(PurchaseSchema, AnOlderAccountSetGetsTheReturnListsRightsOnUpgrade)
{
    // The return list and the bills it opens test these names under their own function.
    const QStringList tested{"确认入帐", "撤消入帐", "批量入帐", "作废", "设置", "不控制制单人查询", "保存", "新单", "格式"};
    for (const QString& name : tested)
        EXPECT_TRUE(buttonsOf("InBillReturn").contains(name)) << qPrintable(name);
    EXPECT_FALSE(buttonsOf("InBillReturn").contains("会计凭证生成"));

    // An account set from before: the names missing, the purchase seed recorded as it was then.
    const QString tree = LookupFieldValue("FunctionEx", "FunctionID", "InBillReturn", "TreeID").trimmed();
    for (const QString& name : tested)
        ExecuteSQL("DELETE FROM FunctionEx WHERE TreeID LIKE ? AND TreeID <> ? AND Name = ?", {tree + "%", tree, name});
    ExecuteSQL("UPDATE SchemaVersion SET SeedFingerprint = 'older' WHERE Module = 'purchase'");
    RequireSession().invalidateCatalog();
    QString error;
    ASSERT_TRUE(EnsureSchema(&error)) << qPrintable(error);
    for (const QString& name : tested)
        EXPECT_TRUE(buttonsOf("InBillReturn").contains(name)) << qPrintable(name);
}
