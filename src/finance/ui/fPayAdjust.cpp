/*
 * Runs one adjustment record window for either side, payables or receivables: m_side, fixed at
 * construction, chooses the captions, the table, the posting class and the messages. The inputs
 * shared with the base window go through its ReadInputs and ShowValues, so a record is read or
 * shown in two parts, theirs and the extra remark edit handled here. Loading, saving and the
 * navigation filter all pass m_side on to PayAdjustData. Texts set by code are put in while
 * m_loading is up.
 */
#include "fPayAdjust.h"

#include "ListQuery.h"
#include "MsgBox.h"
#include "PayBillData.h"
#include "PayPickers.h"
#include "PickerHooks.h"
#include "UPayBill.h"
#include "UReceiveBill.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using PayAdjustData::Side;

TfrmPayAdjust::TfrmPayAdjust(QWidget* parent) : TfrmPayAdjust(Side::Payables, parent) {}

// The base is built before m_side is set, so the texts that depend on the side are chosen in this
// body and replace those the base gave its labels.
TfrmPayAdjust::TfrmPayAdjust(Side side, QWidget* parent) : TfrmPayRecordNav(parent), m_side(side)
{
    const bool pay = side == Side::Payables;
    setObjectName(pay ? QStringLiteral("frmPayAdjust") : QStringLiteral("frmRecAdjust"));
    setWindowTitle(caption());
    lblTitle->setText(QLatin1Char(' ') + caption() + QLatin1Char(' '));
    Label1->setText(QStringLiteral("调整单号"));
    Label24->setText(pay ? QStringLiteral("供 应 商...") : QStringLiteral("客    户..."));
    lblTotal->setText(QStringLiteral("调整金额"));
    lblDate->setText(QStringLiteral("调整日期"));
    lblDeliver->setText(QStringLiteral("调整人..."));
    lblSubjectHint = AddLabel("lblSubjectHint", QStringLiteral("(对应科目必须为费用或收入类科目,如经营费用)"), 516,
                              edtSubject->y());
    lblSubjectHint->adjustSize();
    lblTotalHint = AddLabel("lblTotalHint",
                            pay ? QStringLiteral("(如果增加,则用负数表示)") : QStringLiteral("(如果应收款增加,则用负数表示)"),
                            250, edtTotal->y());
    lblTotalHint->adjustSize();
    edtDes->setReadOnly(true);
    lblAddDes = AddLabel("lblAddDes", QStringLiteral("附加信息"), 16, edtDes->y() + 30);
    edtAddDes = AddEdit("edtAddDes", 104, edtDes->y() + 30, 406);
    WatchInput(edtAddDes);
    // The moves run over the adjustments; no move buttons, the keys and menu
    // items reach them.
    for (QToolButton* b : {btnFirst, btnPreview, btnNext, btnLast})
        b->hide();
    // The slot is the caption, the same key FormCreate passes to RememberedSubject. The two sides
    // have different captions and so different keys.
    m_subjectSlot = caption();
    resize(1000, 500);
}

QString TfrmPayAdjust::caption() const
{
    return m_side == Side::Payables ? QStringLiteral("应付款调整") : QStringLiteral("应收款调整");
}

void TfrmPayAdjust::FormCreate()
{
    TfrmPayRecordNav::FormCreate();
    const bool pay = m_side == Side::Payables;
    f_sTbl = pay ? QStringLiteral("Pay") : QStringLiteral("Receive");
    f_sIndexFieldName = pay ? QStringLiteral("PayID") : QStringLiteral("ReceiveID");
    // The defaults go in with m_loading up, and p_bIsModified is dropped at the end, so an
    // untouched new window does not count as changed.
    m_loading = true;
    edtDes->setText(caption());
    edtSubjectID->setText(PayBillData::RememberedSubject(caption()));
    m_loading = false;
    edtID->setEnabled(false);
    p_bIsModified = false;
}

PayAdjustData::Adjustment TfrmPayAdjust::Record() const
{
    PayAdjustData::Adjustment a;
    ReadInputs(a);
    a.addDes = edtAddDes->text();
    return a;
}

void TfrmPayAdjust::ShowRecord(const QString& number)
{
    PayAdjustData::Adjustment a;
    // A record that cannot be loaded leaves the window as it was, since no input has been touched
    // yet.
    if (!PayAdjustData::Load(m_side, number, a))
        return;
    m_loading = true;
    edtAddDes->setText(a.addDes);
    m_loading = false;
    ShowValues(a);
}

SqlCondition TfrmPayAdjust::NavFilter() const
{
    return PayAdjustData::NavFilter(m_side);
}

bool TfrmPayAdjust::WriteRecord()
{
    PayAdjustData::Adjustment a = Record();
    return TakeSaveResult(PayAdjustData::Save(m_side, a, g_bIsNew), a);
}

bool TfrmPayAdjust::PostRecord(const QString& number)
{
    if (m_side == Side::Payables)
        return TUPayBill().PostBill(number, true);
    return TUReceiveBill().PostBill(number, true);
}

void TfrmPayAdjust::ResetForNew()
{
    edtAddDes->clear();
}

QString TfrmPayAdjust::PostNoun() const
{
    return m_side == Side::Payables ? QStringLiteral("付款单") : QStringLiteral("收款单");
}

QString TfrmPayAdjust::PartnerMissingText() const
{
    return m_side == Side::Payables ? QStringLiteral("无此供应商编号，请重输！\r\r缺省值为000")
                                    : QStringLiteral("无此客户编号，请重输！\r\r缺省值为000");
}

QString TfrmPayAdjust::PartnerName(const QString& code) const
{
    return PayAdjustData::PartnerName(m_side, code);
}

QString TfrmPayAdjust::PickPartner()
{
    // Offers the providers whatever m_side is; being virtual, it can be overridden with another
    // list. Trimming makes a blank code count as no choice in PickForField.
    return PickProviderCode(this, [this](QDialog* dialog) { ExecPicker(dialog); }).trimmed();
}

void TfrmPayAdjust::PickForField()
{
    // The focused edit is noted before a dialog can take the focus, so the choice lands where the
    // user was. If the focus is on no line edit, the cast gives null, no branch matches and
    // nothing is picked.
    QWidget* f = focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(f);
    QString picked;
    if (edit == edtShortNm)
        picked = PickPartner();
    else if (edit == edtSubjectID)
        picked = SubjectPicker() ? SubjectPicker()(this) : QString();
    else if (edit == edtTabNM || edit == edtDeliver || edit == edtManager)
        picked = PickStaff();
    else
        return;
    if (!picked.isEmpty())
        edit->setText(picked);
}
