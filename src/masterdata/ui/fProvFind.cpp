/*
 * Collects the search inputs for the provider list and turns them into a condition when the user
 * confirms. Input copies the boxes into a plain FindInput, and btnOKClick hands ConfirmWith a
 * function that builds the condition from it. PickField serves the boxes that have a picker, by
 * whichever has the focus.
 */
#include "fProvFind.h"

#include "Globals.h"
#include "ProviderData.h"
#include "SqlError.h"
#include "ZComboBox.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fCityEx.h"

#include <QCheckBox>

TfrmProvFind::TfrmProvFind(QWidget* parent) : TfrmBaseListFind(parent)
{
    setObjectName(QStringLiteral("frmProvFind"));
    setWindowTitle(QStringLiteral("供应商档案条件"));
    edtLinkNM = addEdit("edtLinkNM", QStringLiteral("联系人"));
    edtDes = addEdit("edtDes", QStringLiteral("备 注"));
    edtType = addEdit("edtType", QStringLiteral("供应商类型..."));
    edtEmployee = addEdit("edtEmployee", QStringLiteral("采购员..."));
    edtCity = addEdit("edtCity", QStringLiteral("所处地区..."));
    edtCityName = addNameBox("edtCityName");
    chkCity = addCheck("chkCity", QStringLiteral("包括下级"));
    for (TZEdit* e : {edtType, edtEmployee}) {
        e->setZARNEditMask(emNone);
        e->setToolTip(QStringLiteral("按F2或双击可选择,按Tab移动"));
    }
    // Ties the name box to the region code, with ProviderData::CityName as the lookup.
    FollowCode(edtCity, edtCityName, ProviderData::CityName);
    PickOnDoubleClick({edtType, edtEmployee, edtCity});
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
    // Input runs inside the lambda, so the boxes are read when ConfirmWith calls it.
    ConfirmWith([this] { return ProvListData::FindCondition(Input()); });
}

void TfrmProvFind::PickField()
{
    QWidget* f = focusWidget();
    // Regions form a tree and need their own picker; the other boxes choose from flat code tables.
    if (f == edtCity) {
        TfrmCityEx tree(this);
        PutPicked(edtCity, RunTreePicker(tree));
        return;
    }
    // An empty PickedValue leaves the typed text as it was.
    if (RunCodeTablePick(this, f,
                         {{edtType, "供应商类型", "ProvType", "ProvTypeID", "ProvType", "编号|供应商类型"},
                          {edtEmployee, "员工清单", "Personnel", "PersonnelID", "PersonnelID", "编号|姓名"}},
                         [this](QDialog* d) { ExecPicker(d); }) &&
        !gDialog.PickedValue.isEmpty())
        static_cast<TZEdit*>(f)->setText(gDialog.PickedValue);
}
