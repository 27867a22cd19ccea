#include "fSupplySign.h"

#include "Globals.h"
#include "MsgBox.h"
#include "Rights.h"
#include "SupplySignData.h"
#include "WindowOpener.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kFunction = QStringLiteral("SignShop");
const QString kNoAccess = QStringLiteral("对不起,你没有操作本功能的权限!");

SupplySignTexts signTexts()
{
    SupplySignTexts t;
    t.caption = SupplySignData::ShopCaption;
    t.objectName = QStringLiteral("frmSupplySign");
    t.doButton = SupplySignData::SignButton;
    t.undoButton = SupplySignData::UnsignButton;
    t.flagCaption = QStringLiteral("签收状态");
    t.doneText = SupplySignData::SignedText;
    t.notDoneText = SupplySignData::NotSignedText;
    t.flagColumn = QStringLiteral("SignState");
    t.signerColumn = QStringLiteral("signNMReceive");
    t.dateCaption = QStringLiteral("签收日期");
    t.signerCaption = QStringLiteral("签收人");
    return t;
}

} // namespace

TfrmSupplySign::TfrmSupplySign(QWidget* parent) : TfrmSupplySignBase(signTexts(), parent)
{
    cbxSignState = m_flagBox;
    cbxSignState->setObjectName(QStringLiteral("cbxSignState"));
    // The warehouse code is no filter a user sets here: it holds the working
    // warehouse of the window's creation.
    edtLocateID->hide();
    lblLocateNM->hide();
    for (QLabel* label : PanelFilter->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("仓    库"))
            label->hide();
}

void TfrmSupplySign::FormCreate()
{
    TfrmSupplySignBase::FormCreate();
    const QSignalBlocker block(edtLocateID);
    edtLocateID->setText(gLogin.CurrentLocateId);
}

SqlCondition TfrmSupplySign::ListStatement() const
{
    SupplySignData::ShopListFilter f;
    f.billNo = edtPOID->text();
    f.from = dtpBegin->date();
    f.to = dtpEnd->date();
    f.locate = edtLocateID->text();
    f.sign = cbxSignState->currentText();
    f.state = cbxState->currentText();
    f.sortField = m_sortField;
    f.descending = m_descending;
    return SupplySignData::ShopListStatement(f);
}

void TfrmSupplySign::btnSignClick()
{
    const bool undo = btnSign->text().trimmed() == SupplySignData::UnsignButton;
    const SupplySignData::SignBill bill = SupplySignData::ReadBill(currentPoid());
    if (!SupplySignData::CheckShopSign(bill, RightsText, undo))
        return;
    if (!undo && gSettings.OptMustCheckSupply && SupplyRecheck && !SupplyRecheck())
        return;
    const QString question = undo ? QStringLiteral("确定撤消当前配货单的签收吗?(将撤消进货单:") + bill.matInId +
                                        QStringLiteral(")")
                                  : QStringLiteral("确定签收当前配货单吗?(将自动生成门店进货单)");
    if (ShowMsgBox(question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (undo) {
        if (!SupplySignData::Unsign(bill.poid))
            return;
        RefreshBillList();
        ShowMsgBox(QStringLiteral("当前配送单撤消签收成功"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString no =
        SupplySignData::Sign({bill.poid, dtpSignDate->date(), edtSignNM->text(), edtSignDes->text()});
    if (no.isEmpty())
        return;
    RefreshBillList();
    ShowMsgBox(QStringLiteral("当前配送单已生成进货单：") + no, MB_OK | MB_ICONINFORMATION);
}

QPointer<TfrmSupplySign>& SupplySignWindow()
{
    static QPointer<TfrmSupplySign> window;
    return window;
}

TfrmSupplySign* OpenSupplySign(const QString& poid)
{
    QString rights;
    if (!gLogin.IsSuperUser) {
        rights = GetUserRights(gLogin.CurrentUserId, kFunction);
        if (rights.trimmed() == QLatin1String("-1")) {
            ShowMsgBox(kNoAccess, MB_OK | MB_ICONINFORMATION);
            return nullptr;
        }
    }
    QPointer<TfrmSupplySign>& w = SupplySignWindow();
    if (w) {
        w->RightsText = rights;
    } else {
        WindowOpener* opener = CurrentWindowOpener();
        if (!opener)
            return nullptr;
        w = qobject_cast<TfrmSupplySign*>(opener->OpenChildForm(Window<TfrmSupplySign>(), kFunction, kNoAccess));
        if (!w)
            return nullptr;
    }
    w->ShowBill(poid);
    w->show();
    w->raise();
    return w;
}
