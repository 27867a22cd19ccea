#include "fOutListPosFront.h"

#include "BillListSupport.h"
#include "DataGrid.h"
#include "Globals.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SqlListModel.h"
#include "fOutBillLeagueEx.h"
#include "fOutListPos.h"
#include "fOutReportFind.h"
#include "fSaleDayReportFind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kPosted = QStringLiteral("已入帐");
const QString kAudited = QStringLiteral("财务审核");
const QString kUnposted = QStringLiteral("未入帐");

} // namespace

TfrmOutListPosFront::TfrmOutListPosFront(QWidget* parent) : TfrmBaseListEx(parent)
{
    setObjectName(QStringLiteral("frmOutListPosFront"));
    setWindowTitle(QStringLiteral("POS销售单查询"));
    for (QToolButton* b : {btnModify, btnDelete})
        b->setEnabled(true);
    for (QToolButton* b : {btnNew, btnSave, btnRefresh, btnConfirm})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    QToolButton* more = addToolButton(QStringLiteral("HotLink1"), QStringLiteral("更多条件..."), QString());

    AddBillFilterBar(this, BillFilterOrder::LocateDatesBill, QStringLiteral("门店/仓 库"), [this] { RefreshList(); },
                     dtBeginDate, dtEndDate, edtLocate, cbxBillID);

    // Return bills in red, bills sold off their retail price in blue.
    DBGrdData->setRowStyle([](const QAbstractItemModel* model, int row) {
        const auto* list = static_cast<const SqlListModel*>(model);
        const int red = list->fieldColumn(QStringLiteral("RedBill"));
        const int dprice = list->fieldColumn(QStringLiteral("DPrice"));
        DataGridRowStyle style;
        if (red >= 0 && model->index(row, red).data().toString().trimmed() == OutListPosData::Mark)
            style.text = QColor(Qt::red);
        else if (dprice >= 0 && !Money::fromVariant(model->index(row, dprice).data()).isZero())
            style.text = QColor(Qt::blue);
        return style;
    });
    WireBillGrid(this, [this] { UpdateDeleteButton(); }, [this] { btnModifyClick(); });
    connect(btnModify, &QToolButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnFormSet, &QToolButton::clicked, this, [this] { btnFormSetClick(); });
    connect(more, &QToolButton::clicked, this, [this] { HotLink1Click(); });
}

void TfrmOutListPosFront::FormCreate()
{
    TfrmBaseListEx::FormCreate();
    OpenOnToday(*this, OutListPosFrontData::LayoutId, windowTitle());
}

void TfrmOutListPosFront::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseListEx::keyPressEvent(e);
}

void TfrmOutListPosFront::FormActivate()
{
    RefreshOnConfirmedDialog(*this, QStringLiteral("MatIOID"));
}

OutListPosFrontData::ListFilter TfrmOutListPosFront::Filter() const
{
    OutListPosFrontData::ListFilter f;
    FillBillFilter(*this, f);
    return f;
}

void TfrmOutListPosFront::RefreshList(const QString& keyValue, const QString& keyField)
{
    Q_UNUSED(keyField);
    // The condition of the last confirmed find stays with every refresh.
    if (ReloadBillList(*this, OutListPosFrontData::ListParts(Filter(), gLogin.CurrentUserName, gSettings.OptPosOutTypeID),
                       QStringLiteral("MatIOID"), keyValue))
        UpdateDeleteButton();
}

void TfrmOutListPosFront::UpdateDeleteButton()
{
    if (CurrentRow() < 0)
        return;
    const QString state = CurrentValue(QStringLiteral("State"));
    if (state == kPosted || state == kAudited)
        btnDelete->setEnabled(false);
    else if (state.isEmpty() || state == kUnposted)
        btnDelete->setEnabled(true);
}

void TfrmOutListPosFront::btnLocateClick()
{
    if (RunFindDialog(new TfrmOutReportFind(this)))
        RefreshList();
}

void TfrmOutListPosFront::HotLink1Click()
{
    if (RunFindDialog(new TfrmSaleDayReportFind(this)))
        RefreshList();
}

TfrmOutBillLeagueEx* TfrmOutListPosFront::btnModifyClick()
{
    if (!HasButtonRight(RightsText, QStringLiteral("修改")) && !CheckButtonRight(QStringLiteral("查询")))
        return nullptr;
    const QString id = CurrentValue(QStringLiteral("MatIOID"));
    if (id.isEmpty()) {
        ShowMsgBox(QStringLiteral("请选中具体单号进行修改"), MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    auto* editor = new TfrmOutBillLeagueEx(nullptr);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->RightsText = RightsText;
    editor->FunctionId = FunctionId;
    editor->Create();
    editor->LoadBill(id);
    editor->show();
    return editor;
}

void TfrmOutListPosFront::btnDeleteClick()
{
    // The office list's delete.
    if (TfrmOutListPos::DeletePosBill(*this, windowTitle()))
        RefreshList();
}

void TfrmOutListPosFront::btnPrintClick()
{
    PrintListGrid(*this, QStringLiteral("报表 - "), false);
}

void TfrmOutListPosFront::btnPageSetupClick()
{
    PrintListGrid(*this, QStringLiteral("报表 - "), true);
}

void TfrmOutListPosFront::btnFormSetClick()
{
    if (!CheckButtonRight(btnFormSet))
        return;
    RunFormatSetting(OutListPosFrontData::LayoutId, windowTitle(), [this] { LoadGridLayout(OutListPosFrontData::LayoutId); });
}
