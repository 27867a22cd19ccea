#pragma once
// TfrmPayListFind "付款单查询条件": the payment list's find dialog. 确认
// leaves the condition of the filled inputs in gDialog.FindConditionSql
// (PayListData::FindCondition). F2 or a double-click opens the picker of the
// provider, short name, payment type or payer input.

#include "PayListData.h"
#include "fBaseListFind.h"

class QCheckBox;
class QDialog;
class TZComboBox;
class TZEdit;

class TfrmPayListFind : public TfrmBaseListFind {
    Q_OBJECT
public:
    explicit TfrmPayListFind(QWidget* parent = nullptr);

    TZEdit* edtPayID;
    TZComboBox* edtPrePay;
    TZComboBox* edtState;
    QCheckBox* ChkNilName;
    TZEdit* edtProviderID;
    TZEdit* edtProvider;
    TZEdit* edtPayTypeID;
    TZEdit* edtPayType;
    TZEdit* edtDeliverNM;
    QCheckBox* chkBillDate;
    TZEdit* edtFillDateBegin;
    TZEdit* edtFillDateEnd;

    PayListData::FindInput Input() const;

protected:
    void FormCreate() override;
    void PickField() override;
    // Opens the picker of the input (F2 or a double-click).
    void PickFor(QWidget* box) override;
    void btnOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
