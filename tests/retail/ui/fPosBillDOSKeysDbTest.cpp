// The cashier window's keys driven offscreen: each right word refuses with
// "你无此权限!" and does nothing else, a super user passes, the function
// rights of the gift windows, Space, Esc, Del and the popup menu's shortcuts;
// then the held bills: holding, the take-back list, ten windows, closing and
// paying with "收款后自动新单".

#include "DataGrid.h"
#include "HeldBills.h"
#include "MsgRecorder.h"
#include "Registry.h"
#include "RetailWindowOpener.h"
#include "SqlServices.h"
#include "fFormatSetting.h"
#include "fPOS_GiftList.h"
#include "fPOS_GiftTakeEdit.h"
#include "fPosBillDOS.h"
#include "fPosReceiveDOS.h"
#include "fTransList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the cashier window. Two records show what a key did: msgs holds message texts, and
// shown holds the names of dialogs, windows and pickers in the order they were requested. Checking
// both separates a command that was refused from one that ran.
class PosKeysTest : public RetailWindowTest {
protected:
    void SetUp() override
    {
        RetailWindowTest::SetUp();
        // GoogleTest still calls TearDown after a skip, so window may be null there; deleting a
        // null pointer does nothing.
        if (IsSkipped())
            return;
        // A single A100 line later totals 180.00, the second number here.
        CashierShirtInStock(200, 180);
        gSettings.OptAllowSalerEmpty = true;
        // The slot table outlives a test. Clearing it first matters because the hold tests name
        // slots by index and expect a new window to land in slot 1.
        HeldBills::Clear();
    }
    void TearDown() override
    {
        // Declared first, so this recorder is destroyed last and covers the destruction of the
        // windows as well as the base teardown.
        MsgRecorder quiet;
        // This is a plain pointer, so the first window must still exist here even when a test has
        // closed it. Anything that destroys it earlier has to reset the pointer, or it is deleted
        // twice.
        delete window;
        // Windows opened by a hold have no parent, so deleting the first window does not take them
        // along. If that window sat in a slot itself, its QPointer has already gone null and the
        // delete is harmless.
        for (const QPointer<QObject>& w : HeldBills::HeldBillForms())
            delete w.data();
        HeldBills::Clear();
        RetailWindowTest::TearDown();
    }
    // A cashier window with its answerers: dialogs and windows are recorded,
    // not shown.
    TfrmPosBillDOS* answered(TfrmPosBillDOS* w)
    {
        // Returning 0 equals QDialog::Rejected, so the caller carries on as if the user cancelled.
        // The dialog is not deleted here, unlike the window in ShowModalWindow. The lambdas
        // capture the fixture, which must therefore outlive the windows.
        w->ExecDialog = [this](QDialog* d) {
            shown << QString::fromLatin1(d->metaObject()->className());
            return 0;
        };
        // The answerer takes over the window and must delete it; the title is read before that.
        w->ShowModalWindow = [this](QWidget* win) {
            shown << win->windowTitle();
            delete win;
        };
        w->ExecPaymentDialog = [this](TfrmPosReceiveDOS&) {
            shown << "payment";
            return 0;
        };
        // An empty string stands for leaving the picker without a choice.
        w->SalerPicker = [this] {
            shown << "saler";
            return QString();
        };
        w->OutTypePicker = [this] {
            shown << "outtype";
            return QString();
        };
        return w;
    }
    // Rights and slot are set before show(). With slot 0 the window is afterwards found at
    // HeldBills::FormAt(0); the default of -1 leaves the property unset.
    TfrmPosBillDOS* open(const QString& rights, int slot = -1)
    {
        window = answered(new TfrmPosBillDOS);
        window->RightsText = rights;
        if (slot >= 0)
            window->setProperty("PosWindowIndex", slot);
        window->show();
        return window;
    }
    void scan(TfrmPosBillDOS* w, const char* code)
    {
        w->edtMatCode->setText(QString::fromUtf8(code));
        QTest::keyClick(w->edtMatCode, Qt::Key_Return);
    }
    // The cast yields null for an empty slot, so callers assert on the result before using it.
    static TfrmPosBillDOS* slotWindow(int slot) { return qobject_cast<TfrmPosBillDOS*>(HeldBills::FormAt(slot)); }

    MsgRecorder msgs;
    TfrmPosBillDOS* window = nullptr;
    QStringList shown;
};

struct RightCase {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* right;
};

// The modifier is part of the key: F8 alone needs "打折" while Ctrl+F8 needs "查库存". F9 and F11 share
// one right.
const RightCase kRightCases[] = {
    {Qt::Key_F5, Qt::ControlModifier, "选择业务员"}, {Qt::Key_F8, Qt::ControlModifier, "查库存"},
    {Qt::Key_F7, Qt::ControlModifier, "查单"},       {Qt::Key_F7, Qt::NoModifier, "促销信息"},
    {Qt::Key_F3, Qt::ControlModifier, "修改单价"},   {Qt::Key_F4, Qt::ControlModifier, "修改数量"},
    {Qt::Key_F12, Qt::ControlModifier, "修改出货类型"}, {Qt::Key_F12, Qt::NoModifier, "查看积分表"},
    {Qt::Key_F8, Qt::NoModifier, "打折"},            {Qt::Key_F2, Qt::ControlModifier, "折上折"},
    {Qt::Key_F10, Qt::NoModifier, "单项打折"},       {Qt::Key_F9, Qt::NoModifier, "一口价"},
    {Qt::Key_F11, Qt::NoModifier, "一口价"},         {Qt::Key_F5, Qt::NoModifier, "重打小票"},
};

} // namespace

TEST_F(PosKeysTest, EachRightWordRefusesAloneAndPassesAsAWholeName)
{
    // A name that only contains the word grants nothing.
    open("-1;单项打折X;不打折;打折折上折");
    // A line is on the bill before the keys are tried, so the price and quantity commands have
    // something to act on.
    scan(window, "A100");
    for (const RightCase& c : kRightCases) {
        msgs.clear();
        shown.clear();
        QTest::keyClick(window->edtMatCode, c.key, c.mods);
        // Exactly one message is expected: a second would mean the command went on after the
        // refusal.
        EXPECT_EQ(msgs.count(), 1) << c.right;
        EXPECT_EQ(msgs.last(), "你无此权限!") << c.right;
        EXPECT_TRUE(shown.isEmpty()) << c.right;
    }
    EXPECT_FALSE(window->pnlDiscount->isVisible());
    EXPECT_FALSE(window->pnlDiscountEx->isVisible());
    EXPECT_TRUE(window->LineModel()->editField().isEmpty());
    // Holding "单项打折" does not pass "打折".
    window->RightsText = "-1;单项打折";
    // "单项打折" ends in "打折", so a plain substring search would wrongly let this key through.
    QTest::keyClick(window->edtMatCode, Qt::Key_F8);
    EXPECT_EQ(msgs.last(), "你无此权限!");
    EXPECT_FALSE(window->pnlDiscount->isVisible());

    // Granted, each word reaches its command (no refusal of the word).
    struct Reached {
        // check runs after the key press and reads the state the command should have left, either
        // on the window or in shown.
        const char* right;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::function<bool()> check;
    };
    const Reached reached[] = {
        {"打折", Qt::Key_F8, Qt::NoModifier, [this] { return window->pnlDiscount->isVisible(); }},
        {"折上折", Qt::Key_F2, Qt::ControlModifier, [this] { return window->pnlDiscountEx->isVisible(); }},
        {"修改单价", Qt::Key_F3, Qt::ControlModifier,
         [this] { return window->LineModel()->editField() == "Price"; }},
        {"修改数量", Qt::Key_F4, Qt::ControlModifier, [this] { return window->LineModel()->editField() == "Qty"; }},
        {"选择业务员", Qt::Key_F5, Qt::ControlModifier, [this] { return shown == QStringList{"saler"}; }},
        {"修改出货类型", Qt::Key_F12, Qt::ControlModifier, [this] { return shown == QStringList{"outtype"}; }},
        {"单项打折", Qt::Key_F10, Qt::NoModifier, [this] { return shown == QStringList{"TfrmInput"}; }},
        {"一口价", Qt::Key_F9, Qt::NoModifier, [this] { return shown == QStringList{"TfrmInput"}; }},
        {"促销信息", Qt::Key_F7, Qt::NoModifier, [this] { return shown == QStringList{"TfrmSalePromotionQuery"}; }},
        {"查库存", Qt::Key_F8, Qt::ControlModifier, [this] { return shown == QStringList{"QDialog"}; }},
    };
    for (const Reached& r : reached) {
        // Only the one word is granted in each round, so a command that asked for a different
        // right would be refused.
        window->RightsText = QStringLiteral("-1;") + QString::fromUtf8(r.right);
        // Undoes what the previous row left open. Otherwise an edit field or panel from an earlier
        // row could satisfy or disturb the next check.
        window->SetEditMode(QString());
        window->btnDiscountCancelClick();
        window->btnDiscountCancelExClick();
        window->activateWindow();
        window->edtMatCode->setFocus();
        msgs.clear();
        shown.clear();
        QTest::keyClick(window->edtMatCode, r.key, r.mods);
        // Other messages are allowed here; only the refusal of the right counts as a failure.
        EXPECT_FALSE(msgs.anyStartsWith("你无此权限!")) << r.right;
        EXPECT_TRUE(r.check()) << r.right;
    }

    // A super user passes every right word.
    gLogin.IsSuperUser = true;
    // With no words left in the text, the super user flag alone must let the keys pass.
    window->RightsText.clear();
    for (const RightCase& c : kRightCases) {
        if (c.key == Qt::Key_F5 && c.mods == Qt::NoModifier)
            continue; // the reprint dialog is modal
        if (c.key == Qt::Key_F7 && c.mods == Qt::ControlModifier)
            continue; // the counter list opens a window of its own
        window->SetEditMode(QString());
        window->btnDiscountCancelClick();
        window->btnDiscountCancelExClick();
        msgs.clear();
        QTest::keyClick(window->edtMatCode, c.key, c.mods);
        EXPECT_FALSE(msgs.anyStartsWith("你无此权限!")) << c.right;
    }
}

TEST_F(PosKeysTest, GiftWindowsOpenUnderTheirFunctionRights)
{
    // F12 passes two checks: the word "查看积分表" in the window's rights, then the function right
    // POS_Gift. Only the word is held here, so the refusal names the missing function.
    open("-1;查看积分表");
    QTest::keyClick(window->edtMatCode, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(msgs.last(), "对不起,你没有操作本功能的权限!\r\r请在系统设置->功能维护中加入[POS_GiftTake]权限库");
    QTest::keyClick(window->edtMatCode, Qt::Key_F12);
    EXPECT_TRUE(msgs.last().endsWith("[POS_Gift]权限库")) << qPrintable(msgs.last());
    EXPECT_TRUE(shown.isEmpty());

    // The rights are granted while the window is already open, so they must be looked up at the
    // key press and not remembered from opening.
    grant("POS_Gift", "新增");
    grant("POS_GiftTake", "保存");
    QString listRights, takeRights;
    // Replaces the recorder from answered(). The rights text has to be copied out before the
    // window is deleted. The lambda refers to locals of this test, so it must not be called once
    // the body has ended.
    window->ShowModalWindow = [&](QWidget* w) {
        if (auto* list = qobject_cast<TfrmPOS_GiftList*>(w))
            listRights = list->RightsText;
        if (auto* take = qobject_cast<TfrmPOS_GiftTakeEdit*>(w))
            takeRights = take->RightsText;
        shown << w->windowTitle();
        delete w;
    };
    msgs.clear();
    QTest::keyClick(window->edtMatCode, Qt::Key_F12);
    QTest::keyClick(window->edtMatCode, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
    // An assertion, because the lines below index both entries.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "积分礼品档案");
    EXPECT_TRUE(shown[1].startsWith("积分兑取")) << qPrintable(shown[1]);
    EXPECT_TRUE(RightsTokens(listRights).contains("新增")) << qPrintable(listRights);
    EXPECT_TRUE(RightsTokens(takeRights).contains("保存")) << qPrintable(takeRights);

    // Ctrl+Alt+T collects the texts and opens no editor.
    int collected = 0;
    SetTransListShowHook([&collected](TfrmTransList*) { ++collected; });
    shown.clear();
    QTest::keyClick(window->edtMatCode, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    // The hook refers to the local counter, so it is removed before that goes out of scope.
    SetTransListShowHook({});
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(msgs.count(), 0) << qPrintable(msgs.last());
}

TEST_F(PosKeysTest, SpaceEscDelAndThePopupShortcuts)
{
    open("-1;打折;折上折");
    // Space and PgDn in the code field: the payment step.
    QTest::keyClick(window->edtMatCode, Qt::Key_Space);
    // The payment answerer returns 0, so the Space before this completes no sale and PgDn can ask
    // for payment again.
    QTest::keyClick(window->edtMatCode, Qt::Key_PageDown);
    EXPECT_EQ(shown, QStringList({"payment", "payment"}));
    // In the discount field Space toggles "特价不打折".
    shown.clear();
    QTest::keyClick(window->edtMatCode, Qt::Key_F8);
    ASSERT_TRUE(window->pnlDiscount->isVisible());
    window->edtDiscount->setFocus();
    QTest::keyClick(window->edtDiscount, Qt::Key_Space);
    EXPECT_TRUE(window->chkDiscount->isChecked());
    // The same Space that asks for payment in the code field must not do so from here.
    EXPECT_TRUE(shown.isEmpty());
    QTest::keyClick(window->edtDiscount, Qt::Key_Escape);
    EXPECT_FALSE(window->pnlDiscount->isVisible());

    // Esc in the 折上折 field cancels that panel only.
    window->ShowDiscountExPanel("90");
    window->edtDiscountEx->setFocus();
    QTest::keyClick(window->edtDiscountEx, Qt::Key_Escape);
    EXPECT_FALSE(window->pnlDiscountEx->isVisible());
    // Esc in the code field can close the whole window, as the end of this test shows, so the
    // panel has to consume the key.
    EXPECT_TRUE(window->isVisible());

    // Del on an empty list changes nothing; on a line it deletes it.
    QTest::keyClick(window->edtMatCode, Qt::Key_Delete);
    EXPECT_TRUE(window->Sale().Lines.isEmpty());
    EXPECT_EQ(window->lblTotalSum->text(), "0.00");
    scan(window, "A100");
    scan(window, "A100");
    QTest::keyClick(window->edtMatCode, Qt::Key_Delete);
    // Two scans of the same code make two lines, not one with quantity 2. Deleting one therefore
    // leaves one line and 180.00 of 360.00.
    EXPECT_EQ(window->Sale().Lines.size(), 1);
    EXPECT_EQ(window->lblTotalSum->text(), "180.00");
    // Home and End move between the member and the code field.
    window->activateWindow();
    // hasFocus() is true only inside the active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->edtMatCode, Qt::Key_Home);
    EXPECT_TRUE(window->edtCustomerID->hasFocus());
    QTest::keyClick(window->edtCustomerID, Qt::Key_End);
    EXPECT_TRUE(window->edtMatCode->hasFocus());

    // Ctrl+F: the widths are kept, the layout "PosBillDOS" opens.
    QString layout;
    window->ExecDialog = [&layout](QDialog* d) {
        // The cast is unchecked: while this answerer is set, only keys that open the format dialog
        // may lead to ExecDialog.
        layout = static_cast<TfrmFormatSetting*>(d)->FrmID();
        return 0;
    };
    QTest::keyClick(window->edtMatCode, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(layout, "PosBillDOS");
    EXPECT_FALSE(RegValueNames(RegRoot::CurrentUser, gSettings.FormFormatRegPath + "POS前台").isEmpty());
    // Ctrl+F6 opens the take-back panel, whereas F6 alone holds the bill.
    QTest::keyClick(window->edtMatCode, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(window->pnlSelectBill->isVisible());
    QTest::keyClick(window->edtFrmID, Qt::Key_Escape);
    EXPECT_FALSE(window->pnlSelectBill->isVisible());

    // F1 shows the help; Esc hides it and keeps the window; Esc again cancels.
    QTest::keyClick(window->edtMatCode, Qt::Key_F1);
    EXPECT_TRUE(window->pnlHelp->isVisible());
    QTest::keyClick(window->edtMatCode, Qt::Key_Escape);
    EXPECT_FALSE(window->pnlHelp->isVisible());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window->edtMatCode, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(gDialog.DataSavedFlag, 2);
}

TEST_F(PosKeysTest, HoldingAndTakingBack)
{
    open("-1;打折", 0);
    // Slots count from 0 but the cashier sees numbers from 1, so slot 0 is announced as 1.
    ASSERT_EQ(HeldBills::FormAt(0), window);
    QTest::keyClick(window->edtMatCode, Qt::Key_F6);
    EXPECT_EQ(msgs.last(), "当前挂单号为 1");
    EXPECT_TRUE(window->HasHeldBill);
    EXPECT_EQ(HeldBills::HeldBillSlot(), 0);
    TfrmPosBillDOS* second = slotWindow(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->HoldSlot, 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->parentWidget(), nullptr);
    EXPECT_EQ(second->RightsText, "-1;打折");
    // The hold created this window itself, so it has not been through answered() yet.
    answered(second);
    // The held window keeps the user's right.
    QTest::keyClick(second->edtMatCode, Qt::Key_F8);
    EXPECT_TRUE(second->pnlDiscount->isVisible());
    second->btnDiscountCancelClick();

    // Its take-back list offers the first window.
    second->ShowTakeBackPanel();
    // The list leaves out the window it belongs to: slots 0 and 1 are in use, yet only number 1 is
    // offered.
    EXPECT_EQ(second->edtFrmID->count(), 1);
    EXPECT_EQ(second->edtFrmID->currentText(), "1");
    struct Typed {
        const char* text;
        const char* refusal;
    };
    // Three separate refusals: 11 is out of range, the empty text is no number, and 5 is in range
    // but has no window. The panel stays open each time for another try.
    for (const Typed& t : {Typed{"11", "挂单号必须介于1-10之间!"}, Typed{"", "挂单号不能为空!"},
                           Typed{"5", "此挂单号不存在，请重新输入!"}}) {
        second->edtFrmID->setEditText(QString::fromUtf8(t.text));
        QTest::keyClick(second->edtFrmID->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(msgs.last(), QString::fromUtf8(t.refusal)) << t.text;
        EXPECT_TRUE(second->pnlSelectBill->isVisible());
    }
    second->edtFrmID->setEditText("1");
    second->btnBillOKClick();
    EXPECT_FALSE(second->pnlSelectBill->isVisible());
    // HeldBillSlot() now gives the slot of the window that was left, not of the one taken back.
    EXPECT_EQ(HeldBills::HeldBillSlot(), 1);

    // Slots 0, 1, 2; slot 1 closes and the next hold takes it again.
    QTest::keyClick(second->edtMatCode, Qt::Key_F6);
    EXPECT_EQ(msgs.last(), "当前挂单号为 2");
    ASSERT_NE(slotWindow(2), nullptr);
    second->close();
    EXPECT_EQ(HeldBills::FormAt(1), nullptr);
    // Slots 0 and 2 remain, so the count does not tell which slot is free.
    EXPECT_EQ(HeldBills::CountHeldBills(), 2);
    QTest::keyClick(window->edtMatCode, Qt::Key_F6);
    EXPECT_EQ(msgs.last(), "当前挂单号为 1");
    // Up to ten windows.
    while (HeldBills::FindFreeHoldSlot() >= 0)
        window->Hold();
    // Slots 0, 1 and 2 were in use before the loop, so seven more holds fill the table. Each
    // Hold() must occupy a slot, or the loop would not end.
    EXPECT_EQ(HeldBills::CountHeldBills(), 10);
    QTest::keyClick(window->edtMatCode, Qt::Key_F6);
    EXPECT_EQ(msgs.last(), "挂单暂存库已满,本系统最多只能挂10份单!");
    EXPECT_EQ(HeldBills::CountHeldBills(), 10);
}

TEST_F(PosKeysTest, AHoldingWindowPaidWithNewAfterPayCloses)
{
    ExecuteSQL("INSERT INTO Personnel (PersonnelID, Name) VALUES ('P01', '王五')");
    open("-1", 0);
    scan(window, "A100");
    window->Hold();
    TfrmPosBillDOS* newer = slotWindow(1);
    ASSERT_NE(newer, nullptr);
    // Pays through the real dialog's fields without running it modally: 200 in cash against a
    // total of 180.00. btnOKClick() sets the result that is passed back.
    window->ExecPaymentDialog = [](TfrmPosReceiveDOS& d) {
        d.cbxType->setCurrentText("现金");
        d.Edit2->setText("200");
        d.btnOKClick();
        return d.result();
    };
    // The closing checked below depends on this box, so the test stops here if it is not ticked by
    // default.
    ASSERT_TRUE(window->chkNewAfterPay->isChecked());
    window->edtSaler->setText("王五");
    window->btnOKClick();
    EXPECT_FALSE(window->edtID->text().isEmpty()) << qPrintable(msgs.last());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(HeldBills::FormAt(0), nullptr);
    // Paying frees only the payer's own slot; the newer window keeps slot 1.
    EXPECT_EQ(HeldBills::FormAt(1), newer);
    EXPECT_TRUE(newer->isVisible());

    // The last window left starts a new sale instead.
    newer->ExecPaymentDialog = window->ExecPaymentDialog;
    // Even with the held flag set, the window must stay, because no other one is left to return
    // to.
    newer->HasHeldBill = true;
    scan(newer, "A100");
    newer->edtSaler->setText("王五");
    newer->btnOKClick();
    EXPECT_TRUE(newer->isVisible());
    EXPECT_TRUE(newer->Sale().Lines.isEmpty());
}
