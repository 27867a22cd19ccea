#include "fOutListPos.h"

#include "BillListSupport.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PickerHooks.h"
#include "ReportDataset.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "VoucherRuns.h"
#include "WindowOpener.h"
#include "fOutBillPos.h"
#include "fOutPosReportFind.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

const QString kPosted = QStringLiteral("已入帐");
const QString kUnposted = QStringLiteral("未入帐");
const QString kUnaudited = QStringLiteral("未审核");
const QString kAudited = QStringLiteral("财务审核");
const QString kPostCaption = QStringLiteral("入帐");
const QString kUnpostCaption = QStringLiteral("撤消入帐");

} // namespace

TfrmOutListPos::TfrmOutListPos(QWidget* parent) : TfrmBaseListEx(parent)
{
    setObjectName(QStringLiteral("frmOutListPos"));
    setWindowTitle(QStringLiteral("POS销售单查询(只显示零售的POS销售单)"));
    for (QToolButton* b : {btnNew, btnModify, btnDelete, btnConfirm})
        b->setEnabled(true);
    for (QToolButton* b : {btnSave, btnRefresh})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    setButtonCaption(btnConfirm, kPostCaption);
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("批量入帐"),
                                 QStringLiteral("将列表中未入帐的单据全部入帐"));

    // The filter bar: warehouse, dates, bill number, the query button.
    AddBillFilterBar(this, BillFilterOrder::LocateDatesBill, QStringLiteral("门店/仓 库"), [this] { RefreshList(); },
                     dtBeginDate, dtEndDate, edtLocate, cbxBillID);

    // Red bills in a red font.
    DBGrdData->setRowStyle([](const QAbstractItemModel* model, int row) {
        const auto* list = static_cast<const SqlListModel*>(model);
        const int red = list->fieldColumn(QStringLiteral("RedBill"));
        DataGridRowStyle style;
        if (red >= 0 && model->index(row, red).data().toString().trimmed() == OutListPosData::Mark)
            style.text = QColor(Qt::red);
        return style;
    });
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    WireBillGrid(this, [this] { UpdateStateButtons(); }, [this] { btnModifyClick(); });

    // The voucher marks and the run in the grid's menu.
    popVoucherBuild->setVisible(true);
    AddVoucherMarkItems(this);
    edtVoucherGroup->addItems({VoucherRuns::CostByLocate, VoucherRuns::CostSummary});
    edtVoucherGroup->setEditable(false);
    connect(edtVoucherGroup, &QComboBox::currentTextChanged, this, [this] { edtVoucherGroupChange(); });

    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnModify, &QToolButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
}

void TfrmOutListPos::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    OpenOnToday(*this, OutListPosData::LayoutId, windowTitle());
}

void TfrmOutListPos::FormActivate()
{
    RefreshOnConfirmedDialog(*this, QStringLiteral("MatIOID"));
}

OutListPosData::ListFilter TfrmOutListPos::Filter() const
{
    OutListPosData::ListFilter f;
    FillBillFilter(*this, f);
    return f;
}

// ---- loading

void TfrmOutListPos::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyField);
    if (ReloadBillList(*this, OutListPosData::ListParts(Filter()), QStringLiteral("MatIOID"), keyValue))
        UpdateStateButtons();
}

void TfrmOutListPos::ReopenList(const QString& keyValue)
{
    if (ReopenBillList(*this, QStringLiteral("MatIOID"), keyValue))
        UpdateStateButtons();
}

void TfrmOutListPos::UpdateStateButtons()
{
    if (CurrentRow() < 0)
        return;
    const QString state = CurrentValue(QStringLiteral("State"));
    if (state == kPosted) {
        setButtonCaption(btnConfirm, kUnpostCaption);
        btnDelete->setEnabled(false);
    } else if (state.isEmpty() || state == kUnaudited || state == kUnposted || state == kAudited) {
        setButtonCaption(btnConfirm, kPostCaption);
        // A bill past the finance check is not deleted either.
        btnDelete->setEnabled(state != kAudited);
    }
}

void TfrmOutListPos::btnLocateClick()
{
    RunFindAndReload(new TfrmOutPosReportFind(this));
}

// ---- bills

void TfrmOutListPos::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    OpenChildWindow<TfrmOutBillPos>(QStringLiteral("PosOutBillReport"));
}

void TfrmOutListPos::btnModifyClick()
{
    const QString id = BillToModify(*this);
    if (id.isEmpty())
        return;
    if (OnVoucherMarkCell(*this)) {
        if (OutListPosData::ToggleVoucherMark(id))
            ReopenList(id);
        return;
    }
    OpenKeyedWindow(QStringLiteral("OutBillPos"), id);
}

void TfrmOutListPos::btnDeleteClick()
{
    if (DeletePosBill(*this, QStringLiteral("POS销售单")))
        ReopenList(QString());
}

bool TfrmOutListPos::DeletePosBill(TfrmBaseListEx& list, const QString& logKind)
{
    const QString id = BillToDelete(list);
    if (id.isEmpty())
        return false;
    if (list.CurrentValue(QStringLiteral("State")) == kPosted) {
        ShowMsgBox(QStringLiteral("出货单已经审核,不能删除,如确需删除，请先撤消入帐!"), MB_OK | MB_ICONWARNING);
        return false;
    }
    // The stored state is read again, all in one unit.
    return ConfirmBillDelete(QStringLiteral("出货单"), id) && OutListPosData::DeleteBill(id, logKind);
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
    if (!id.isEmpty())
        ReopenList(id);
}

void TfrmOutListPos::SpeedButton1Click()
{
    if (!CheckButtonRight(SpeedButton1))
        return;
    if (ShowMsgBox(QStringLiteral("确认进行批量入帐操作吗?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const QList<OutListPosData::ListedBill> bills = ListedBills<OutListPosData::ListedBill>(*this);
    const QString current = CurrentValue(QStringLiteral("MatIOID"));
    OutListPosData::BatchPostPrompt prompt;
    OutListPosData::PostUnposted(bills, &prompt);
    ReopenList(current);
    // The refusals the batch met, told once it is over.
    if (!prompt.Messages.isEmpty())
        ShowMsgBox(prompt.Messages.join(QStringLiteral("\r")), MB_OK | MB_ICONWARNING);
    ShowMsgBox(QStringLiteral("批量入帐完成!"), MB_OK | MB_ICONINFORMATION);
}

// ---- voucher marks and the voucher run

void TfrmOutListPos::markAll(OutListPosData::MarkAll how)
{
    if (qrydata->statement().isEmpty())
        return;
    if (OutListPosData::MarkListed(FullSql, how))
        ReopenList(CurrentValue(QStringLiteral("MatIOID")));
}

void TfrmOutListPos::N2Click()
{
    if (CheckVoucherRight(*this))
        markAll(OutListPosData::MarkAll::All);
}

QString TfrmOutListPos::PickSubject()
{
    return SubjectPicker() ? SubjectPicker()(this) : QString();
}

void TfrmOutListPos::popVoucherBuildClick()
{
    if (!CheckVoucherRight(*this))
        return;
    if (!OutListPosData::HasVoucherMarks()) {
        ShowMsgBox(QStringLiteral("请在凭证状况栏双击打勾,选择出货单生成凭证"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    edtVoucherKind->setCurrentText(QStringLiteral("商品销售"));
    dtVoucherDate->setDate(QDate::currentDate());
    edtVoucherGroup->setCurrentText(VoucherRuns::ByPartner);
    edtVoucherDebit->setText(VoucherSubject::Receivables);
    edtVoucherLender->setText(VoucherSubject::SalesRevenue);
    ShowVoucherPanel(*this);
}

void TfrmOutListPos::edtVoucherGroupChange()
{
    const QString grouping = edtVoucherGroup->currentText();
    const bool cost = grouping == VoucherRuns::CostByLocate || grouping == VoucherRuns::CostSummary;
    edtVoucherDebit->setText(cost ? VoucherSubject::CostOfSales : VoucherSubject::Receivables);
    edtVoucherLender->setText(cost ? VoucherRuns::StockGoods : VoucherSubject::SalesRevenue);
}

void TfrmOutListPos::btnVoucherOKClick()
{
    if (RunVoucherPanel(*this, [](const VoucherRuns::Request& r) { return VoucherRuns::RunSalesVouchers(r, OutListPosData::VoucherMarks); }))
        ReopenList(CurrentValue(QStringLiteral("MatIOID")));
}

// ---- printing

void TfrmOutListPos::btnPrintClick()
{
    PrintListGrid(*this, QStringLiteral("报表 - "), false);
}

void TfrmOutListPos::btnPageSetupClick()
{
    PrintListGrid(*this, QStringLiteral("报表 - "), true);
}

// ---- layout

void TfrmOutListPos::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    OutListPosData::AddCashPaperRow();
    RunFormatSetting(OutListPosData::LayoutId, windowTitle(), [this] { LoadGridLayout(OutListPosData::LayoutId); });
}
