// The stock query as the program opens it, on the delivered rows of a fresh
// database: 库存管理 → 库存一览表 for a user granted the function, the
// delivered layout and footer totals, and Ctrl+H of a bill window opening the
// same single window.

#include "DataGrid.h"
#include "MainMenu.h"
#include "MainWindowTest.h"
#include "SqlListModel.h"
#include "fMoveBill.h"
#include "fStockList.h"

#include <QAction>
#include <QToolButton>

namespace {

class StockListEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gLogin.HomeLocateId = QStringLiteral("101");
        ExecuteSQL("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '101')");
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}, {"RetailPrice", 30}});
        InsertRow("MMF", {{"MatID", "M2"}, {"Code", "B2"}, {"KeyMatID", "M2"}, {"Name", "长裤"}, {"RetailPrice", 50}});
        InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 4}, {"Size1", 4}});
        InsertRow("Stock", {{"MatID", "M2"}, {"LocateID", "101"}, {"Qty", 2}, {"Size2", 2}});
    }
};

} // namespace

TEST_F(StockListEntry, TheMenuOpensTheQueryAndBillsOpenTheSameWindow)
{
    bool listed = false;
    for (const MenuGroup& g : MainMenus())
        if (g.caption == QStringLiteral("库存管理"))
            listed = g.entryNames.contains(QStringLiteral("actStockList"));
    EXPECT_TRUE(listed);

    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("StockList", "打印,格式,设置,显示单价");
    grant("MoveBill", "保存");
    f->findChild<QAction*>("actStockList")->trigger();
    auto* list = f->findChild<TfrmStockList*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FunctionId, "StockList");
    EXPECT_EQ(list->windowTitle(), "库存查询");
    EXPECT_TRUE(list->qrydata->statement().isEmpty());
    QStringList shown;
    for (const DataGridColumn& c : list->DBGrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    EXPECT_GE(shown.size(), 10);
    EXPECT_TRUE(shown.contains("Qty"));

    list->btnCode->click();
    ASSERT_EQ(list->qrydata->rowCount(), 2);
    EXPECT_EQ(list->GetFooterValue("Qty"), "6.00");
    EXPECT_EQ(list->GetFooterValue("RetailTotal"), "220.00");

    // Ctrl+H of a bill window: the one stock query opens again.
    f->findChild<QAction*>("actMoveBill")->trigger();
    auto* bill = f->findChild<TfrmMoveBill*>();
    ASSERT_NE(bill, nullptr);
    bill->popStockList->trigger();
    flushDeletes();
    const QList<TfrmStockList*> open = f->findChildren<TfrmStockList*>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.first()->qrydata->statement().isEmpty());
    bill->Modified = false;
}
