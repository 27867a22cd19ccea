// The stock-out bill as the program opens it from 销售管理, on the delivered
// rows of a fresh database: the credit dialog on leaving the customer, and a
// forced return authorised by a second user granted "退货" under the
// delivered function "OutBillReturn".

#include "CachedTableModel.h"
#include "MainWindowTest.h"
#include "Passwords.h"
#include "Schema.h"
#include "SystemParams.h"
#include "ZEdit.h"
#include "fCreditLimit.h"
#include "fOutBill.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Plays two scenes on one bill window: the credit dialog that appears when the customer edit is
// left, and a return that is refused until a second user authorises it. SetUp prepares a posted
// bill for the debt, a red bill R1 as the return, and an order S9 that blocks it. Both behaviours
// hang on options that are read into the global settings before the window opens.
class OutBillReturnEntry : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        gLogin.HomeLocateId = QStringLiteral("101");
        InsertRow("MMF", {{"MatID", "M1"}, {"Code", "A1"}, {"KeyMatID", "M1"}, {"Name", "衬衫"}});
        InsertRow("Customer", {{"CustomerID", "C01"}, {"Name", "甲客户"}, {"MaxSale", 2000}});
        InsertRow("MatOut", {{"MatIOID", "B1"}, {"LocateID", "101"}, {"CustomerID", "C01"}, {"State", "已入帐"}});
        InsertRow("MatOutList", {{"MatIOID", "B1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Total", 750}});
        InsertRow("MatOut", {{"MatIOID", "R1"}, {"LocateID", "101"}, {"CustomerID", "C01"}, {"State", "未审核"},
                             {"RedBill", "√"}, {"OutKind", "退货"}});
        InsertRow("MatOutList", {{"MatIOID", "R1"}, {"MatID", "M1"}, {"LocateID", "101"}, {"Qty", -1}, {"Size1", -1}});
        // A 补货 order with M1, the goods that R1 returns; the refusal below names this order.
        InsertRow("SO", {{"SOID", "S9"}, {"CustomerID", "000"}, {"SOType", "补货"}});
        InsertRow("SOList", {{"SOID", "S9"}, {"MatID", "M1"}});
        // The options are changed in the table first and loaded afterwards; the other way round
        // the settings would keep the old values.
        ExecuteSQL("UPDATE SoftUserMsg SET IsAutoMaxSale = 1, ISReturnBH = 1 WHERE SoftUserID = '000'");
        LoadSystemParams();
    }
    TfrmOutBill* openFromMenu(TMainForm* f)
    {
        f->findChild<QAction*>("actOutBill")->trigger();
        return f->findChild<TfrmOutBill*>();
    }
};

} // namespace

TEST_F(OutBillReturnEntry, CreditDialogOnLeavingTheCustomerAndAReturnAuthorisedByASecondUser)
{
    ASSERT_TRUE(gSettings.OptAutoMaxSale);
    MsgRecorder msgs;
    TMainForm* f = makeForm();
    f->show();
    grant("OutBill", "新单,保存,");
    TfrmOutBill* bill = openFromMenu(f);
    ASSERT_NE(bill, nullptr);

    // Leaving the customer edit shows the dialog modally; it is read and closed.
    QStringList seen;
    // The dialog is modal and blocks sendEvent below, so reading and closing it is queued
    // beforehand. Without a dialog, seen stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmCreditLimit*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen << d->windowTitle() << d->lblCredit->text() << d->lblPreReceive->text() << d->lblNotReceive->text()
             << d->lblNow->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    bill->edtCustomerID->setText("C01");
    // The event is sent by hand, so the test does not depend on which window really holds the
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(bill->edtCustomerID, &out);
    // The limit of 2000 less the 750 of the posted bill B1 leaves 1250; nothing was paid in
    // advance.
    EXPECT_EQ(seen, (QStringList{"客户资信额度信息", "2000.00", "0.00", "750.00", "1250.00"}));

    // A second user holding "退货" under the delivered node authorises a return.
    {
        // The inner block confines the lowered hash cost to storing this one password.
        PasswordHashCostScope quick(MinimalPasswordHashCost());
        ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('008', '王五', '1', '')");
        SetUserPassword("008", "secret");
    }
    GrantTestFunction("008", "OutBillReturn", "退货,");
    bill->LoadBill("R1");
    ASSERT_TRUE(bill->IsRedBill());
    msgs.clear();
    EXPECT_FALSE(bill->CheckReturnAllowed());
    EXPECT_EQ(msgs.last(), "第1行货品 A1 已经作过补货,补货单号为S9,参数设定为不允许退换货!");
    // This button brings up the panel in which the second user signs.
    bill->btnPageSetup->click();
    ASSERT_FALSE(bill->PanelReturn->isHidden());
    // User number and password are typed into the one edit, directly after each other.
    bill->edtUserName->setText("008secret");
    QTest::keyClick(bill->edtUserName, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "强制退换货授权成功！");
    EXPECT_TRUE(bill->CheckReturnAllowed());
    // The authorisation lasts for one save: after BillSaved the same return is refused again.
    bill->BillSaved();
    EXPECT_FALSE(bill->CheckReturnAllowed());
    bill->Modified = false;
}
