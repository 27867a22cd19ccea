#include "fSupplySignStock.h"

#include "MsgBox.h"
#include "SingleWindow.h"
#include "SupplySignData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

namespace {

SupplySignTexts issueTexts()
{
    SupplySignTexts t;
    t.caption = SupplySignData::Caption;
    t.objectName = QStringLiteral("frmSupplySignStock");
    t.doButton = SupplySignData::IssueButton;
    t.undoButton = SupplySignData::UnissueButton;
    t.flagCaption = QStringLiteral("签发状态");
    t.doneText = SupplySignData::IssuedText;
    t.notDoneText = SupplySignData::NotIssuedText;
    t.flagColumn = QStringLiteral("DeliverState");
    t.signerColumn = QStringLiteral("signNM");
    t.dateCaption = QStringLiteral("签发日期");
    t.signerCaption = QStringLiteral("签发人");
    return t;
}

} // namespace

TfrmSupplySignStock::TfrmSupplySignStock(QWidget* parent) : TfrmSupplySignBase(issueTexts(), parent)
{
    cbxDeliverState = m_flagBox;
    cbxDeliverState->setObjectName(QStringLiteral("cbxDeliverState"));
}

void TfrmSupplySignStock::FormCreate()
{
    TfrmSupplySignBase::FormCreate();
    RefreshBillList();
}

SqlCondition TfrmSupplySignStock::ListStatement() const
{
    SupplySignData::ListFilter f;
    f.billNo = edtPOID->text();
    f.from = dtpBegin->date();
    f.to = dtpEnd->date();
    f.locate = edtLocateID->text();
    f.deliver = cbxDeliverState->currentText();
    f.state = cbxState->currentText();
    f.sortField = m_sortField;
    f.descending = m_descending;
    return SupplySignData::ListStatement(f);
}

void TfrmSupplySignStock::btnSignClick()
{
    const QString button = btnSign->text().trimmed();
    const SupplySignData::SignBill bill = SupplySignData::ReadBill(currentPoid());
    // The check reads the button the row shows; the data side reads the bill anew.
    SupplySignData::SignBill shown = bill;
    shown.issued = button == SupplySignData::UnissueButton;
    if (!SupplySignData::CheckSign(shown, RightsText))
        return;
    const QString question =
        shown.issued ? QStringLiteral("确定撤消当前配货单的签发吗?(将撤消出货单：") + bill.matOutId + QStringLiteral(")")
                     : QStringLiteral("确定签发当前配货单吗?(将自动生成调出仓的出货单)");
    if (ShowMsgBox(question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (shown.issued) {
        if (!SupplySignData::Unissue(bill.poid))
            return;
        RefreshBillList();
        ShowMsgBox(QStringLiteral("当前配送单撤消签发成功"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString no = SupplySignData::Issue({bill.poid, dtpSignDate->date(), edtSignNM->text(), edtSignDes->text()});
    if (no.isEmpty())
        return;
    RefreshBillList();
    ShowMsgBox(QStringLiteral("当前配送单已生成出货单：") + no, MB_OK | MB_ICONINFORMATION);
}

QPointer<TfrmSupplySignStock>& SupplySignStockWindow()
{
    static QPointer<TfrmSupplySignStock> window;
    return window;
}

TfrmSupplySignStock* OpenSupplySignStock(QWidget* owner, const QString& rights, const QString& poid)
{
    return OpenSingleWindow(SupplySignStockWindow(), owner, rights, poid, Qt::Window);
}
