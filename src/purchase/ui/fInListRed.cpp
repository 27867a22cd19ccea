/*
 * Narrows or widens the stock-in list around returned goods and opens each row in the window that
 * suits it. The constructor lets the base build everything, then adds two radio buttons whose
 * state ListStatement reads on each load. A row's IsNotSale and RedBill marks decide how it opens,
 * while RedMode affects new bills alone. Posting passes through an extra refusal here before the
 * base carries it out.
 */
#include "fInListRed.h"

#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "MsgBox.h"
#include "WindowOpener.h"
#include "fINBill.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>

namespace {

const QString kRedMark = QStringLiteral("√");

// A stock-in bill window turned into a return to the provider.
void makeReturnBill(TfrmInBill* bill)
{
    // The title and kind are set after SetRedBill, so they stand whatever that call does to them.
    bill->SetRedBill(true);
    bill->setWindowTitle(QStringLiteral("次品退厂"));
    bill->cmbINKind->setCurrentText(QStringLiteral("退厂"));
}

} // namespace

TfrmInListRed::TfrmInListRed(QWidget* parent) : TfrmInList(parent)
{
    setObjectName(QStringLiteral("frmInListRed"));
    setWindowTitle(QStringLiteral("次品退厂单查询"));
    rbnRed = new QRadioButton(QStringLiteral("只显示退货单"), Panel1);
    rbnRed->setObjectName(QStringLiteral("rbnRed"));
    rbnRed->setChecked(true);
    rbnAll = new QRadioButton(QStringLiteral("显示所有单据"), Panel1);
    rbnAll->setObjectName(QStringLiteral("rbnAll"));
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    // The buttons go right behind the bill number box: if that is item 6 of the bar, they become
    // items 7 and 8.
    const int at = bar->indexOf(cbxBillID) + 1;
    bar->insertWidget(at, rbnRed);
    bar->insertWidget(at + 1, rbnAll);
    // clicked fires once for a user's click. toggled would fire for both buttons on one switch and
    // load the list twice.
    for (QRadioButton* b : {rbnRed, rbnAll})
        connect(b, &QRadioButton::clicked, this, [this] { RefreshList(); });

    // No voucher entries in this list.
    popVoucherBuild->setVisible(false);
    for (QAction* a : {N1, N2, N3})
        a->setVisible(false);
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Red bills in a red font, void bills on grey.
    ColourBillRows(DBGrdData, {.VoidOnGrey = true, .RedBillsInRed = true});
}

QDate TfrmInListRed::FirstListedDay() const
{
    return PeriodRule::current().periodBegin(QDate::currentDate());
}

ListSqlParts TfrmInListRed::ListStatement() const
{
    return InListData::ReturnListParts(Filter(), rbnRed->isChecked());
}

void TfrmInListRed::btnNewClick()
{
    TfrmInBill* bill = OpenNewBill<TfrmInBill>(QStringLiteral("InBillReturn"));
    if (bill && RedMode)
        makeReturnBill(bill);
}

void TfrmInListRed::btnModifyClick()
{
    const QString id = BillToModify(*this);
    if (id.isEmpty())
        return;
    // A fee bill is edited in its own window, under its own rights.
    if (CurrentValue(QStringLiteral("IsNotSale")) == kRedMark) {
        // Leaves before the red handling below, so a fee bill is not turned into a return even if
        // its row is marked red.
        OpenKeyedWindow(QStringLiteral("InBillFee"), id);
        return;
    }
    TfrmInBill* bill = OpenChildWindow<TfrmInBill>(QStringLiteral("InBillReturn"));
    if (!bill)
        return;
    // The row's own mark counts here, not RedMode, so a red bill opens as a return from either
    // kind of list. The window is turned before the bill is loaded into it.
    if (CurrentValue(QStringLiteral("RedBill")) == kRedMark)
        makeReturnBill(bill);
    bill->LoadBill(id);
}

void TfrmInListRed::btnConfirmClick()
{
    const QString id = CurrentValue(QStringLiteral("MatIOID"));
    const bool posting = btnConfirm->text().trimmed() != UnpostCaption;
    const bool posted = CurrentValue(QStringLiteral("State")) == Posted;
    if (!CheckButtonRight(posting ? QStringLiteral("确认入帐") : QStringLiteral("撤消入帐")))
        return;
    // The state refusals of the list come first; then what this list may not do.
    if (!id.isEmpty() && posting != posted) {
        // Asked just when the action fits the state: posting an unposted bill or unposting a
        // posted one. Posting a bill that is already posted skips this, and the base then refuses
        // it with its own message. An empty optional means there is no objection.
        const std::optional<QString> refusal = InListData::ReturnListPostRefusal(id, posting);
        if (refusal) {
            ShowMsgBox(*refusal, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    TfrmInList::btnConfirmClick();
}
