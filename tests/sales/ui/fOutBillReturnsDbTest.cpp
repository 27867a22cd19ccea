// The stock-out window's return terms, its return rules, the forced return
// with its authorisation panel, and the credit dialog on leaving the customer.

#include "../OutBillFixture.h"

#include "CachedTableModel.h"
#include "OutBillData.h"
#include "Passwords.h"
#include "Registry.h"
#include "TestUser.h"
#include "ZEdit.h"
#include "fCreditLimit.h"
#include "fOutBill.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The window with its credit dialog read instead of shown.
class ReturnsOutBillWindow : public TfrmOutBill {
public:
    using TfrmOutBill::TfrmOutBill;
    QStringList creditShown; // caption and the four figures of each dialog

protected:
    void ExecCreditDialog(TfrmCreditLimit* d) override
    {
        creditShown << d->windowTitle() + ":" + d->lblCredit->text() + "," + d->lblPreReceive->text() + "," +
                           d->lblNotReceive->text() + "," + d->lblNow->text();
    }
};

} // namespace

class TfrmOutBillReturnsDbTest : public OutBillFixture {
protected:
    void SetUp() override
    {
        OutBillFixture::SetUp();
        if (IsSkipped())
            return;
        gSettings.RegBasePath = QStringLiteral("KVSoft\\OutBillReturnsTest");
        gSettings.FormFormatRegPath = QStringLiteral("KVSoft\\OutBillReturnsTest\\FormFormat\\");
        RegWriteString(RegRoot::CurrentUser, gSettings.RegBasePath + "\\对应科目\\出货单", "自动拆分条码", "0");
        ExecuteSQL("UPDATE Customer SET ReturnRate = 10, ExchRate = 20, MaxSale = 5000 WHERE CustomerID = 'C01'");
        // A red bill of C01 taking back A1 and B2.
        bill("R1", {{"RedBill", "√"}, {"OutKind", "退货"}});
        line("R1", "M2", {{"Qty", -1}, {"Size1", -1}});
        line("R1", "M1", {{"Qty", -2}, {"Size1", -2}});
        w = std::make_unique<ReturnsOutBillWindow>();
        w->RightsText = QStringLiteral("新单");
        w->show();
    }
    void TearDown() override
    {
        if (w) {
            MsgRecorder quiet;
            w->Modified = false;
            w.reset();
        }
        OutBillFixture::TearDown();
    }
    QString at(int row, const char* field) const { return w->qryList->value(row, QString::fromLatin1(field)).toString(); }
    void leaveCustomer(Qt::FocusReason why = Qt::TabFocusReason)
    {
        QFocusEvent out(QEvent::FocusOut, why);
        QApplication::sendEvent(w->edtCustomerID, &out);
    }
    static int events() { return SQLFirstValue("SELECT COUNT(*) FROM sysEventslog").toInt(); }

    std::unique_ptr<ReturnsOutBillWindow> w;
};

TEST_F(TfrmOutBillReturnsDbTest, ReturnTermsComeFromTheCustomerAndThePanel)
{
    // A new sale takes the customer's rates; "买断" takes none.
    w->edtCustomerID->setText("C01");
    EXPECT_EQ(w->edtReturnRate->text(), "10");
    EXPECT_EQ(w->edtExchMatRate->text(), "20");
    w->edtOutKind->setCurrentText("买断");
    EXPECT_EQ(w->edtReturnRate->text(), "0");
    EXPECT_EQ(w->edtExchMatRate->text(), "0");
    w->edtOutKind->setCurrentText("出货");

    // Without a customer the panel does not open.
    w->edtCustomerID->clear();
    w->btnReturnSet->click();
    EXPECT_EQ(msgs.last(), "请先选择客户，再进行退换货设定!");
    EXPECT_TRUE(w->PanelReturnSet->isHidden());

    w->edtCustomerID->setText("C01");
    for (int i = 0; i < 2; ++i) {
        w->AppendEmptyRow();
        const int row = w->qryList->rowCount() - 1;
        w->SetCurrent(row, "Code");
        w->qryList->setValue(row, "Code", QStringLiteral("A1"));
    }
    ASSERT_EQ(w->qryList->rowCount(), 2);
    w->SetCurrent(0);
    w->btnReturnSet->click();
    EXPECT_FALSE(w->PanelReturnSet->isHidden());
    w->dtFillDate->setDate(QDate(2024, 1, 15));
    w->edtReturnSetDay->setText("30");
    EXPECT_EQ(w->dtReturnDate->date(), QDate(2024, 2, 14));
    w->edtReturnSetDay->clear();
    EXPECT_EQ(w->dtReturnDate->date(), QDate(2024, 1, 15));
    w->edtReturnSetDay->setText("30");
    w->edtReturnRate->setText("7");
    w->edtExchMatRate->setText("8.5");
    w->btnReturnSetOK->click();
    EXPECT_TRUE(w->PanelReturnSet->isHidden());
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Money::fromString(at(row, "ReturnRate")), Money::fromInt(7)) << row;
        EXPECT_EQ(Money::fromString(at(row, "ExchRate")), Money::fromString("8.5")) << row;
    }
    EXPECT_EQ(w->CurrentRow(), 0);

    // 取消 only hides the panel.
    w->btnReturnSet->click();
    w->edtReturnRate->setText("1");
    w->btnReturnSetCancel->click();
    EXPECT_TRUE(w->PanelReturnSet->isHidden());
    EXPECT_EQ(Money::fromString(at(1, "ReturnRate")), Money::fromInt(7));
    EXPECT_EQ(w->dtReturnDate->date(), QDate(2024, 2, 14));

    // A stored bill keeps its terms; "买断" chosen on it changes nothing.
    bill("S1", {{"ReturnRate", 15}, {"ExchMatRate", 25}, {"ReturnDate", QDate(2024, 3, 1)}});
    w->LoadBill("S1");
    EXPECT_EQ(w->edtReturnRate->text(), "15");
    EXPECT_EQ(w->dtReturnDate->date(), QDate(2024, 3, 1));
    w->edtOutKind->setCurrentText("买断");
    EXPECT_EQ(w->edtReturnRate->text(), "15");
}

TEST_F(TfrmOutBillReturnsDbTest, TheForcedReturnByTheUsersOwnRight)
{
    // Not red: nothing to force, from the button or the pop-up item.
    msgs.clear();
    w->N25->trigger();
    EXPECT_EQ(msgs.last(), "出货单无需强制退换货！");
    EXPECT_TRUE(w->PanelReturnSet->isHidden());
    EXPECT_TRUE(w->PanelReturn->isHidden());

    w->LoadBill("R1");
    ASSERT_TRUE(w->IsRedBill());
    EXPECT_TRUE(w->btnPageSetup->isEnabled());
    EXPECT_TRUE(w->btnReturnSet->isHidden());
    const int before = events();
    w->RightsText = QStringLiteral("-1;新单,退货,");
    msgs.clear();
    w->btnPageSetup->click();
    EXPECT_EQ(msgs.last(), "强制退换货授权成功！");
    EXPECT_TRUE(w->ReturnAuthorized);
    EXPECT_TRUE(w->PanelReturn->isHidden());
    EXPECT_EQ(events(), before + 1);
    EXPECT_TRUE(SQLHasRows("SELECT 1 FROM sysEventslog WHERE MatIOID = '出货单' AND EventName = '退货' AND Database = 'R1'"));

    // Loading a bill ends it; a super user needs no right.
    w->LoadBill("R1");
    EXPECT_FALSE(w->ReturnAuthorized);
    w->RightsText = QStringLiteral("-1;新单,退货单,");
    gLogin.IsSuperUser = true;
    w->btnPageSetup->click();
    EXPECT_TRUE(w->ReturnAuthorized);
    gLogin.IsSuperUser = false;

    // Without the right the authorisation panel asks, focus in its edit.
    w->LoadBill("R1");
    w->btnPageSetup->click();
    EXPECT_FALSE(w->ReturnAuthorized);
    EXPECT_FALSE(w->PanelReturn->isHidden());
    EXPECT_EQ(w->edtUserName->echoMode(), QLineEdit::Password);
    w->btnReturnCancel->click();
    EXPECT_TRUE(w->PanelReturn->isHidden());
    EXPECT_FALSE(w->ReturnAuthorized);
}

TEST_F(TfrmOutBillReturnsDbTest, RulesRefuseTheReturnUntilAnotherUserAuthorisesOneSave)
{
    PasswordHashCostScope quick(MinimalPasswordHashCost());
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('008', '王五', '1', '')");
    ExecuteSQL("INSERT INTO Usr (UsrID, UsrNM, DeptID, UsrGroupIDs) VALUES ('009', '赵六', '1', '')");
    SetUserPassword("008", "pw8");
    SetUserPassword("009", "pw9");
    GrantTestFunction("008", OutBillData::ReturnFunctionId, "退货,");
    InsertRow("SO", {{"SOID", "S9"}, {"CustomerID", "C02"}, {"SOType", "补货"}});
    orderLine("S9", "M1", {{"Qty", 1}});
    gSettings.OptReturnBH = true;

    w->LoadBill("R1");
    ASSERT_EQ(w->qryList->rowCount(), 2);
    msgs.clear();
    EXPECT_FALSE(w->CheckReturnAllowed());
    const QString refusal = "第2行货品 A1 已经作过补货,补货单号为S9,参数设定为不允许退换货!";
    EXPECT_EQ(msgs.last(), refusal);

    // The panel as a table: each refusal keeps it open with the focus in its edit.
    w->btnPageSetup->click();
    ASSERT_FALSE(w->PanelReturn->isHidden());
    struct Case {
        const char* typed;
        const char* said;
    };
    for (const Case& c : {Case{"", "用户名和密码不能为空!"}, Case{"123abc", "用户不存在!"},
                          Case{"008pw9", "密码不符!"}, Case{"009pw9", "你没有强制退货的权限!"}}) {
        msgs.clear();
        w->edtUserName->setText(QString::fromUtf8(c.typed));
        w->btnReturnOK->click();
        EXPECT_EQ(msgs.last(), QString::fromUtf8(c.said)) << c.typed;
        EXPECT_FALSE(w->PanelReturn->isHidden()) << c.typed;
        EXPECT_FALSE(w->ReturnAuthorized) << c.typed;
    }
    // Enter in the edit confirms.
    msgs.clear();
    w->edtUserName->setText("008pw8");
    QTest::keyClick(w->edtUserName, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), "强制退换货授权成功！");
    EXPECT_TRUE(w->ReturnAuthorized);
    EXPECT_TRUE(w->PanelReturn->isHidden());
    EXPECT_TRUE(w->edtUserName->text().isEmpty());

    // The next save skips the rules; the save after it checks them again.
    msgs.clear();
    EXPECT_TRUE(w->CheckReturnAllowed());
    EXPECT_EQ(msgs.count(), 0);
    w->BillSaved();
    EXPECT_FALSE(w->CheckReturnAllowed());
    EXPECT_EQ(msgs.last(), refusal);

    gSettings.OptReturnBH = false;
    EXPECT_TRUE(w->CheckReturnAllowed());
}

TEST_F(TfrmOutBillReturnsDbTest, LeavingTheCustomerShowsTheCreditDialogWhenAsked)
{
    InsertRow("Receive", {{"ReceiveID", "P1"}, {"CustomerID", "C01"}, {"State", "已入帐"}, {"Total", 300},
                          {"IsPreReceive", 1}});
    bill("B1");
    line("B1", "M1", {{"Qty", 5}, {"Total", 500}});
    w->edtCustomerID->setText("C01");

    leaveCustomer();
    EXPECT_TRUE(w->creditShown.isEmpty()); // the option is off
    gSettings.OptAutoMaxSale = true;
    leaveCustomer();
    EXPECT_EQ(w->creditShown, QStringList{"客户资信额度信息:5000.00,300.00,500.00,4800.00"});
    leaveCustomer(Qt::MouseFocusReason);
    EXPECT_EQ(w->creditShown.size(), 2);
    // Not when a window or menu comes up over the edit, nor without a customer.
    leaveCustomer(Qt::ActiveWindowFocusReason);
    leaveCustomer(Qt::PopupFocusReason);
    leaveCustomer(Qt::OtherFocusReason);
    w->edtCustomerID->setText("  ");
    leaveCustomer();
    EXPECT_EQ(w->creditShown.size(), 2);
    // Nor on a red bill.
    w->LoadBill("R1");
    leaveCustomer();
    EXPECT_EQ(w->creditShown.size(), 2);
}
