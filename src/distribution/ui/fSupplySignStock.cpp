/*
 * Puts the warehouse issue step on top of the shared signing window by giving it its texts, its
 * list statement and its button. A press on the button goes from the caption through a check and a
 * question to Issue or Unissue, and the base then shows the bill as stored. The opener and the
 * window share one static pointer, so a second opening finds the first window.
 */
#include "fSupplySignStock.h"

#include "MsgBox.h"
#include "SingleWindow.h"
#include "SupplySignData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

TfrmSupplySignStock::TfrmSupplySignStock(QWidget* parent)
    : TfrmSupplySignBase({SupplySignData::Caption, QStringLiteral("frmSupplySignStock"), SupplySignData::IssueButton,
                          QStringLiteral("DeliverState"), QStringLiteral("signNM"), QStringLiteral("出货单")},
                         parent),
      cbxDeliverState(m_flagBox)
{
}

void TfrmSupplySignStock::FormCreate()
{
    TfrmSupplySignBase::FormCreate();
    RefreshBillList();
}

SqlCondition TfrmSupplySignStock::ListStatement() const
{
    return SupplySignData::ListStatement(listFilter(&SupplySignData::ListFilter::deliver));
}

void TfrmSupplySignStock::btnSignClick()
{
    const QString button = btnSign->text().trimmed();
    const SupplySignData::SignBill bill = SupplySignData::ReadBill(currentPoid());
    // The check reads the button the row shows; the data side reads the bill anew.
    SupplySignData::SignBill shown = bill;
    // The caption sets the direction for the whole press: with the undo caption the check, the
    // question and askAndRun all treat the bill as issued, whatever state ReadBill has just
    // returned.
    shown.issued = button == SupplySignData::UnissueButton;
    if (!SupplySignData::CheckSign(shown, RightsText)) {
        ShowStoredBill(bill.poid);
        return;
    }
    const QString question =
        shown.issued ? QStringLiteral("确定撤消当前配货单的签发吗?(将撤消出货单：") + bill.matOutId + QStringLiteral(")")
                     : QStringLiteral("确定签发当前配货单吗?(将自动生成调出仓的出货单)");
    // Both lambdas refer to locals of this method, so askAndRun has to run them before it returns.
    // The date, signer and remark are read only when the step runs.
    askAndRun(
        question, shown.issued, [&] { return SupplySignData::Unissue(bill.poid); },
        [&] { return SupplySignData::Issue({bill.poid, dtpSignDate->date(), edtSignNM->text(), edtSignDes->text()}); });
}

QPointer<TfrmSupplySignStock>& SupplySignStockWindow()
{
    // A QPointer becomes null by itself when the window is destroyed.
    static QPointer<TfrmSupplySignStock> window;
    return window;
}

TfrmSupplySignStock* OpenSupplySignStock(QWidget* owner, const QString& rights, const QString& poid)
{
    return OpenSingleWindow(SupplySignStockWindow(), owner, rights, poid, Qt::Window);
}
