// The stock-out bill window as the program opens it: from the menu as a new
// bill under the right of "OutBill", by number from other windows, and
// reloaded in place, on the delivered rows of a fresh database.

#include "CachedTableModel.h"
#include "DataGrid.h"
#include "FormStyle.h"
#include "MainWindowTest.h"
#include "Schema.h"
#include "SystemParams.h"
#include "WindowOpener.h"
#include "ZEdit.h"
#include "fBaseSys2.h"
#include "fOutBill.h"

#include <QAction>
#include <QToolButton>

namespace {

// Covers the ways into the stock-out bill and what a user can then do with it. The menu opens a
// new bill, a keyed opening loads a stored one, and a reload swaps the bill inside the open
// window. The later tests type a line, check its price and sums, and carry a bill through saving,
// auditing and posting. SetUp stores two bills that can be told apart by their line count.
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
        // A second line for OUT-B only: one row in the grid means OUT-A, two rows mean OUT-B.
        InsertRow("MatOutList", {{"MatIOID", "OUT-B"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 2}, {"Size2", 2}});
    }
    // Gives null when the action opened no window, which the first test uses to detect a refusal.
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

    // 新单 is missing from this list. The menu still opens a new bill, but the button of that name
    // inside the window is refused at the end of the test.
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
    // Compared only up to the number of shown columns, so the layout may name more fields; the
    // minimum of 10 keeps a nearly empty grid from passing.
    EXPECT_EQ(shown, FormStyle::GetVisibleFieldNames("OutList").mid(0, shown.size()));
    EXPECT_GE(shown.size(), 10);
    // Without "吊牌价" the tag price is hidden.
    const int quote = bill->dbgrdData->columnOfField("QuotePrice");
    // The column has to exist first: the price is hidden in the view, while its field remains in
    // the grid.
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
    // The key is the bill number. The stored bill is loaded, so IsNewBill is false, unlike after
    // the menu action.
    auto* bill = qobject_cast<TfrmOutBill*>(OpenKeyedWindow("OutBill", "OUT-A"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->edtMatIoID->text(), "OUT-A");
    EXPECT_FALSE(bill->IsNewBill);
    EXPECT_EQ(bill->qryList->rowCount(), 1);

    // The pointer obtained before is used again on purpose. It now shows OUT-B, and the main
    // window still has a single child form, so the reload worked in place.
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

TEST_F(OutBillEntry, ATypedLineIsPricedByTheDeliveredOptionsAndSummed)
{
    MsgRecorder msgs;
    // The options have to be loaded before a line is priced, since the pricing rule comes from
    // them.
    LoadSystemParams();
    // DisCount is the percentage to be paid, not the part taken off: 200 x 90 / 100 = 180.
    InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}, {"DisCount", 90}});
    InsertRow("MMF", {{"MatID", "M2"}, {"Code", "B2"}, {"KeyMatID", "M2"}, {"Name", "长裤"}, {"Model", "蓝"},
                      {"QuotePrice", 200}, {"CostPrice", 60}});
    InsertRow("mmfsize", {{"MatID", "M2"}, {"Size1", 1}, {"Size2", 1}});
    TMainForm* f = makeForm();
    f->show();
    grant("OutBill", "保存,单价");
    TfrmOutBill* bill = openFromMenu(f);
    ASSERT_NE(bill, nullptr);
    // The customer goes in before the goods code, so the discount is known when the code prices
    // the line.
    bill->edtCustomerID->setText("C01");
    bill->AppendEmptyRow();
    bill->qryList->setValue(0, "Code", "B2");
    // The delivered rule: the tag price less the customer's discount.
    EXPECT_EQ(Money::fromString(bill->qryList->value(0, "Price").toString()), Money::fromInt(180));
    bill->SetCurrent(0, "Size2");
    bill->qryList->setValue(0, "Size2", "3");
    EXPECT_EQ(Money::fromString(bill->qryList->value(0, "Qty").toString()), Money::fromInt(3));
    // 3 x 180 = 540. The line keeps two decimals and the footer drops them, so the two texts
    // differ for the same amount.
    EXPECT_EQ(bill->qryList->value(0, "Total").toString(), "540.00");
    EXPECT_EQ(bill->GetFooterValue("Qty"), "3");
    EXPECT_EQ(bill->GetFooterValue("Total"), "540");
    bill->Modified = false;
}

TEST_F(OutBillEntry, AGrantedUserSavesAuditsAndPostsABill)
{
    MsgRecorder msgs;
    LoadSystemParams();
    InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}});
    InsertRow("mmfsize", {{"MatID", "M1"}, {"Size1", 1}, {"Size2", 1}});
    // The stock lies in size 2, the size typed on the line; posting 3 of the 10 pieces leaves the
    // 7 checked below.
    InsertRow("Stock", {{"MatID", "M1"}, {"LocateID", "101"}, {"Qty", 10}, {"Size2", 10}});
    InsertRow("LocateSet", {{"UserID", "007"}, {"Locateid", "101"}});
    TMainForm* f = makeForm();
    f->show();
    // Names a right for each button used below; the options window needs a grant of its own, which
    // comes later.
    grant("OutBill", "新单,保存,审核,确认入帐,确认审核");
    TfrmOutBill* bill = openFromMenu(f);
    ASSERT_NE(bill, nullptr);
    bill->edtCustomerID->setText("C01");
    bill->AppendEmptyRow();
    bill->qryList->setValue(0, "Code", "A1");
    bill->SetCurrent(0, "Size2");
    bill->qryList->setValue(0, "Size2", "3");

    bill->btnSave->click();
    ASSERT_EQ(msgs.last(), "保存成功!");
    const QString no = bill->edtMatIoID->text();
    ASSERT_FALSE(no.isEmpty());
    // OUT-A is already stored, so the saved bill must have been given another number.
    EXPECT_NE(no, "OUT-A");
    // The order matters: the bill is saved, then audited, then posted. Each state is read from the
    // MatOut row and not from the window.
    bill->btnCheck->click();
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", no, "State"), "已审核");
    bill->btnConfirm->click();
    EXPECT_EQ(msgs.last(), "审核入帐成功！\r\r入帐后的单据不能修改和删除!");
    EXPECT_EQ(LookupFieldValue("MatOut", "MatIOID", no, "State"), "已入帐");
    EXPECT_EQ(Money::fromString(SQLFirstValue("SELECT Qty FROM Stock WHERE MatID = 'M1' AND LocateID = '101'")),
              Money::fromInt(7));

    // 系统参数设置: the options window as the menu opens it, for a user who may change the options.
    msgs.clear();
    // Rights on the bill do not carry over to the options: without a grant on UserSetup there is
    // one message and no window.
    bill->NSysConfig->trigger();
    EXPECT_EQ(f->findChild<TfrmBaseSys2*>(), nullptr);
    EXPECT_EQ(msgs.count(), 1);
    grant("UserSetup", "保存");
    bill->NSysConfig->trigger();
    EXPECT_NE(f->findChild<TfrmBaseSys2*>(), nullptr);
    bill->Modified = false;
}
