// The stock-out bill window as the program opens it: from the menu as a new
// bill under the right of "OutBill", by number from other windows, and
// reloaded in place, on the delivered rows of a fresh database.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fOutBill.h"

#include <QAction>
#include <QToolButton>

namespace {

class OutBillEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gLogin.HomeLocateId = QStringLiteral("101");
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}});
        for (const char* no : {"OUT-A", "OUT-B"}) {
            InsertRow("MatOut", {{"MatIOID", no}, {"LocateID", "101"}, {"CustomerID", "000"}, {"State", "未审核"}});
            InsertRow("MatOutList", {{"MatIOID", no}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 1}, {"Size1", 1}});
        }
        InsertRow("MatOutList", {{"MatIOID", "OUT-B"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 2}, {"Size2", 2}});
    }
    TfrmOutBill* openFromMenu(TMainForm* f)
    {
        f->findChild<QAction*>("actOutBill")->trigger();
        return f->findChild<TfrmOutBill*>();
    }
};

} // namespace

TEST_F(OutBillEntry, TheMenuOpensANewBillForAGrantedUserOnly)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    EXPECT_EQ(openFromMenu(f), nullptr);
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!\r\r(权限:OutBill)");

    grant("OutBill", "保存,单价");
    TfrmOutBill* bill = openFromMenu(f);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->FunctionId, "OutBill");
    EXPECT_EQ(bill->windowTitle(), "出货单");
    EXPECT_TRUE(bill->IsNewBill);
    EXPECT_EQ(bill->edtLocateID->text(), "101");
    QStringList shown;
    for (const DataGridColumn& c : bill->dbgrdData->columns())
        if (c.visible)
            shown << c.fieldName;
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("OutList").mid(0, shown.size()));
    EXPECT_GE(shown.size(), 10);
    // Without "吊牌价" the tag price is hidden.
    const int quote = bill->dbgrdData->columnOfField("QuotePrice");
    ASSERT_GE(quote, 0);
    EXPECT_TRUE(bill->dbgrdData->view()->isColumnHidden(quote));

    // The user's rights decide 新单.
    msgs.clear();
    bill->btnNew->click();
    EXPECT_EQ(msgs.last(), "你无此按钮的权限!");
    bill->Modified = false;
}

TEST_F(OutBillEntry, KeyedOpeningShowsABillAndReloadsTheOpenWindow)
{
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    ASSERT_TRUE(KeyedWindowRegistered("OutBill"));
    // Nothing open: a reload opens nothing.
    EXPECT_FALSE(ReloadKeyedWindow("OutBill", {"OUT-A"}));
    EXPECT_EQ(f->findChild<TfrmOutBill*>(), nullptr);

    grant("OutBill", "新单");
    auto* bill = qobject_cast<TfrmOutBill*>(OpenKeyedWindow("OutBill", "OUT-A"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->edtMatIoID->text(), "OUT-A");
    EXPECT_FALSE(bill->IsNewBill);
    EXPECT_EQ(bill->qryList->rowCount(), 1);

    EXPECT_TRUE(ReloadKeyedWindow("OutBill", {"OUT-B"}));
    EXPECT_EQ(bill->edtMatIoID->text(), "OUT-B");
    EXPECT_EQ(bill->qryList->rowCount(), 2);
    EXPECT_EQ(f->ChildForms().size(), 1);
    // The granted 新单 passes.
    msgs.clear();
    bill->btnNew->click();
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_TRUE(bill->IsNewBill);
    bill->Modified = false;
}
