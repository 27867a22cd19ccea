/*
 * Edits one prepayment to a provider on top of TfrmPayRecordNav, adding the payment method, the
 * payee and a fixed prepayment mark. Loading runs from PrePayBillData::Load through ShowRecord
 * into the inputs; saving runs back from the inputs through Record and WriteRecord to
 * PrePayBillData::Save. The base class drives the saving, posting and new-record flow and calls
 * the overrides here. m_loading has to be set around inputs filled by the program, so that they
 * don't count as the user's edits.
 */
#include "fPrePayBill.h"

#include "GeneralRoutines.h"
#include "ListQuery.h"
#include "MsgBox.h"
#include "PayBillData.h"
#include "PayPickers.h"
#include "PickerHooks.h"
#include "Report.h"
#include "SqlError.h"
#include "UPayBill.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TfrmPrePayBill::TfrmPrePayBill(QWidget* parent) : TfrmPayRecordNav(parent), SlipPrinter(this)
{
    setObjectName(QStringLiteral("frmPrePayBill"));
    setWindowTitle(Caption());
    lblTitle->setText(QStringLiteral("预 付 款 单"));
    Label1->setText(QStringLiteral("付款单号"));
    Label24->setText(QStringLiteral("供 应 商..."));
    lblTotal->setText(QStringLiteral("付款金额"));
    lblDate->setText(QStringLiteral("付款日期"));
    lblDeliver->setText(QStringLiteral("付款人..."));
    lblType = AddLabel("lblType", QStringLiteral("付款方式..."), 270, edtDate->y());
    edtType = AddEdit("edtType", 358, edtDate->y(), 152);
    // Filled by the picker only.
    edtType->setReadOnly(true);
    lblAccept = AddLabel("lblAccept", QStringLiteral("收款人.."), 270, edtManager->y());
    edtAccept = AddEdit("edtAccept", 358, edtManager->y(), 152);
    chkPrePay = new QCheckBox(QStringLiteral("预付款"), PanelRight);
    chkPrePay->setObjectName(QStringLiteral("chkPrePay"));
    chkPrePay->setChecked(true);
    chkPrePay->setEnabled(false);
    chkPrePay->setGeometry(270, edtTotal->y(), 100, 22);
    AddPickInput(edtType);
    AddPickInput(edtAccept);
    WatchInput(edtType);
    WatchInput(edtAccept);
    m_subjectSlot = Caption();
    resize(760, 500);
}

void TfrmPrePayBill::FormCreate()
{
    TfrmPayRecordNav::FormCreate();
    f_sTbl = QStringLiteral("Pay");
    f_sIndexFieldName = QStringLiteral("PayID");
    // The default subject is filled under m_loading and the modified flag is cleared last, so a
    // freshly opened form doesn't count as changed.
    m_loading = true;
    edtSubjectID->setText(PayBillData::DefaultSubject(Caption()));
    m_loading = false;
    edtID->setEnabled(true);
    p_bIsModified = false;
}

PrePayBillData::PrePay TfrmPrePayBill::Record() const
{
    PrePayBillData::PrePay r;
    ReadInputs(r);
    r.payTypeName = edtType->text().trimmed();
    r.receiveNm = edtAccept->text();
    return r;
}

void TfrmPrePayBill::ShowRecord(const QString& number)
{
    PrePayBillData::PrePay r;
    bool found = false;
    try {
        found = PrePayBillData::Load(number, r);
    } catch (const SqlError&) {
        // A failed query and a missing number end alike: one message, and the inputs keep what
        // they showed.
        found = false;
    }
    if (!found) {
        ShowMsgBox(QStringLiteral("数据装载失败，请重试!\r\r仍有问题，请与软件供应商联系"));
        return;
    }
    m_loading = true;
    edtType->setText(r.payTypeName);
    edtAccept->setText(r.receiveNm);
    m_loading = false;
    // Runs after the form's own two inputs are filled, because it also puts the record in edit
    // mode, unmodified.
    ShowValues(r);
}

SqlCondition TfrmPrePayBill::NavFilter() const
{
    return PrePayBillData::NavFilter();
}

bool TfrmPrePayBill::WriteRecord()
{
    PrePayBillData::PrePay r = Record();
    // r goes to TakeSaveResult by reference and is read only after Save has returned, so what Save
    // changed in it is what gets shown.
    return TakeSaveResult(PrePayBillData::Save(r, g_bIsNew), r);
}

bool TfrmPrePayBill::PostRecord(const QString& number)
{
    return TUPayBill().PostBill(number, true);
}

void TfrmPrePayBill::ResetForNew()
{
    edtDes->clear();
    edtAccept->clear();
}

QString TfrmPrePayBill::PartnerMissingText() const
{
    return QStringLiteral("无此供应商编号，请重输！\r\r缺省值为000");
}

QString TfrmPrePayBill::PartnerName(const QString& code) const
{
    return PrePayBillData::ProviderName(code);
}

void TfrmPrePayBill::PickForField()
{
    // The cast gives null when the focus is not in a line edit; no branch matches then and nothing
    // happens.
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    const PickerExec exec = [this](QDialog* dialog) { ExecPicker(dialog); };
    QString picked;
    if (edit == edtShortNm) {
        picked = PickProviderCode(this, exec).trimmed();
    } else if (edit == edtType) {
        picked = PickPayTypeName(this, exec).trimmed();
    } else if (edit == edtSubjectID) {
        picked = SubjectPicker() ? SubjectPicker()(this) : QString();
    } else if (edit == edtTabNM || edit == edtDeliver || edit == edtManager || edit == edtAccept) {
        picked = PickStaff();
    } else {
        return;
    }
    // An empty result means nothing was taken, so the input keeps its text.
    if (!picked.isEmpty())
        edit->setText(picked);
}

QString TfrmPrePayBill::SlotSuffix() const
{
    return windowTitle().contains(QStringLiteral("(修改)")) ? QStringLiteral("(修改)") : QString();
}

SlipPrinter::Slip TfrmPrePayBill::PrintSlip() const
{
    // The query lambda holds its own copy of the number, so it doesn't depend on edtID when it
    // runs later.
    const QString number = edtID->text();
    // New and edited records keep a template slot each.
    return {number, QStringLiteral("预付款单号为空，请先保存后再打印!"), Caption(), SlotSuffix(),
            PrePayBillData::BuiltInTemplate(), PrePayBillData::PrintDataset,
            [number] { return PrePayBillData::OpenPrintQuery(number); }, edtTotal->text()};
}
