/*
 * Shows the POS sales bills in a list from which the office opens, deletes, posts and unposts
 * them, and marks them for sales vouchers. The window reads the current row and asks the
 * questions, while the stored work goes through OutListPosData. After a delete, a posting or a
 * batch the list is reopened, so the grid shows the stored states again.
 */
#include "fOutListPos.h"

#include "DataGrid.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "SqlListModel.h"
#include "VoucherRuns.h"
#include "WindowOpener.h"
#include "fOutBillPos.h"
#include "fOutPosReportFind.h"

#include <QComboBox>
#include <QToolButton>

TfrmOutListPos::TfrmOutListPos(QWidget* parent)
    : TfrmBaseBillList(QStringLiteral("MatIOID"), OutListPosData::LayoutId, parent)
{
    setObjectName(QStringLiteral("frmOutListPos"));
    setWindowTitle(QStringLiteral("POS销售单查询(只显示零售的POS销售单)"));
    for (QToolButton* b : {btnNew, btnModify, btnDelete, btnConfirm})
        b->setEnabled(true);
    for (QToolButton* b : {btnSave, btnRefresh})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    setButtonCaption(btnConfirm, PostCaption);
    AddBatchPostButton();

    // The filter bar: warehouse, dates, bill number, the query button.
    AddFilterBar(BillFilterOrder::LocateDatesBill, QStringLiteral("门店/仓 库"));

    // Red bills in a red font.
    ColourBillRows(DBGrdData, {.RedBillsInRed = true});
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    WireBillGrid([this] { btnModifyClick(); });

    // The voucher marks and the run in the grid's menu.
    AddVoucherMarks({OutListPosData::VoucherMarks, &OutListPosData::ToggleVoucherMark, &OutListPosData::MarkListed,
                     &OutListPosData::HasVoucherMarks, &VoucherRuns::RunSalesVouchers,
                     QStringLiteral("请在凭证状况栏双击打勾,选择出货单生成凭证"), QStringLiteral("商品销售"),
                     VoucherSubject::Receivables, VoucherSubject::SalesRevenue});
    // The two cost groupings join the box before the signal is connected, so filling it can't run
    // the handler and overwrite the subjects set up just above.
    edtVoucherGroup->addItems({VoucherRuns::CostByLocate, VoucherRuns::CostSummary});
    connect(edtVoucherGroup, &QComboBox::currentTextChanged, this, [this] { edtVoucherGroupChange(); });
}

// Fits the buttons to the current row's State. With no current row, or a state not named here,
// they keep what the previous row left. An Unposted bill, for example, can be posted or deleted,
// an Audited one only posted, and a Posted one only unposted.
void TfrmOutListPos::UpdateStateButtons()
{
    if (CurrentRow() < 0)
        return;
    const QString state = CurrentValue(QStringLiteral("State"));
    if (state == Posted) {
        setButtonCaption(btnConfirm, UnpostCaption);
        btnDelete->setEnabled(false);
    } else if (state.isEmpty() || state == Unaudited || state == Unposted || state == Audited) {
        setButtonCaption(btnConfirm, PostCaption);
        // A bill past the finance check is not deleted either.
        btnDelete->setEnabled(state != Audited);
    }
}

void TfrmOutListPos::btnLocateClick()
{
    RunFindAndReload(new TfrmOutPosReportFind(this));
}

// ---- bills

void TfrmOutListPos::btnNewClick()
{
    OpenNewBill<TfrmOutBillPos>(QStringLiteral("PosOutBillReport"));
}

void TfrmOutListPos::btnModifyClick()
{
    ModifyInWindow(QStringLiteral("OutBillPos"));
}

void TfrmOutListPos::btnDeleteClick()
{
    if (DeletePosBill(*this, QStringLiteral("POS销售单")))
        ReopenList(QString());
}

// Works on the list passed in and reads no member of this window. The && chain fixes the order: an
// empty id ends it before the question, and a "no" ends it before anything is deleted. The caller
// reloads only on true.
bool TfrmOutListPos::DeletePosBill(TfrmBaseListEx& list, const QString& logKind)
{
    const QString id =
        BillToDelete(list, QStringLiteral("MatIOID"),
                     {{Posted, QStringLiteral("出货单已经审核,不能删除,如确需删除，请先撤消入帐!")}});
    // The stored state is read again, all in one unit.
    return !id.isEmpty() && ConfirmBillDelete(QStringLiteral("出货单"), id) && OutListPosData::DeleteBill(id, logKind);
}

void TfrmOutListPos::btnConfirmClick()
{
    BillListPosting how;
    how.RepostRefusal = QStringLiteral("已经审核的单据不能重复入帐!");
    how.UnpostQuestion = QStringLiteral("确认撤消入帐此销售单吗?");
    how.Run = [](const QString& id, bool posting) {
        return posting ? OutListPosData::PostBill(id) : OutListPosData::UnpostBill(id);
    };
    const QString id = RunBillPosting(*this, how);
    // An empty id means there is nothing to reload, so the list stays as it is.
    if (!id.isEmpty())
        ReopenList(id);
}

void TfrmOutListPos::PostListedBills()
{
    const QList<OutListPosData::ListedBill> bills = ListedBills<OutListPosData::ListedBill>(*this);
    // Taken before the batch, because reopening the list replaces the rows it is read from.
    const QString current = CurrentValue(QStringLiteral("MatIOID"));
    OutListPosData::BatchPostPrompt prompt;
    OutListPosData::PostUnposted(bills, &prompt);
    ReopenList(current);
    // The refusals the batch met, told once it is over.
    if (!prompt.Messages.isEmpty())
        ShowMsgBox(prompt.Messages.join(QStringLiteral("\r")), MB_OK | MB_ICONWARNING);
}

// ---- voucher marks and the voucher run

QString TfrmOutListPos::PickSubject()
{
    // With no picker hooked in, the answer is an empty subject.
    return SubjectPicker() ? SubjectPicker()(this) : QString();
}

void TfrmOutListPos::edtVoucherGroupChange()
{
    // Each change of grouping overwrites both subjects, including any typed by hand. A cost
    // grouping debits CostOfSales against StockGoods; any other text restores the Receivables and
    // SalesRevenue pair.
    const QString grouping = edtVoucherGroup->currentText();
    const bool cost = grouping == VoucherRuns::CostByLocate || grouping == VoucherRuns::CostSummary;
    edtVoucherDebit->setText(cost ? VoucherSubject::CostOfSales : VoucherSubject::Receivables);
    edtVoucherLender->setText(cost ? VoucherRuns::StockGoods : VoucherSubject::SalesRevenue);
}

