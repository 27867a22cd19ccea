#pragma once
// TfrmProvFind "供应商档案条件": the provider list's find dialog. 确认 leaves
// the condition of the filled inputs in gDialog.FindConditionSql
// (ProvListData::FindCondition). F2 or a double-click opens the picker of the
// type, buyer or region box.

#include "ProvListData.h"
#include "fBaseListFind.h"

class QCheckBox;
class TZEdit;

class TfrmProvFind : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmProvFind(QWidget* parent = nullptr);

    TZEdit* edtLinkNM;
    TZEdit* edtDes;
    TZEdit* edtType;
    TZEdit* edtEmployee;
    TZEdit* edtCity;
    TZEdit* edtCityName;
    QCheckBox* chkCity;

    ProvListData::FindInput Input() const;

protected:
    void PickField() override;
    void btnOKClick() override;
};
