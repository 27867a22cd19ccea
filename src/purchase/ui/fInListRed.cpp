#include "fInListRed.h"

#include "AccountingPeriod.h"
#include "DataGrid.h"
#include "MsgBox.h"
#include "SqlListModel.h"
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
const QString kPostedState = QStringLiteral("已入帐");

// A stock-in bill window turned into a return to the provider.
void makeReturnBill(TfrmInBill* bill)
{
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
    const int at = bar->indexOf(cbxBillID) + 1;
    bar->insertWidget(at, rbnRed);
    bar->insertWidget(at + 1, rbnAll);
    for (QRadioButton* b : {rbnRed, rbnAll})
        connect(b, &QRadioButton::clicked, this, [this] { RefreshList(); });

    // No voucher entries in this list.
    popVoucherBuild->setVisible(false);
    for (QAction* a : {N1, N2, N3})
        a->setVisible(false);
    DBGrdData->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Red bills in a red font, void bills on grey.
    DBGrdData->setRowStyle([](const QAbstractItemModel* model, int row) {
        const auto* list = static_cast<const SqlListModel*>(model);
        const int state = list->fieldColumn(QStringLiteral("State"));
        const int red = list->fieldColumn(QStringLiteral("RedBill"));
        DataGridRowStyle style;
        if (state >= 0 && model->index(row, state).data().toString().trimmed() == QStringLiteral("已作废"))
            style.background = QColor(240, 240, 240);
        if (red >= 0 && model->index(row, red).data().toString().trimmed() == kRedMark)
            style.text = Qt::red;
        return style;
    });
}

void TfrmInListRed::FormCreate()
{
    TfrmInList::FormCreate();
    dtBeginDate->setDate(PeriodRule::current().periodBegin(QDate::currentDate()));
    dtEndDate->setDate(QDate::currentDate());
}

ListSqlParts TfrmInListRed::ListStatement() const
{
    return InListData::ReturnListParts(Filter(), rbnRed->isChecked());
}

void TfrmInListRed::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    TfrmInBill* bill = OpenChildWindow<TfrmInBill>(QStringLiteral("InBillReturn"));
    if (bill && RedMode)
        makeReturnBill(bill);
}

void TfrmInListRed::btnModifyClick()
{
    if (!CheckButtonRight(btnModify) || qrydata->statement().isEmpty())
        return;
    const QString id = CurrentValue(QStringLiteral("MatIOID"));
    if (id.isEmpty()) {
        ShowMsgBox(QStringLiteral("请选中具体单号进行修改"), MB_OK | MB_ICONWARNING);
        return;
    }
    // A fee bill is edited in its own window, under its own rights.
    if (CurrentValue(QStringLiteral("IsNotSale")) == kRedMark) {
        OpenKeyedWindow(QStringLiteral("InBillFee"), id);
        return;
    }
    TfrmInBill* bill = OpenChildWindow<TfrmInBill>(QStringLiteral("InBillReturn"));
    if (!bill)
        return;
    if (CurrentValue(QStringLiteral("RedBill")) == kRedMark)
        makeReturnBill(bill);
    bill->LoadBill(id);
}

void TfrmInListRed::btnConfirmClick()
{
    const QString id = CurrentValue(QStringLiteral("MatIOID"));
    const bool posting = btnConfirm->text().trimmed() != QStringLiteral("撤消入帐");
    const bool posted = CurrentValue(QStringLiteral("State")) == kPostedState;
    if (!CheckButtonRight(posting ? QStringLiteral("确认入帐") : QStringLiteral("撤消入帐")))
        return;
    // The state refusals of the list come first; then what this list may not do.
    if (!id.isEmpty() && posting != posted) {
        const std::optional<QString> refusal = InListData::ReturnListPostRefusal(id, posting);
        if (refusal) {
            ShowMsgBox(*refusal, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    TfrmInList::btnConfirmClick();
}
