#include "fInList.h"

#include "BillBatchTemplate.h"
#include "BillListSupport.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ReportDataset.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "UInBill.h"
#include "VoucherRuns.h"
#include "WindowOpener.h"
#include "fINBill.h"
#include "fInReportFind.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

const QString kPosted = QStringLiteral("已入帐");
const QString kVoid = QStringLiteral("已作废");
const QString kPostCaption = QStringLiteral("入帐");
const QString kUnpostCaption = QStringLiteral("撤消入帐");
const QString kVoidCaption = QStringLiteral("作废单据");
const QString kUndoVoidCaption = QStringLiteral("撤消作废");

} // namespace

TfrmInList::TfrmInList(QWidget* parent) : TfrmBaseListEx(parent)
{
    setObjectName(QStringLiteral("frmInList"));
    setWindowTitle(QStringLiteral("入库单查询"));
    for (QToolButton* b : {btnNew, btnModify, btnDelete, btnConfirm})
        b->setEnabled(true);
    for (QToolButton* b : {btnSave, btnRefresh, btnPageSetup})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("批量入帐"),
                                 QStringLiteral("将列表中未入帐的单据全部入帐"));
    btnDepose = addToolButton(QStringLiteral("btnDepose"), kVoidCaption, QStringLiteral("将单据作废"));
    StyleVoidButton(btnDepose);

    // The filter bar: dates, warehouse, bill number, the query button.
    AddBillFilterBar(this, BillFilterOrder::DatesLocateBill, QStringLiteral("仓库"), [this] { RefreshList(); },
                     dtBeginDate, dtEndDate, edtLocate, cbxBillID);

    // Void bills on grey.
    ShadeVoidBills(DBGrdData);
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    WireBillGrid(this, [this] { UpdateStateButtons(); }, [this] { btnModifyClick(); });

    // The voucher marks in the grid's menu.
    popVoucherBuild->setVisible(true);
    AddVoucherMarkItems(this);
    edtVoucherGroup->setEditable(false);

    AddBatchPrintMenu(this);

    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnModify, &QToolButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnConfirm, &QToolButton::clicked, this, [this] { btnConfirmClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnDepose, &QToolButton::clicked, this, [this] { btnDeposeClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
}

void TfrmInList::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    LoadGridLayout(InListData::LayoutId);
    LoadColumnWidths(windowTitle());
    dtBeginDate->setDate(QDate::currentDate());
    dtEndDate->setDate(QDate::currentDate());
}

void TfrmInList::FormActivate()
{
    RefreshOnConfirmedDialog(*this, QStringLiteral("MatIOID"));
}

InListData::ListFilter TfrmInList::Filter() const
{
    InListData::ListFilter f;
    FillBillFilter(*this, f);
    f.AllMakers = gLogin.IsSuperUser || HasButtonRight(RightsText, QStringLiteral("不控制制单人查询"));
    f.MakerName = gLogin.CurrentUserName;
    return f;
}

// ---- loading

void TfrmInList::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyField);
    // A reload starts without marks, this user's at this workstation only.
    if (ClearsVoucherMarks())
        InListData::ClearVoucherMarks();
    if (ReloadBillList(*this, ListStatement(), QStringLiteral("MatIOID"), keyValue))
        UpdateStateButtons();
}

void TfrmInList::ReopenList(const QString& keyValue)
{
    if (ReopenBillList(*this, QStringLiteral("MatIOID"), keyValue))
        UpdateStateButtons();
}

void TfrmInList::UpdateStateButtons()
{
    const QString state = CurrentValue(QStringLiteral("State"));
    btnDelete->setEnabled(state != kPosted);
    btnConfirm->setText(state == kPosted ? kUnpostCaption : kPostCaption);
    btnDepose->setText(state == kVoid ? kUndoVoidCaption : kVoidCaption);
}

void TfrmInList::btnLocateClick()
{
    RunFindAndReload(new TfrmInReportFind(this));
}

// ---- bills

void TfrmInList::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    // New bills of this list are never red.
    OpenChildWindow<TfrmInBill>(QStringLiteral("InBill"));
}

void TfrmInList::btnModifyClick()
{
    const QString id = BillToModify(*this);
    if (id.isEmpty())
        return;
    if (OnVoucherMarkCell(*this)) {
        if (InListData::ToggleVoucherMark(id))
            ReopenList(id);
        return;
    }
    // The bill window finds red bills by their header.
    OpenKeyedWindow(QStringLiteral("InBill"), id);
}

void TfrmInList::btnDeleteClick()
{
    const QString id = BillToDelete(*this);
    if (id.isEmpty())
        return;
    const QString state = CurrentValue(QStringLiteral("State"));
    if (state == kPosted) {
        ShowMsgBox(QStringLiteral("此单已入帐,请先撤消入帐再删除!"), MB_OK | MB_ICONWARNING);
        return;
    }
    if (state == kVoid) {
        ShowMsgBox(QStringLiteral("此单已作废,请先撤消作废再删除!"), MB_OK | MB_ICONWARNING);
        return;
    }
    if (ShowMsgBox(QStringLiteral("确定要删除单据[%1]吗?").arg(id), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (InListData::DeleteBill(id, windowTitle()))
        ReopenList(QString());
}

void TfrmInList::btnConfirmClick()
{
    BillListPosting how;
    how.RepostRefusal = QStringLiteral("已经入帐的单据不能重复入帐!");
    how.UnpostQuestion = QStringLiteral("确认撤消入帐此入库单吗?");
    how.Run = [](const QString& id, bool posting) {
        TUInBill poster;
        try {
            return posting ? poster.PostBill(id, true) : poster.UnpostBill(id, true);
        } catch (const SqlError&) {
            return false;
        }
    };
    const QString id = RunBillPosting(*this, how);
    if (!id.isEmpty())
        RefreshList(id);
}

void TfrmInList::SpeedButton1Click()
{
    if (!CheckButtonRight(SpeedButton1))
        return;
    if (ShowMsgBox(QStringLiteral("确认进行批量入帐操作吗?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const QList<InListData::ListedBill> bills = ListedBills<InListData::ListedBill>(*this);
    InListData::PostUnposted(bills);
    ReopenList(bills.isEmpty() ? QString() : bills.last().MatIOID.trimmed());
    ShowMsgBox(QStringLiteral("批量入帐完成!"), MB_OK | MB_ICONINFORMATION);
}

void TfrmInList::btnDeposeClick()
{
    if (!CheckButtonRight(QStringLiteral("作废")))
        return;
    const QString id = CurrentValue(QStringLiteral("MatIOID"));
    const bool undo = btnDepose->text().trimmed() == kUndoVoidCaption;
    if (id.isEmpty()) {
        ShowMsgBox(undo ? QStringLiteral("请选中需要撤消作废的单据!") : QStringLiteral("请选中需要作废的单据!"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    const QString state = CurrentValue(QStringLiteral("State"));
    if (!undo) {
        if (state == kPosted || state == QStringLiteral("财务审核")) {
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

// ---- voucher marks and the voucher run

void TfrmInList::markAll(InListData::MarkAll how)
{
    if (qrydata->statement().isEmpty())
        return;
    if (InListData::MarkListed(FullSql, how))
        ReopenList(CurrentValue(QStringLiteral("MatIOID")));
}

void TfrmInList::N2Click()
{
    if (CheckVoucherRight(*this))
        markAll(InListData::MarkAll::All);
}

void TfrmInList::popVoucherBuildClick()
{
    if (!CheckVoucherRight(*this))
        return;
    if (!InListData::HasVoucherMarks()) {
        ShowMsgBox(QStringLiteral("请在凭证状况栏双击打勾,选择入库单生成凭证"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    edtVoucherKind->setCurrentText(QStringLiteral("商品采购"));
    dtVoucherDate->setDate(QDate::currentDate());
    edtVoucherDebit->setText(VoucherRuns::StockGoods);
    edtVoucherLender->setText(VoucherSubject::Payables);
    edtVoucherGroup->setCurrentText(VoucherRuns::ByPartner);
    ShowVoucherPanel(*this);
}

void TfrmInList::btnVoucherOKClick()
{
    if (RunVoucherPanel(*this, [](const VoucherRuns::Request& r) { return VoucherRuns::RunPurchaseVouchers(r, InListData::VoucherMarks); }))
        ReopenList(CurrentValue(QStringLiteral("MatIOID")));
}

// ---- printing

void TfrmInList::btnPrintClick()
{
    PrintMenu->popup(QCursor::pos());
}

void TfrmInList::N13Click()
{
    PrintListGrid(*this, PrintTitlePrefix(), false);
}

void TfrmInList::NModuleClick()
{
    PrintListGrid(*this, PrintTitlePrefix(), true);
}

bool TfrmInList::FillBatchPrintQuery()
{
    return FillBatchRows(*this, QStringLiteral("MatIOID"), BatchRows, [this](const QStringList& ids) {
        return InListData::BatchPrintRows(ids, BatchListsOrderNumber());
    });
}

RptTemplate TfrmInList::BatchTemplate()
{
    return BillBatchTemplate(QStringLiteral("入库单明细"), QStringLiteral("[单号]"),
                             QStringLiteral("单号:[单号]  供应商:[供应商名称]  日期:[填发日期]  制单人:[制单人]"),
                             {{30, QStringLiteral("[款号]")},
                              {50, QStringLiteral("[款名]")},
                              {30, QStringLiteral("[颜色]")},
                              {25, QStringLiteral("[数量]")},
                              {25, QStringLiteral("[单价]")},
                              {30, QStringLiteral("[金额]")}});
}

void TfrmInList::nBatchClick()
{
    PrintListBatch(*this, QStringLiteral("报表 - "), false, [this] { return FillBatchPrintQuery(); }, BatchRows,
                   BatchTemplate());
}

void TfrmInList::NBachMClick()
{
    PrintListBatch(*this, QStringLiteral("报表 - "), true, [this] { return FillBatchPrintQuery(); }, BatchRows,
                   BatchTemplate());
}

// ---- layout

void TfrmInList::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    RunFormatSetting(InListData::LayoutId, windowTitle(), [this] { LoadGridLayout(InListData::LayoutId); });
}
