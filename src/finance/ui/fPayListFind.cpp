/*
 * Gathers the terms of a payment search and turns them into a condition once the user confirms.
 * The constructor fills the base dialog's grid row by row, and FormCreate then gives the number
 * box and the two dates their starting values. F2 reaches PickFor through PickField with the
 * focused widget, and a double-click reaches it with the box itself; the picker's answer comes
 * back through the shared gDialog.PickedValue. btnOKClick checks both dates first and then lets
 * ConfirmWith build the condition from Input().
 */
#include "fPayListFind.h"

#include "AccountingPeriod.h"
#include "BillStates.h"
#include "fBaseData.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>

// Row order follows call order, because the inputs share the running counter m_row. The base's own
// label and box pairs must be taken out first, so that they can be put back below at whatever row
// the counter has reached.
TfrmPayListFind::TfrmPayListFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmPayListFind"));
    setWindowTitle(QStringLiteral("付款单查询条件"));
    resize(520, 480);
    // The base's two inputs go last: the stock-in number and the short name.
    takeOutBaseInputs();

    edtPayID = addEdit("edtPayID", QStringLiteral("单据号码"));
    edtPrePay = addCombo("edtPrePay", QStringLiteral("付款种类"),
                         {QString(), QStringLiteral("付款"), QStringLiteral("预付款")});
    edtState = addCombo("edtState", QStringLiteral("单据状态"),
                        {QString(), BillState::Unposted, BillState::Posted});
    // With typing turned off, the text Input() reads is one of the listed entries, and the first,
    // empty entry stands for no choice.
    for (TZComboBox* c : {edtPrePay, edtState})
        c->setEditable(false);
    ChkNilName = addCheck("ChkNilName", QStringLiteral("供应商名称不为空"), 1, 2);
    edtProviderID = addEdit("edtProviderID", QStringLiteral("供 应 商..."));
    edtProvider = addNameBox("edtProvider", 2);
    edtPayTypeID = addEdit("edtPayTypeID", QStringLiteral("付款方式..."));
    edtPayType = addNameBox("edtPayType", 2);
    edtDeliverNM = addEdit("edtDeliverNM", QStringLiteral("经 手 人..."));

    chkBillDate = new QCheckBox(QStringLiteral("开票日"), PanelRight);
    chkBillDate->setObjectName(QStringLiteral("chkBillDate"));
    edtFillDateBegin = new TZEdit(PanelRight);
    edtFillDateBegin->setObjectName(QStringLiteral("edtFillDateBegin"));
    edtFillDateEnd = new TZEdit(PanelRight);
    edtFillDateEnd->setObjectName(QStringLiteral("edtFillDateEnd"));
    addRange(chkBillDate, edtFillDateBegin, "lblFillDateTo", QStringLiteral("至"), edtFillDateEnd);

    // The base's two boxes are reused under new captions. The label is placed at m_row and the box
    // after it advances m_row, so each pair shares one row and the next pair starts below it.
    Label1->setText(QStringLiteral("进货单号"));
    Inputs->addWidget(Label1, m_row, 0);
    Inputs->addWidget(edtID, m_row++, 1);
    Label11->setText(QStringLiteral("供应商简称..."));
    Inputs->addWidget(Label11, m_row, 0);
    Inputs->addWidget(edtNM, m_row++, 1);

    for (TZEdit* e : {edtProviderID, edtPayTypeID, edtDeliverNM, edtNM})
        e->setToolTip(QStringLiteral("按F2或双击可选择,按Tab移动"));
    PickOnDoubleClick({edtProviderID, edtPayTypeID, edtDeliverNM, edtNM});
    // The name boxes are filled from the code typed beside them; Input() reads the codes and
    // leaves these two names out.
    FollowCode(edtProviderID, edtProvider,
               FieldLookup(QStringLiteral("Provider"), QStringLiteral("ProviderID"), QStringLiteral("Name")));
    FollowCode(edtPayTypeID, edtPayType,
               FieldLookup(QStringLiteral("PayType"), QStringLiteral("PayTypeID"), QStringLiteral("PayType")));
}

// The base's FormCreate has to run first, as the values set here replace whatever it put into the
// number box.
void TfrmPayListFind::FormCreate()
{
    TfrmBaseListFind::FormCreate();
    // The number box takes a stock-in number, not a goods code.
    edtID->clear();
    // Clearing the text leaves the question of a current item open, so the index is set to -1 as
    // well and no list entry counts as chosen.
    edtID->setCurrentIndex(-1);
    const QDate today = QDate::currentDate();
    edtFillDateBegin->setText(GetPeriodBegin(-1, today));
    edtFillDateEnd->setText(GetPeriodEnd(0, today));
}

PayListData::FindInput TfrmPayListFind::Input() const
{
    PayListData::FindInput in;
    in.payId = edtPayID->text();
    in.payKind = edtPrePay->currentText();
    in.state = edtState->currentText();
    in.namedProvider = ChkNilName->isChecked();
    in.providerId = edtProviderID->text();
    in.payTypeId = edtPayTypeID->text();
    in.payNm = edtDeliverNM->text();
    in.byBillDate = chkBillDate->isChecked();
    // Text that does not match yyyy-MM-dd gives an invalid QDate instead of an error. btnOKClick
    // therefore checks both boxes before it asks for this input.
    in.billFrom = QDate::fromString(edtFillDateBegin->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    in.billTo = QDate::fromString(edtFillDateEnd->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    in.matIoId = edtID->currentText();
    in.shortName = edtNM->text();
    return in;
}

void TfrmPayListFind::btnOKClick()
{
    // The dates must hold even when the invoice date is not asked for.
    for (TZEdit* e : {edtFillDateBegin, edtFillDateEnd})
        if (!IsValidDateStr(e->text().trimmed())) {
            // The first wrong date ends the confirmation: its box gets the focus, and ConfirmWith
            // is not reached, so no condition is built.
            ShowMsgBox(QStringLiteral("日期格式不对,请重输!"));
            e->setFocus();
            return;
        }
    ConfirmWith([this] { return PayListData::FindCondition(Input()); });
}

void TfrmPayListFind::PickField()
{
    PickFor(focusWidget());
}

// Ignores a widget that is not one of the four pickable boxes, including a null one, since F2
// passes on whatever has the focus.
void TfrmPayListFind::PickFor(QWidget* box)
{
    auto* target = qobject_cast<TZEdit*>(box);
    if (!target || (target != edtProviderID && target != edtNM && target != edtPayTypeID && target != edtDeliverNM))
        return;
    // The value is shared by pickers, so it is emptied first; otherwise a picker closed without a
    // choice would hand over the code of an earlier pick.
    gDialog.PickedValue.clear();
    if (target == edtProviderID || target == edtNM) {
        TfrmBaseDataMMF w(this);
        // The short name and the provider code are picked from the same table. The target decides
        // the numeric argument and which column is listed second: 3 for the short name, 1 for the
        // full name.
        w.SetTable(QStringLiteral("供应商清单"), QStringLiteral("ProviderID"), QStringLiteral("ProviderID"),
                   target == edtNM ? 1 : 0, QStringLiteral("Provider"));
        // Columns of Provider: code, name, mnemonic, short name.
        if (target == edtNM)
            w.FillList({QStringLiteral("编号"), QStringLiteral("供应商简称"), QStringLiteral("拼音代码")}, {0, 3, 2});
        else
            w.FillList({QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("拼音代码")}, {0, 1, 2});
        w.f_sInitFilter = edtProviderID->text();
        ExecPicker(&w);
    } else {
        TfrmBaseData w(this);
        if (target == edtPayTypeID) {
            w.SetTable(QStringLiteral("付款方式"), QStringLiteral("PayTypeID"), QStringLiteral("PayTypeID"), 0,
                       QStringLiteral("PayType"));
            w.FillList({QStringLiteral("编号"), QStringLiteral("付款方式")}, {0, 1});
        } else {
            w.ShowStaff();
        }
        ExecPicker(&w);
    }
    PutPicked(target, gDialog.PickedValue);
}

bool TfrmPayListFind::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a code of no row: told, the focus kept.
    if ((watched == edtProviderID || watched == edtPayTypeID) && LeavesWithinWindow(event)) {
        // The cast holds because watched has just been compared with the two code boxes. The event
        // still goes on to the base afterwards, so the focus change itself is not swallowed.
        auto* code = static_cast<TZEdit*>(watched);
        CodeAccepted(code, NameBoxOf(code), QStringLiteral("000"));
    }
    return TfrmBaseListFind::eventFilter(watched, event);
}
