#include "CachedTableModel.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>

class CachedTableModelTest : public DbTest {};

// Loading, editing, appending, removing, applying and reloading, with the
// model checked after every signal it sends.
TEST_F(CachedTableModelTest, ChangesStayCachedUntilAppliedInOneGo)
{
    for (const char* user : {"001", "002", "003"})
        ExecuteSQL("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl) VALUES (?, '1010101', 1, '新增,')",
                   {QString::fromLatin1(user)});
    CachedTableModel m("GrantFunc", "GrantFuncID", {"UsrID", "FunctionID", "GrantCtrl"});
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m.open(SqlCondition("FunctionID = ?", {"1010101"})));
    ASSERT_EQ(m.rowCount(), 3);
    const int ctrl = m.fieldColumn("GrantCtrl");
    ASSERT_GE(ctrl, 0);

    EXPECT_TRUE(m.setData(m.index(0, ctrl), "修改,"));
    const int added = m.appendRow({{"UsrID", "004"}, {"FunctionID", "1010101"}, {"GrantCtrl", "删除,"}});
    EXPECT_EQ(added, 3);
    EXPECT_TRUE(m.removeRowAt(1));
    EXPECT_TRUE(m.hasPendingChanges());
    // Nothing is written before the apply.
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM GrantFunc WHERE FunctionID = '1010101'"), "3");

    ASSERT_TRUE(m.applyChanges());
    EXPECT_FALSE(m.hasPendingChanges());
    EXPECT_EQ(SQLFirstValue("SELECT GrantCtrl FROM GrantFunc WHERE UsrID = '001'"), "修改,");
    EXPECT_EQ(SQLFirstValue("SELECT COUNT(*) FROM GrantFunc WHERE UsrID = '002'"), "0");
    EXPECT_EQ(SQLFirstValue("SELECT GrantCtrl FROM GrantFunc WHERE UsrID = '004'"), "删除,");

    // Cancelling drops what was not applied.
    m.setValue(0, "GrantCtrl", "打印,");
    m.cancelChanges();
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.value(0, "GrantCtrl").toString(), "修改,");
}
