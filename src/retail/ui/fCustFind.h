#pragma once
// TfrmCustFind "客户档案条件": the member list's find dialog. 确认 leaves the
// condition of the filled inputs in gDialog.FindConditionSql and, with the
// points period, in Found (CustFindData::FindCondition), which the list
// reads before it reloads. F2 or a double-click opens the picker of the
// customer type, salesman, region or grade box.

#include "CustFindData.h"
#include "fBaseListFind.h"

class QCheckBox;
class QDateEdit;
class TZComboBox;
class TZEdit;
class TZMaskEdit;

class TfrmCustFind : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmCustFind(QWidget* parent = nullptr);

    TZEdit *edtTel, *edtLinkNM, *edtLinkNMTel, *edtType, *edtEmployee, *edtCity, *edtCityName;
    TZEdit *edtState, *edtOtherDes, *edtMemo2, *edtAddress;
    TZComboBox *edtBandType, *edtMMFPriceType, *cbxTag, *CBXPayType;
    TZMaskEdit *edtBeginDate, *edtEndDate;
    QCheckBox *chkEmptyDate, *chkCity, *chkTag, *chkSO, *RVIPDate;
    QDateEdit *dtBeginDate, *dtEndDate, *DtVIPDate1, *DtVipDate2;

    // What the last 确认 handed over.
    CustFindData::MemberFind Found;

    CustFindData::FindInput Input() const;

protected:
    void FormCreate() override;
    void PickField() override;
    void btnOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
