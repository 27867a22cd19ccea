#include "fPayListFind.h"

#include "AccountingPeriod.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>

namespace {

const QString kPickHint = QStringLiteral("按F2或双击可选择,按Tab移动");

// Leaving an input for a message box or another window is not leaving it.
bool isLeaving(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

TfrmPayListFind::TfrmPayListFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmPayListFind"));
    setWindowTitle(QStringLiteral("付款单查询条件"));
    resize(520, 480);
    // The base's two inputs go last: the stock-in number and the short name.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, edtID, Label11, edtNM})
        Inputs->removeWidget(w);

    edtPayID = addEdit("edtPayID", QStringLiteral("单据号码"));
    edtPrePay = addCombo("edtPrePay", QStringLiteral("付款种类"),
                         {QString(), QStringLiteral("付款"), QStringLiteral("预付款")});
    edtState = addCombo("edtState", QStringLiteral("单据状态"),
                        {QString(), QStringLiteral("未入帐"), QStringLiteral("已入帐")});
    for (TZComboBox* c : {edtPrePay, edtState})
        c->setEditable(false);
    ChkNilName = new QCheckBox(QStringLiteral("供应商名称不为空"), PanelRight);
    ChkNilName->setObjectName(QStringLiteral("ChkNilName"));
    Inputs->addWidget(ChkNilName, m_row++, 1, 1, 2);

    auto codeWithName = [this](const char* codeName, const char* nameName, const QString& label, TZEdit*& code,
                               TZEdit*& name) {
        code = addEdit(codeName, label);
        name = new TZEdit(PanelRight);
        name->setObjectName(QString::fromLatin1(nameName));
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
        Inputs->addWidget(name, m_row - 1, 2, 1, 2);
    };
    codeWithName("edtProviderID", "edtProvider", QStringLiteral("供 应 商..."), edtProviderID, edtProvider);
    codeWithName("edtPayTypeID", "edtPayType", QStringLiteral("付款方式..."), edtPayTypeID, edtPayType);
    edtDeliverNM = addEdit("edtDeliverNM", QStringLiteral("经 手 人..."));

    chkBillDate = new QCheckBox(QStringLiteral("开票日"), PanelRight);
    chkBillDate->setObjectName(QStringLiteral("chkBillDate"));
    edtFillDateBegin = new TZEdit(PanelRight);
    edtFillDateBegin->setObjectName(QStringLiteral("edtFillDateBegin"));
    auto* to = new QLabel(QStringLiteral("至"), PanelRight);
    to->setObjectName(QStringLiteral("lblFillDateTo"));
    edtFillDateEnd = new TZEdit(PanelRight);
    edtFillDateEnd->setObjectName(QStringLiteral("edtFillDateEnd"));
    Inputs->addWidget(chkBillDate, m_row, 0);
    Inputs->addWidget(edtFillDateBegin, m_row, 1);
    Inputs->addWidget(to, m_row, 2);
    Inputs->addWidget(edtFillDateEnd, m_row++, 3);

    Label1->setText(QStringLiteral("进货单号"));
    Inputs->addWidget(Label1, m_row, 0);
    Inputs->addWidget(edtID, m_row++, 1);
    Label11->setText(QStringLiteral("供应商简称..."));
    Inputs->addWidget(Label11, m_row, 0);
    Inputs->addWidget(edtNM, m_row++, 1);

    for (TZEdit* e : {edtProviderID, edtPayTypeID, edtDeliverNM, edtNM}) {
        e->setToolTip(kPickHint);
        e->installEventFilter(this);
    }
    connect(edtProviderID, &QLineEdit::textChanged, this, [this] { ShowCodeName(edtProviderID); });
    connect(edtPayTypeID, &QLineEdit::textChanged, this, [this] { ShowCodeName(edtPayTypeID); });
}

void TfrmPayListFind::FormCreate()
{
    TfrmBaseListFind::FormCreate();
    // The number box takes a stock-in number, not a goods code.
    edtID->clear();
    edtID->setCurrentIndex(-1);
    const QDate today = QDate::currentDate();
    edtFillDateBegin->setText(GetPeriodBegin(-1, today));
    edtFillDateEnd->setText(GetPeriodEnd(0, today));
}

void TfrmPayListFind::ShowCodeName(TZEdit* code)
{
    TZEdit* name = code == edtProviderID ? edtProvider : edtPayType;
    const QString table = code == edtProviderID ? QStringLiteral("Provider") : QStringLiteral("PayType");
    const QString key = code == edtProviderID ? QStringLiteral("ProviderID") : QStringLiteral("PayTypeID");
    const QString column = code == edtProviderID ? QStringLiteral("Name") : QStringLiteral("PayType");
    try {
        name->setText(code->text().trimmed().isEmpty() ? QString()
                                                       : LookupFieldValue(table, key, code->text().trimmed(), column));
    } catch (const SqlError&) {
        name->clear();
    }
}

void TfrmPayListFind::codeExit(TZEdit* code)
{
    const QString text = code->text().trimmed();
    const TZEdit* name = code == edtProviderID ? edtProvider : edtPayType;
    if (text.isEmpty() || text == QLatin1String("000") || !name->text().trimmed().isEmpty())
        return;
    ShowMsgBox(QStringLiteral("无此编号，请重输！\r\r缺省值为000"));
    code->setFocus();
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
            ShowMsgBox(QStringLiteral("日期格式不对,请重输!"));
            e->setFocus();
            return;
        }
    gDialog.FindConditionSql = PayListData::FindCondition(Input());
    TfrmBaseListFind::btnOKClick();
}

void TfrmPayListFind::PickField()
{
    pickFor(qobject_cast<TZEdit*>(focusWidget()));
}

void TfrmPayListFind::pickFor(TZEdit* target)
{
    if (!target || (target != edtProviderID && target != edtNM && target != edtPayTypeID && target != edtDeliverNM))
        return;
    gDialog.PickedValue.clear();
    if (target == edtProviderID || target == edtNM) {
        TfrmBaseDataMMF w(this);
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
    if (!gDialog.PickedValue.trimmed().isEmpty())
        target->setText(gDialog.PickedValue.trimmed());
}

bool TfrmPayListFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtProviderID || watched == edtPayTypeID || watched == edtDeliverNM || watched == edtNM) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            static_cast<QWidget*>(watched)->setFocus();
            pickFor(static_cast<TZEdit*>(watched));
            return true;
        }
        if ((watched == edtProviderID || watched == edtPayTypeID) && isLeaving(event))
            codeExit(static_cast<TZEdit*>(watched));
    }
    return TfrmBaseListFind::eventFilter(watched, event);
}
