/*
 * Turns the payment bill window into the adjustment bill by relabelling and hiding parts of its
 * header and answering a few of its hooks differently. Loading, write-off and saving stay with
 * TfrmPayBill. FormCreate and ClearBill let the base reset the bill first and then put the mark
 * back into the remark.
 */
#include "fPayAdjustBill.h"

#include "PayRows.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TfrmPayAdjustBill::TfrmPayAdjustBill(QWidget* parent) : TfrmPayBill(parent)
{
    setObjectName(QStringLiteral("frmPayAdjustBill"));
    setWindowTitle(Caption());
    lblTitle->setText(Caption());
    lblTaxRate->setText(QStringLiteral("调整金额"));
    // No payment type and no prepayment to offer; the invoice date is still
    // written, as kept.
    for (QWidget* w : std::initializer_list<QWidget*>{lblType, edtType, lblPrePayTotal, edtPrePayTotal, lblPrePayOK,
                                                      edtPrePayOK, lblBillDate, edtBillDate})
        w->hide();
    for (QToolButton* b : {btnNowPage, btnCopy, btnPaste})
        b->show();
}

QString TfrmPayAdjustBill::RemarkMark() const
{
    return PayRows::PayBillMatchedDes;
}

void TfrmPayAdjustBill::FormCreate()
{
    TfrmPayBill::FormCreate();
    edtDes->setPlainText(RemarkMark());
    // The adjustment's subject, whatever was remembered.
    edtSubjectID->setText(QStringLiteral("5102"));
    // Setting the texts above runs the base's MarkModified handlers, so the flag is lowered after
    // them.
    f_bModified = false;
}

void TfrmPayAdjustBill::ClearBill()
{
    TfrmPayBill::ClearBill();
    // Without bills there is nothing to tick; BillsLoaded opens the grid again when its count is
    // above zero.
    grdData->setEnabled(false);
    // A new adjustment keeps its mark.
    edtDes->setPlainText(RemarkMark());
    f_bModified = false;
}

void TfrmPayAdjustBill::BillsLoaded(int count)
{
    grdData->setEnabled(count > 0);
}

void TfrmPayAdjustBill::OpenRowBill(const QString& number)
{
    if (KeyedWindowRegistered(QStringLiteral("InBill")))
        OpenKeyedWindow(QStringLiteral("InBill"), number);
}
