/*
 * Shows the POS sales bills to the cashier, restricted by the logged-in user name and the POS out
 * type that ListStatement passes on. The two find dialogs each refresh the list once they are
 * confirmed. A bill opens in a separate till-side editor window, while deleting runs through the
 * office list's DeletePosBill, so both lists keep the same rules for it.
 */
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

TfrmOutListPosFront::TfrmOutListPosFront(QWidget* parent)
    : TfrmBaseBillList(QStringLiteral("MatIOID"), OutListPosFrontData::LayoutId, parent)
{
    setObjectName(QStringLiteral("frmOutListPosFront"));
    setWindowTitle(QStringLiteral("POS销售单查询"));
    for (QToolButton* b : {btnModify, btnDelete})
        b->setEnabled(true);
    for (QToolButton* b : {btnNew, btnSave, btnRefresh, btnConfirm})
        b->hide();
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    QToolButton* more = addToolButton(QStringLiteral("HotLink1"), QStringLiteral("更多条件..."), QString());

    AddFilterBar(BillFilterOrder::LocateDatesBill, QStringLiteral("门店/仓 库"));

    // Return bills in red, bills sold off their retail price in blue.
    ColourBillRows(DBGrdData, {.RedBillsInRed = true, .OffPriceInBlue = true});
    WireBillGrid([this] { btnModifyClick(); });
    connect(more, &QToolButton::clicked, this, [this] { HotLink1Click(); });
}

void TfrmOutListPosFront::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseListEx::keyPressEvent(e);
}

ListSqlParts TfrmOutListPosFront::ListStatement() const
{
    // The condition of the last confirmed find stays with every refresh.
    return OutListPosFrontData::ListParts(Filter(), gLogin.CurrentUserName, gSettings.OptPosOutTypeID);
}

// Without a current row the button keeps its last state, and so it does for a state text other
// than those tested here. An empty state counts as unposted.
void TfrmOutListPosFront::UpdateStateButtons()
{
    if (CurrentRow() < 0)
        return;
    const QString state = CurrentValue(QStringLiteral("State"));
    if (state == Posted || state == Audited)
        btnDelete->setEnabled(false);
    else if (state.isEmpty() || state == Unposted)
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

// Either right is enough: 查询 is checked only when 修改 is missing, so a user with just the query
// right still gets the editor.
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
    // The editor has no parent, so this attribute is what frees it. The returned pointer is valid
    // only until that window is closed and deleted.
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

