/*
 * Lists stock-in bills and carries out the actions on the selected one or on the whole list. The
 * constructor hands the base its key field, grid layout, filter bar and voucher functions; each
 * reload then asks ListStatement for a statement built from the current filter. Actions follow one
 * pattern: get a bill number, where empty means stop, ask the user if needed, let InListData or a
 * poster do the work, and reload. Several steps are virtual so that a derived list can change
 * them.
 */
#include "fInList.h"

#include "DataGrid.h"
#include "MsgBox.h"
#include "ReportDataset.h"
#include "UInBill.h"
#include "WindowOpener.h"
#include "fINBill.h"
#include "fInReportFind.h"

#include <QToolButton>

TfrmInList::TfrmInList(QWidget* parent) : TfrmBaseBillList(QStringLiteral("MatIOID"), InListData::LayoutId, parent)
{
    setObjectName(QStringLiteral("frmInList"));
    setWindowTitle(QStringLiteral("入库单查询"));
    for (QToolButton* b : {btnNew, btnModify, btnDelete, btnConfirm})
        b->setEnabled(true);
    for (QToolButton* b : {btnSave, btnRefresh, btnPageSetup})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    AddBatchPostButton();
    AddVoidButton();

    // The filter bar: dates, warehouse, bill number, the query button.
    AddFilterBar(BillFilterOrder::DatesLocateBill, QStringLiteral("仓库"));

    // Void bills on grey.
    ColourBillRows(DBGrdData, {.VoidOnGrey = true});
    // Cells rather than whole rows are selected here; a derived list may set this again after this
    // constructor.
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The lambda calls a virtual method, so a derived list's own btnModifyClick answers the grid
    // as well.
    WireBillGrid([this] { btnModifyClick(); });

    // The voucher marks in the grid's menu.
    AddVoucherMarks({InListData::VoucherMarks, &InListData::ToggleVoucherMark, &InListData::MarkListed,
                     &InListData::HasVoucherMarks, &VoucherRuns::RunPurchaseVouchers,
                     QStringLiteral("请在凭证状况栏双击打勾,选择入库单生成凭证"), QStringLiteral("商品采购"),
                     VoucherRuns::StockGoods, VoucherSubject::Payables});

    AddBatchPrintMenu();
}

InListData::ListFilter TfrmInList::Filter() const
{
    // The bar is read afresh on each call, so a reload uses what it shows at that moment.
    auto f = BarFilter<InListData::ListFilter>();
    FillMaker(f);
    return f;
}

// ---- loading

void TfrmInList::RefreshList(const QString& keyValue, const QString& keyField)
{
    // A reload starts without marks, this user's at this workstation only.
    if (ClearsVoucherMarks())
        InListData::ClearVoucherMarks();
    // Loading comes after the clearing above. In the other order the rows would still show marks
    // that are no longer stored.
    TfrmBaseBillList::RefreshList(keyValue, keyField);
}

void TfrmInList::btnLocateClick()
{
    RunFindAndReload(new TfrmInReportFind(this));
}

// ---- bills

void TfrmInList::btnNewClick()
{
    // New bills of this list are never red.
    OpenNewBill<TfrmInBill>(QStringLiteral("InBill"));
}

void TfrmInList::btnModifyClick()
{
    // The bill window finds red bills by their header.
    ModifyInWindow(QStringLiteral("InBill"));
}

void TfrmInList::btnDeleteClick()
{
    // Comes back empty when there is nothing to delete. Posted and void bills are paired here with
    // the message that refuses them, before the user is asked to confirm.
    const QString id = BillToDelete(*this, KeyField,
                                    {{Posted, QStringLiteral("此单已入帐,请先撤消入帐再删除!")},
                                     {Void, QStringLiteral("此单已作废,请先撤消作废再删除!")}});
    if (id.isEmpty())
        return;
    if (ShowMsgBox(QStringLiteral("确定要删除单据[%1]吗?").arg(id), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // The deleted bill has no row to return to, so the list is reopened without a key.
    if (InListData::DeleteBill(id, windowTitle()))
        ReopenList(QString());
}

void TfrmInList::btnConfirmClick()
{
    BillListPosting how;
    how.RepostRefusal = QStringLiteral("已经入帐的单据不能重复入帐!");
    how.UnpostQuestion = QStringLiteral("确认撤消入帐此入库单吗?");
    // One function serves both directions: posting true posts the bill, false takes the posting
    // back. The poster lives for a single run, so nothing carries over to the next bill.
    how.Run = [](const QString& id, bool posting) {
        TUInBill poster;
        return posting ? poster.PostBill(id, true) : poster.UnpostBill(id, true);
    };
    const QString id = RunBillPosting(*this, how);
    // An empty number means that no bill was handled, and the list is not reloaded.
    if (!id.isEmpty())
        RefreshList(id);
}

void TfrmInList::btnDeposeClick()
{
    // One button does both jobs, and its caption tells which. The direction is read once, before
    // any message box opens, and holds for the rest of the call.
    const bool undo = btnDepose->text().trimmed() == UndoVoidCaption;
    const QString id = BillForAction(VoidRight, undo ? QStringLiteral("请选中需要撤消作废的单据!")
                                                                  : QStringLiteral("请选中需要作废的单据!"));
    if (id.isEmpty())
        return;
    const QString state = CurrentValue(QStringLiteral("State"));
    if (!undo) {
        // These states bar voiding but are not tested when a void is undone.
        if (state == Posted || state == Audited) {
            ShowMsgBox(QStringLiteral("已经审核和入帐的单据不能作废!"), MB_OK | MB_ICONWARNING);
            return;
        }
        if (ShowMsgBox(QStringLiteral("确定作废当前单据吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        if (InListData::VoidBill(id))
            ReopenList(id);
    } else {
        if (ShowMsgBox(QStringLiteral("确定撤消作废当前单据吗？"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        if (InListData::UndoVoid(id))
            ReopenList(id);
    }
}

void TfrmInList::PostListedBills()
{
    const QList<InListData::ListedBill> bills = ListedBills<InListData::ListedBill>(*this);
    InListData::PostUnposted(bills);
    // Ends on the last bill that was listed before posting. The test is needed because last() must
    // not be called on an empty list.
    ReopenList(bills.isEmpty() ? QString() : bills.last().MatIOID.trimmed());
}

// ---- batch print

RptDatasetPtr TfrmInList::BatchPrintRows(const QStringList& ids) const
{
    // The order number is decided by a virtual method, so a derived list can leave it out and
    // still use this print.
    return InListData::BatchPrintRows(ids, BatchListsOrderNumber());
}

RptTemplate TfrmInList::BatchTemplate() const
{
    return InListData::BatchTemplate();
}
