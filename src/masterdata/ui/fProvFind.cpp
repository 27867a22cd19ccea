#include "fProvFind.h"

#include "FormSupport.h"
#include "Globals.h"
#include "ProviderData.h"
#include "SqlError.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fCityEx.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>

TfrmProvFind::TfrmProvFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmProvFind"));
    setWindowTitle(QStringLiteral("供应商档案条件"));
    edtLinkNM = addEdit("edtLinkNM", QStringLiteral("联系人"));
    edtDes = addEdit("edtDes", QStringLiteral("备 注"));
    edtType = addEdit("edtType", QStringLiteral("供应商类型..."));
    edtEmployee = addEdit("edtEmployee", QStringLiteral("采购员..."));
    edtCity = addEdit("edtCity", QStringLiteral("所处地区..."));
    edtCityName = new TZEdit(PanelRight);
    edtCityName->setObjectName(QStringLiteral("edtCityName"));
    edtCityName->setReadOnly(true);
    edtCityName->setFocusPolicy(Qt::NoFocus);
    Inputs->addWidget(edtCityName, m_row - 1, 2);
    chkCity = new QCheckBox(QStringLiteral("包括下级"), PanelRight);
    chkCity->setObjectName(QStringLiteral("chkCity"));
    Inputs->addWidget(chkCity, m_row++, 1);
    for (TZEdit* e : {edtType, edtEmployee}) {
        e->setZARNEditMask(emNone);
        e->setToolTip(QStringLiteral("按F2或双击可选择,按Tab移动"));
    }
    connect(edtCity, &QLineEdit::textChanged, this, [this](const QString& code) {
        try {
            edtCityName->setText(ProviderData::CityName(code));
        } catch (const SqlError&) {
            edtCityName->clear();
        }
    });
    for (TZEdit* e : {edtType, edtEmployee, edtCity})
        e->installEventFilter(this);
}

ProvListData::FindInput TfrmProvFind::Input() const
{
    ProvListData::FindInput in;
    in.code = edtID->currentText();
    in.name = edtNM->text();
    in.linkNM = edtLinkNM->text();
    in.note = edtDes->text();
    in.type = edtType->text();
    in.employee = edtEmployee->text();
    in.cityId = edtCity->text();
    in.withSubRegions = chkCity->isChecked();
    return in;
}

void TfrmProvFind::btnOKClick()
{
    if (TakeFindCondition([this] { return ProvListData::FindCondition(Input()); }))
        TfrmBaseListFind::btnOKClick();
}

void TfrmProvFind::PickField()
{
    QWidget* f = focusWidget();
    if (f == edtCity) {
        TfrmCityEx tree(this);
        tree.f_bPickMode = true;
        gDialog.PickedValue.clear();
        tree.exec();
        if (!gDialog.PickedValue.trimmed().isEmpty())
            edtCity->setText(gDialog.PickedValue.trimmed());
        return;
    }
    if (f != edtType && f != edtEmployee)
        return;
    TfrmBaseData w(this);
    if (f == edtType) {
        w.SetTable(QStringLiteral("供应商类型"), QStringLiteral("ProvTypeID"), QStringLiteral("ProvType"), 1,
                   QStringLiteral("ProvType"));
        w.FillList({QStringLiteral("编号"), QStringLiteral("供应商类型")}, {0, 1});
    } else {
        w.ShowStaff();
    }
    gDialog.PickedValue.clear();
    w.exec();
    if (!gDialog.PickedValue.isEmpty())
        static_cast<TZEdit*>(f)->setText(gDialog.PickedValue);
}

bool TfrmProvFind::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<TZEdit*>(watched); edit && event->type() == QEvent::MouseButtonDblClick) {
        edit->setFocus();
        PickField();
        return true;
    }
    return TfrmBaseListFind::eventFilter(watched, event);
}
