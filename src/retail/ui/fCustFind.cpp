/*
 * Builds the member search dialog, fills its choice boxes and turns its inputs into a search
 * condition. The constructor lays out the boxes, FormCreate later adds the lists read from the
 * database, and btnOKClick gathers everything through Input. Values picked in a child window come
 * back through gDialog.PickedValue, which PickField empties beforehand. eventFilter watches the
 * region box so that the focus returns to it when an unknown code is left there.
 */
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

    edtBeginDate = new TZMaskEdit(PanelRight);
    edtBeginDate->setObjectName(QStringLiteral("edtBeginDate"));
    edtBeginDate->setText(QStringLiteral("2001-03-04"));
    edtEndDate = new TZMaskEdit(PanelRight);
    edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
    addRange(newLabel("lblBeginDate", QStringLiteral("建档日期")), edtBeginDate, "lblEndDate", QStringLiteral("到"),
             edtEndDate);
    chkEmptyDate = addCheck("chkEmptyDate", QStringLiteral("包括空日期"));
    chkEmptyDate->setChecked(true);

    edtCity = addEdit("edtCity", QStringLiteral("所处地区..."));
    edtCityName = addNameBox("edtCityName", 2);
    chkCity = addCheck("chkCity", QStringLiteral("包括子地区"));
    chkCity->setChecked(true);

    chkTag = new QCheckBox(QStringLiteral("选中标记"), PanelRight);
    chkTag->setObjectName(QStringLiteral("chkTag"));
    cbxTag = new TZComboBox(PanelRight);
    cbxTag->setObjectName(QStringLiteral("cbxTag"));
    cbxTag->addItems({QStringLiteral("打勾√"), QStringLiteral("不打勾")});
    cbxTag->setEditable(false);
    cbxTag->setEnabled(false);
    // This row is placed by hand because its label is a check box. Both widgets share one m_row,
    // which moves on with the second, so the next input gets a row of its own.
    Inputs->addWidget(chkTag, m_row, 0);
    Inputs->addWidget(cbxTag, m_row++, 1);

    edtState = addEdit("edtState", QStringLiteral("等级分类..."));
    edtOtherDes = addEdit("edtOtherDes", QStringLiteral("合作意向"));
    edtMemo2 = addEdit("edtMemo2", QStringLiteral("备    注"));
    edtAddress = addEdit("edtAddress", QStringLiteral("地    址"));
    CBXPayType = addCombo("CBXPayType", QStringLiteral("结算方式"), {});

    chkSO = addCheck("chkSO", QStringLiteral("未订货客户查询"), 0, 2);
    dtBeginDate = BillHeaderUi::DateEdit(PanelRight, "dtBeginDate");
    dtEndDate = BillHeaderUi::DateEdit(PanelRight, "dtEndDate");
    addRange(newLabel("lblSODate", QStringLiteral("订货日期")), dtBeginDate, "lblSOTo", QStringLiteral("至"),
             dtEndDate);

    RVIPDate = new QCheckBox(QStringLiteral("积分日期"), PanelRight);
    RVIPDate->setObjectName(QStringLiteral("RVIPDate"));
    DtVIPDate1 = BillHeaderUi::DateEdit(PanelRight, "DtVIPDate1");
    DtVipDate2 = BillHeaderUi::DateEdit(PanelRight, "DtVipDate2");
    addRange(RVIPDate, DtVIPDate1, "lblVipTo", QStringLiteral("到"), DtVipDate2);
    // Matches the unticked RVIPDate. Its toggled signal comes with a change of state, not at the
    // start, so the first state has to be set here.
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
    FollowCode(edtCity, edtCityName, ProviderData::CityName);
    PickOnDoubleClick({edtType, edtEmployee, edtCity, edtState, edtOtherDes, edtMemo2, edtAddress});
}

void TfrmCustFind::FormCreate()
{
    TfrmBaseListFind::FormCreate();
    // The lists are read one after another in a single try, so the first query that fails also
    // skips the ones after it. The dialog opens all the same.
    try {
        // The number box offers member numbers, not the goods codes of the base.
        edtID->clear();
        edtID->addItems(CustFindData::MemberCodes(kCodeItems));
        // A combo box selects the first item when items are added to an empty list. Without this
        // reset Input would hand over that member number as a condition nobody asked for.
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

// Copies the widgets as they stand, without checking or trimming. The check boxes go along as
// flags beside their values, so a tag or points date whose box is unticked is still filled in
// here, and the flag tells whether it counts.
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
    // Compares with the second item of cbxTag, so the first one, 打勾√, gives true. The two texts
    // must stay the same.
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
    ConfirmWith([this] {
        // Found keeps the whole result for the list, while ConfirmWith gets just the condition
        // text; both come from one reading of the inputs.
        Found = CustFindData::FindCondition(Input());
        return Found.where;
    });
}

void TfrmCustFind::PickField()
{
    QWidget* f = focusWidget();
    auto* box = qobject_cast<TZEdit*>(f);
    if (!box)
        return;
    // PickedValue is shared with other dialogs. Emptied first, it cannot carry an earlier pick
    // into this box when the picker sets nothing; an empty value below leaves the box as it was.
    gDialog.PickedValue.clear();
    if (box == edtCity) {
        TfrmCityEx tree(this);
        RunTreePicker(tree);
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

// The zero timer runs after the current event, because a focus set during the leaving could be
// undone by the move in progress. With edtCity as its context the call is dropped if the box is
// destroyed first. The conditions are tested from left to right, so the code is looked up just for
// a leaving that LeavesWithinWindow accepts.
bool TfrmCustFind::eventFilter(QObject* watched, QEvent* event)
{
    // The focus comes back once the leaving is done.
    if (watched == edtCity && LeavesWithinWindow(event) && !CodeKnown(edtCity, edtCityName, QStringLiteral("1")))
        QTimer::singleShot(0, edtCity, [this] { edtCity->setFocus(Qt::OtherFocusReason); });
    return TfrmBaseListFind::eventFilter(watched, event);
}
