// The cashier window's keys: the ordered key table with its rights, Esc and
// "-", the popup menu's shortcuts (取单, 格式), the help panel, the gift
// windows, and the held bills (F6 and the take-back list).

#include "fPosBillDOS.h"

#include "DataGrid.h"
#include "GiftWindows.h"
#include "Globals.h"
#include "GridLayout.h"
#include "HeldBills.h"
#include "MsgBox.h"
#include "Rights.h"
#include "Translate.h"
#include "WindowOpener.h"
#include "fAegis.h"
#include "fBaseGridEx.h"
#include "fFormatSetting.h"
#include "fPOS_GiftList.h"
#include "fPOS_GiftTakeEdit.h"
#include "fPosStock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>

namespace {

const QString kNoRight = QStringLiteral("你无此权限!");

// The hold slots hand out plain objects. A null or a non-widget comes out as null, which
// bringForward accepts.
QWidget* asWindow(QObject* o)
{
    return qobject_cast<QWidget*>(o);
}

void bringForward(QWidget* w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

// Each row holds a key, its modifiers, the right it needs, the command, a help text and an
// optional guard. The first matching row wins, so order matters: a Ctrl row also matches with Alt
// down, and Ctrl+Alt+T must stand above Ctrl+T or it would open the gift exchange instead.
const QList<TfrmPosBillDOS::PosKey>& TfrmPosBillDOS::KeyTable()
{
    using T = TfrmPosBillDOS;
    using K = PosKey;
    // In the order the handler tests them.
    static const QList<PosKey> table{
        {Qt::Key_T, K::CtrlAlt, nullptr, &T::collectTexts, nullptr},
        {Qt::Key_F1, K::Ctrl, nullptr, &T::LockScreen, "Ctrl+F1 锁屏"},
        {Qt::Key_F5, K::Ctrl, "选择业务员", &T::pickSaler, "Ctrl+F5 选择业务员"},
        {Qt::Key_F8, K::Ctrl, "查库存", &T::OpenStockLookup, "Ctrl+F8 查库存"},
        {Qt::Key_F7, K::Ctrl, "查单", &T::OpenCounterList, "Ctrl+F7 查单"},
        {Qt::Key_F7, K::Plain, "促销信息", &T::PromotionChoice, "F7 促销信息"},
        {Qt::Key_F3, K::Ctrl, "修改单价", &T::TogglePriceEdit, "Ctrl+F3 修改单价"},
        {Qt::Key_F4, K::Ctrl, "修改数量", &T::ToggleQtyEdit, "Ctrl+F4 修改数量"},
        {Qt::Key_F9, K::Ctrl, nullptr, &T::ShowAdvancePanel, "Ctrl+F9 预收款"},
        {Qt::Key_F12, K::Ctrl, "修改出货类型", &T::pickOutType, "Ctrl+F12 出货类型"},
        {Qt::Key_Delete, K::Plain, nullptr, &T::DeleteCurrentLine, "Del 删除当前行"},
        {Qt::Key_Space, K::Plain, nullptr, &T::btnOKClick, "空格 收款", &T::notInDiscountField},
        {Qt::Key_PageDown, K::Plain, nullptr, &T::btnOKClick, "PgDn 收款", &T::notInDiscountField},
        {Qt::Key_F3, K::Plain, nullptr, &T::NewBill, "F3 新单"},
        {Qt::Key_End, K::Plain, nullptr, &T::focusCode, "End 输入货号"},
        {Qt::Key_Home, K::Plain, nullptr, &T::focusMember, "Home 输入会员卡"},
        {Qt::Key_F4, K::Plain, nullptr, &T::ShowPortDialog, "F4 顾显端口"},
        {Qt::Key_F1, K::Plain, nullptr, &T::ShowHelpPanel, "F1 帮助"},
        {Qt::Key_T, K::Ctrl, nullptr, &T::OpenGiftTake, "Ctrl+T 积分兑取"},
        {Qt::Key_F12, K::Plain, "查看积分表", &T::OpenGiftList, "F12 积分礼品"},
        {Qt::Key_F8, K::Plain, "打折", &T::DiscountKey, "F8 整单打折"},
        {Qt::Key_F2, K::Ctrl, "折上折", &T::DiscountExKey, "Ctrl+F2 折上折"},
        {Qt::Key_F10, K::Plain, "单项打折", &T::LineDiscountFactor, "F10 单项打折"},
        {Qt::Key_F9, K::Plain, "一口价", &T::WholeFixedTotal, "F9 整单一口价"},
        {Qt::Key_F11, K::Plain, "一口价", &T::LineFixedTotal, "F11 单项一口价"},
        {Qt::Key_F5, K::Plain, "重打小票", &T::OpenReprint, "F5 重打小票"},
        {Qt::Key_F6, K::Plain, nullptr, &T::Hold, "F6 挂单"},
    };
    return table;
}

// Finds the first row that fits the key and runs it. True means the key is used up, which includes
// a key refused for lack of a right; false lets it go on.
bool TfrmPosBillDOS::FormKeyDown(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool alt = e->modifiers() & Qt::AltModifier;
    for (const PosKey& k : KeyTable()) {
        if (k.key != e->key())
            continue;
        // Plain asks only that Ctrl is up, so Shift+F8 or Alt+F8 still counts as F8. Ctrl+F8 fails
        // the Plain row and matches the Ctrl one.
        const bool mods = k.mod == PosKey::Plain ? !ctrl : k.mod == PosKey::Ctrl ? ctrl : ctrl && alt;
        // A failed guard moves on to later rows. Space in a rate field thus finds no row,
        // FormKeyDown returns false and payment is not started.
        if (!mods || (k.applies && !(this->*k.applies)()))
            continue;
        // A right word is a whole granted name: "单项打折" does not pass "打折".
        if (k.right && !HasButtonRight(RightsText, QString::fromUtf8(k.right)))
            ShowMsgBox(kNoRight);
        else
            (this->*k.command)();
        return true;
    }
    return false;
}

bool TfrmPosBillDOS::FormKeyPress(QWidget* focus, QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // The fields of the floating panels take their own Esc.
        for (QWidget* w = focus; w && w != this; w = w->parentWidget())
            if (w->property("PosPanel").toBool())
                return false;
        // Esc closes an open help panel first; it takes another Esc to close the window.
        if (pnlHelp->isVisible()) {
            pnlHelp->hide();
            return true;
        }
        gDialog.DataSavedFlag = 2;
        close();
        return true;
    }
    // In edtQty the sign belongs to the typed quantity, so there it does not delete a line.
    if (e->text() == QLatin1String("-") && focus != edtQty && chkMinusDeletes->isChecked()) {
        DeleteCurrentLine();
        return true;
    }
    return false;
}

bool TfrmPosBillDOS::notInDiscountField() const
{
    return m_keyTarget != edtDiscount && m_keyTarget != edtDiscountEx;
}

void TfrmPosBillDOS::collectTexts()
{
    CollectFormTexts(this);
}

void TfrmPosBillDOS::focusCode()
{
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::focusMember()
{
    edtCustomerID->setFocus();
}

void TfrmPosBillDOS::LockScreen()
{
    TfrmAegis::ShowLock(this);
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::OpenStockLookup()
{
    TfrmPosStock::RunLookupPanel(this);
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::TogglePriceEdit()
{
    toggleEditMode(QStringLiteral("Price"));
}

void TfrmPosBillDOS::ToggleQtyEdit()
{
    toggleEditMode(QStringLiteral("Qty"));
}

// Either edit key leaves whichever mode is active. In quantity mode Ctrl+F3 goes back to row
// selection, and only a second Ctrl+F3 starts price editing.
void TfrmPosBillDOS::toggleEditMode(const QString& field)
{
    // From row selection into the edit mode; from either edit mode back.
    if (m_model->editField().isEmpty()) {
        SetEditMode(field);
        return;
    }
    SetEditMode(QString());
    edtMatCode->setFocus();
}

void TfrmPosBillDOS::DiscountKey()
{
    ShowDiscountPanel(m_sale.MemberDiscountText());
}

void TfrmPosBillDOS::DiscountExKey()
{
    ShowDiscountExPanel(m_sale.MemberDiscountText());
}

void TfrmPosBillDOS::ShowHelpPanel()
{
    pnlHelp->show();
}

void TfrmPosBillDOS::FormatGrid()
{
    const QString widthsKey = gSettings.FormFormatRegPath + Caption();
    const QString layout = QStringLiteral("PosBillDOS");
    // Widths and columns are saved first, so the dialog starts from the grid as it stands now.
    // After a confirm the columns are set up before the widths are loaded, because the widths
    // belong to the finished columns.
    SaveGridWidths(widthsKey, grdList);
    InitFormStyleFromGrid(layout, grdList);
    // A 1 left by an earlier dialog would read as a confirm, so the flag is cleared first.
    gDialog.DialogConfirmed = 0;
    {
        TfrmFormatSetting dialog(this);
        dialog.SetFrmID(layout);
        ExecDialog(&dialog);
    }
    if (gDialog.DialogConfirmed != 1)
        return;
    SetupGridFromFormStyle(layout, grdList);
    LoadGridWidths(widthsKey, grdList);
}

namespace {

// A gift window under its own function right, with the user's rights of it.
template <class T>
void openUnderRight(const QString& functionId, const std::function<void(QWidget*)>& show)
{
    // The rights are set before Create(), so the window has them while it is being built. Without
    // the function right no window is made, and no message comes from here.
    QString rights;
    if (!CheckFunctionRight(functionId, rights))
        return;
    auto* w = new T(nullptr);
    w->RightsText = rights;
    w->FunctionId = functionId;
    w->Create();
    w->PrepareAfterOpen();
    show(w);
}

} // namespace

void TfrmPosBillDOS::OpenGiftList()
{
    openUnderRight<TfrmPOS_GiftList>(kGiftFunction, ShowModalWindow);
}

void TfrmPosBillDOS::OpenGiftTake()
{
    openUnderRight<TfrmPOS_GiftTakeEdit>(kGiftTakeFunction, ShowModalWindow);
}

// ---------------------------------------------------------------- held bills

void TfrmPosBillDOS::buildKeyPanels()
{
    // The take-back list "选择挂单号".
    pnlSelectBill = new QFrame(this);
    pnlSelectBill->setObjectName(QStringLiteral("pnlSelectBill"));
    pnlSelectBill->setFrameShape(QFrame::Box);
    pnlSelectBill->setAutoFillBackground(true);
    pnlSelectBill->setProperty("PosPanel", true);
    auto* g = new QGridLayout(pnlSelectBill);
    g->addWidget(new QLabel(QStringLiteral("选择挂单号"), pnlSelectBill), 0, 0, 1, 2);
    edtFrmID = new QComboBox(pnlSelectBill);
    edtFrmID->setObjectName(QStringLiteral("edtFrmID"));
    edtFrmID->setEditable(true);
    edtFrmID->setInsertPolicy(QComboBox::NoInsert);
    // The pattern also accepts an empty field, so blank text can reach CheckTakeBackNumber, which
    // has to answer for it.
    edtFrmID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtFrmID));
    g->addWidget(edtFrmID, 1, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("确认"), pnlSelectBill);
    ok->setObjectName(QStringLiteral("btnBillOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), pnlSelectBill);
    cancel->setObjectName(QStringLiteral("btnBillCancel"));
    g->addWidget(ok, 2, 0);
    g->addWidget(cancel, 2, 1);
    pnlSelectBill->hide();
    connect(ok, &QPushButton::clicked, this, &TfrmPosBillDOS::btnBillOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmPosBillDOS::btnBillCancelClick);

    // The popup menu; its shortcuts come before the key table.
    popGrid = new QMenu(this);
    QAction* takeBack = popGrid->addAction(QStringLiteral("取单"), this, &TfrmPosBillDOS::ShowTakeBackPanel);
    QAction* format = popGrid->addAction(QStringLiteral("格式"), this, &TfrmPosBillDOS::FormatGrid);
    takeBack->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    format->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The popup menu is attached to no menu bar or widget, so its actions' own shortcuts do not
    // fire in the window. The QShortcut objects belong to the window and trigger the same actions,
    // so key and menu entry run the same code.
    for (QAction* a : {takeBack, format}) {
        auto* shortcut = new QShortcut(a->shortcut(), this);
        connect(shortcut, &QShortcut::activated, a, &QAction::trigger);
    }
    grdList->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in viewport coordinates, so the viewport, not the view, maps
    // it to the screen.
    connect(grdList->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popGrid->popup(grdList->view()->viewport()->mapToGlobal(at)); });

    ShowModalWindow = ShowWindowModal;
}

// Holding keeps this window and its bill alive and opens a fresh window for the next customer. A
// negative slot means the store is full, and nothing is changed.
void TfrmPosBillDOS::Hold()
{
    const int slot = HeldBills::FindFreeHoldSlot();
    if (slot < 0) {
        ShowMsgBox(QStringLiteral("挂单暂存库已满,本系统最多只能挂10份单!"));
        return;
    }
    ShowMsgBox(QStringLiteral("当前挂单号为 ") + QString::number(slot));
    // Remembers this window as the last one held, so leaveHoldSlot can bring it back when a later
    // window closes.
    HeldBills::HeldBillSlot() = HoldSlot;
    HasHeldBill = true;
    // A window of its own: it outlives this one. It keeps the user's rights.
    auto* next = new TfrmPosBillDOS(nullptr);
    // The new window has no parent to delete it, so it deletes itself on closing.
    next->setAttribute(Qt::WA_DeleteOnClose);
    next->setProperty("PosWindowIndex", slot);
    next->RightsText = RightsText;
    next->FunctionId = FunctionId;
    HeldBills::Occupy(slot, next);
    bringForward(next);
}

void TfrmPosBillDOS::ShowTakeBackPanel()
{
    edtFrmID->clear();
    edtFrmID->addItems(HeldBills::TakeBackNumbers(HoldSlot));
    edtFrmID->setCurrentIndex(edtFrmID->count() > 0 ? 0 : -1);
    pnlSelectBill->adjustSize();
    pnlSelectBill->move((width() - pnlSelectBill->width()) / 2, (height() - pnlSelectBill->height()) / 2);
    pnlSelectBill->raise();
    pnlSelectBill->show();
    edtFrmID->setFocus();
}

void TfrmPosBillDOS::btnBillOKClick()
{
    const HeldBills::TakeBackChoice choice = HeldBills::CheckTakeBackNumber(edtFrmID->currentText());
    // A valid slot is remembered even if the choice is then refused; a refusal keeps the panel
    // open for another number.
    if (choice.slot >= 0)
        HeldBills::HeldBillSlot() = choice.slot;
    if (!choice.refusal.isEmpty()) {
        ShowMsgBox(choice.refusal);
        edtFrmID->setFocus();
        return;
    }
    pnlSelectBill->hide();
    bringForward(asWindow(HeldBills::FormAt(choice.slot)));
    // The window being left becomes the remembered one. Taking bill 1 back from window 3 sets the
    // slot to 1 and then to 3, so closing window 1 ends with window 3 in front.
    HeldBills::HeldBillSlot() = HoldSlot;
}

void TfrmPosBillDOS::btnBillCancelClick()
{
    pnlSelectBill->hide();
    grdList->view()->setFocus();
}

void TfrmPosBillDOS::leaveHoldSlot()
{
    // This window must leave its slot before the count and the search, or it would count itself as
    // held and could be brought forward while leaving.
    HeldBills::Release(HoldSlot, this);
    if (HeldBills::CountHeldBills() == 0)
        return;
    // The lowest window first, then the one the last hold or take-back named.
    for (int i = 0; i < HeldBills::kSlotCount; ++i)
        if (QWidget* w = asWindow(HeldBills::FormAt(i))) {
            bringForward(w);
            break;
        }
    // Raised last, so it ends on top of the lowest window. If the remembered slot is empty,
    // bringForward gets null and the lowest window stays in front.
    bringForward(asWindow(HeldBills::FormAt(HeldBills::HeldBillSlot())));
}
