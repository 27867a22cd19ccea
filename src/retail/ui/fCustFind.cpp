#include "fCustFind.h"

#include "BillHeaderUi.h"
#include "Globals.h"
#include "MsgBox.h"
#include "ProviderData.h"
#include "SqlError.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "ZMaskEdit.h"
#include "fBaseData.h"
#include "fCityEx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace {

const QString kPickHint = QStringLiteral("按F2或双击可选择,按Tab移动");

// How many member numbers the number box offers.
constexpr int kCodeItems = 1000;

} // namespace

TfrmCustFind::TfrmCustFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmCustFind"));
    setWindowTitle(QStringLiteral("客户档案条件"));
    resize(560, 640);
    Label11->setText(QStringLiteral("名  称"));
    edtTel = addEdit("edtTel", QStringLiteral("电  话"));
    edtBandType = addCombo("edtBandType", QStringLiteral("上货波段"),
                           {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    edtBandType->setEditable(true);
    edtMMFPriceType = addCombo("edtMMFPriceType", QStringLiteral("价格类型"), {});
    edtLinkNM = addEdit("edtLinkNM", QStringLiteral("联系人"));
    edtLinkNMTel = addEdit("edtLinkNMTel", QStringLiteral("联系人电话"));
    edtType = addEdit("edtType", QStringLiteral("客户类型..."));
    edtEmployee = addEdit("edtEmployee", QStringLiteral("业 务 员..."));

    auto* dateLabel = new QLabel(QStringLiteral("建档日期"), PanelRight);
    dateLabel->setObjectName(QStringLiteral("lblBeginDate"));
    edtBeginDate = new TZMaskEdit(PanelRight);
    edtBeginDate->setObjectName(QStringLiteral("edtBeginDate"));
    edtBeginDate->setText(QStringLiteral("2001-03-04"));
    auto* toLabel = new QLabel(QStringLiteral("到"), PanelRight);
    toLabel->setObjectName(QStringLiteral("lblEndDate"));
    edtEndDate = new TZMaskEdit(PanelRight);
    edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
    Inputs->addWidget(dateLabel, m_row, 0);
    Inputs->addWidget(edtBeginDate, m_row, 1);
    Inputs->addWidget(toLabel, m_row, 2);
    Inputs->addWidget(edtEndDate, m_row++, 3);
    chkEmptyDate = addTick("chkEmptyDate", QStringLiteral("包括空日期"), 1);
    chkEmptyDate->setChecked(true);

    edtCity = addEdit("edtCity", QStringLiteral("所处地区..."));
    edtCityName = new TZEdit(PanelRight);
    edtCityName->setObjectName(QStringLiteral("edtCityName"));
    edtCityName->setReadOnly(true);
    edtCityName->setFocusPolicy(Qt::NoFocus);
    Inputs->addWidget(edtCityName, m_row - 1, 2, 1, 2);
    chkCity = addTick("chkCity", QStringLiteral("包括子地区"), 1);
    chkCity->setChecked(true);

    chkTag = new QCheckBox(QStringLiteral("选中标记"), PanelRight);
    chkTag->setObjectName(QStringLiteral("chkTag"));
    cbxTag = new TZComboBox(PanelRight);
    cbxTag->setObjectName(QStringLiteral("cbxTag"));
    cbxTag->addItems({QStringLiteral("打勾√"), QStringLiteral("不打勾")});
    cbxTag->setEditable(false);
    cbxTag->setEnabled(false);
    Inputs->addWidget(chkTag, m_row, 0);
    Inputs->addWidget(cbxTag, m_row++, 1);

    edtState = addEdit("edtState", QStringLiteral("等级分类..."));
    edtOtherDes = addEdit("edtOtherDes", QStringLiteral("合作意向"));
    edtMemo2 = addEdit("edtMemo2", QStringLiteral("备    注"));
    edtAddress = addEdit("edtAddress", QStringLiteral("地    址"));
    CBXPayType = addCombo("CBXPayType", QStringLiteral("结算方式"), {});

    chkSO = new QCheckBox(QStringLiteral("未订货客户查询"), PanelRight);
    chkSO->setObjectName(QStringLiteral("chkSO"));
    Inputs->addWidget(chkSO, m_row++, 0, 1, 2);
    auto* soLabel = new QLabel(QStringLiteral("订货日期"), PanelRight);
    soLabel->setObjectName(QStringLiteral("lblSODate"));
    dtBeginDate = BillHeaderUi::DateEdit(PanelRight, "dtBeginDate");
    auto* soTo = new QLabel(QStringLiteral("至"), PanelRight);
    soTo->setObjectName(QStringLiteral("lblSOTo"));
    dtEndDate = BillHeaderUi::DateEdit(PanelRight, "dtEndDate");
    Inputs->addWidget(soLabel, m_row, 0);
    Inputs->addWidget(dtBeginDate, m_row, 1);
    Inputs->addWidget(soTo, m_row, 2);
    Inputs->addWidget(dtEndDate, m_row++, 3);

    RVIPDate = new QCheckBox(QStringLiteral("积分日期"), PanelRight);
    RVIPDate->setObjectName(QStringLiteral("RVIPDate"));
    DtVIPDate1 = BillHeaderUi::DateEdit(PanelRight, "DtVIPDate1");
    auto* vipTo = new QLabel(QStringLiteral("到"), PanelRight);
    vipTo->setObjectName(QStringLiteral("lblVipTo"));
    DtVipDate2 = BillHeaderUi::DateEdit(PanelRight, "DtVipDate2");
    Inputs->addWidget(RVIPDate, m_row, 0);
    Inputs->addWidget(DtVIPDate1, m_row, 1);
    Inputs->addWidget(vipTo, m_row, 2);
    Inputs->addWidget(DtVipDate2, m_row++, 3);
    DtVIPDate1->setEnabled(false);
    DtVipDate2->setEnabled(false);

    for (TZComboBox* c : {edtMMFPriceType, CBXPayType}) {
        c->setEditable(false);
        c->ZARNEditMask = emNone;
    }
    for (TZEdit* e : {edtType, edtEmployee, edtCity, edtState})
        e->setToolTip(kPickHint);
    connect(chkTag, &QCheckBox::toggled, cbxTag, &QWidget::setEnabled);
    connect(RVIPDate, &QCheckBox::toggled, this, [this](bool on) {
        DtVIPDate1->setEnabled(on);
        DtVipDate2->setEnabled(on);
    });
    connect(edtCity, &QLineEdit::textChanged, this, [this](const QString& code) {
        try {
            edtCityName->setText(ProviderData::CityName(code));
        } catch (const SqlError&) {
            edtCityName->clear();
        }
    });
    for (TZEdit* e : {edtType, edtEmployee, edtCity, edtState, edtOtherDes, edtMemo2, edtAddress})
        e->installEventFilter(this);
}

QCheckBox* TfrmCustFind::addTick(const char* name, const QString& caption, int column)
{
    auto* c = new QCheckBox(caption, PanelRight);
    c->setObjectName(QString::fromLatin1(name));
    Inputs->addWidget(c, m_row++, column);
    return c;
}

void TfrmCustFind::FormCreate()
{
    TfrmBaseListFind::FormCreate();
    try {
        // The number box offers member numbers, not the goods codes of the base.
        edtID->clear();
        edtID->addItems(CustFindData::MemberCodes(kCodeItems));
        edtID->setCurrentIndex(-1);
        edtMMFPriceType->addItems(CustFindData::PriceTypeNames());
        CBXPayType->addItems(CustFindData::PayTypeNames());
    } catch (const SqlError&) {
        // told by the SQL services; the boxes stay empty
    }
    // Offered, not chosen: the boxes start empty.
    for (TZComboBox* c : {edtBandType, edtMMFPriceType, CBXPayType})
        c->setCurrentIndex(-1);
    edtEndDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

CustFindData::FindInput TfrmCustFind::Input() const
{
    CustFindData::FindInput in;
    in.code = edtID->currentText();
    in.name = edtNM->text();
    in.tel = edtTel->text();
    in.bandType = edtBandType->currentText();
    in.priceType = edtMMFPriceType->currentText();
    in.linkNM = edtLinkNM->text();
    in.linkNMTel = edtLinkNMTel->text();
    in.custType = edtType->text();
    in.saler = edtEmployee->text();
    in.beginDate = edtBeginDate->text();
    in.endDate = edtEndDate->text();
    in.withEmptyDates = chkEmptyDate->isChecked();
    in.cityId = edtCity->text();
    in.withSubRegions = chkCity->isChecked();
    in.byTag = chkTag->isChecked();
    in.tagged = cbxTag->currentText() != QStringLiteral("不打勾");
    in.grade = edtState->text();
    in.otherDes = edtOtherDes->text();
    in.memo2 = edtMemo2->text();
    in.address = edtAddress->text();
    in.payType = CBXPayType->currentText();
    in.withoutOrders = chkSO->isChecked();
    in.orderFrom = dtBeginDate->date();
    in.orderTo = dtEndDate->date();
    in.byPointsDates = RVIPDate->isChecked();
    in.pointsFrom = DtVIPDate1->date();
    in.pointsTo = DtVipDate2->date();
    return in;
}

void TfrmCustFind::btnOKClick()
{
    try {
        Found = CustFindData::FindCondition(Input());
    } catch (const SqlError&) {
        return; // told by the SQL services; the dialog stays open
    }
    gDialog.FindConditionSql = Found.where;
    TfrmBaseListFind::btnOKClick();
}

void TfrmCustFind::PickField()
{
    QWidget* f = focusWidget();
    auto* box = qobject_cast<TZEdit*>(f);
    if (!box)
        return;
    gDialog.PickedValue.clear();
    if (box == edtCity) {
        TfrmCityEx tree(this);
        tree.f_bPickMode = true;
        tree.exec();
    } else if (box == edtType || box == edtState || box == edtEmployee) {
        TfrmBaseData w(this);
        if (box == edtType) {
            w.SetTable(QStringLiteral("客户类型"), QStringLiteral("CustTypeID"), QStringLiteral("CustType"), 1,
                       QStringLiteral("CustType"));
            w.FillList({QStringLiteral("编号"), QStringLiteral("客户类型")}, {0, 1});
        } else if (box == edtState) {
            w.SetTable(QStringLiteral("等级分类"), QStringLiteral("CustKindID"), QStringLiteral("CustKindID"), 1,
                       QStringLiteral("CustKind"));
            w.FillList({QStringLiteral("编号"), QStringLiteral("等级分类")}, {0, 1});
        } else {
            w.ShowStaff();
        }
        w.exec();
    } else {
        return; // the other boxes have no picker
    }
    if (const QString picked = gDialog.PickedValue.trimmed(); !picked.isEmpty())
        box->setText(picked);
}

bool TfrmCustFind::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<TZEdit*>(watched)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            edit->setFocus();
            PickField();
            return true;
        }
        if (edit == edtCity && event->type() == QEvent::FocusOut &&
            IsExitWithinWindow(static_cast<QFocusEvent*>(event))) {
            const QString code = edtCity->text().trimmed();
            if (!code.isEmpty() && code != QLatin1String("1") && edtCityName->text().trimmed().isEmpty()) {
                ShowMsgBox(QStringLiteral("无此编号，请重输！\r\r缺省值为1"), MB_OK | MB_ICONINFORMATION);
                QTimer::singleShot(0, edtCity, [this] { edtCity->setFocus(Qt::OtherFocusReason); });
            }
        }
    }
    return TfrmBaseListFind::eventFilter(watched, event);
}
