#pragma once
// TfrmCustEditModal "客户新增": the quick entry of one new customer from the
// multi-select picker; the checks and the save are CustomerData::SaveNew.

#include "CustomerData.h"
#include "fPartnerEditModal.h"

class TfrmCustEditModal : public TfrmPartnerEditModal {
    Q_OBJECT
public:
    explicit TfrmCustEditModal(QWidget* parent = nullptr);

    TZEdit *edtCustType, *edtState, *edtSaler, *edtTel, *edtFax, *edtLinkNM, *edtLinkNMTel, *edtEmail, *edtAddress;
    TZEdit *edtZipCode, *edtBillAddress, *edtZipCodeBill, *edtTaxNumber, *edtBank, *edtAccount, *edtPayType;
    TZEdit *edtDisCount, *edtCredit, *edtTranType, *edtTranFee;
    QPlainTextEdit *memOtherDes, *memDes, *Memo1, *Memo2;

    // The inputs as the save takes them.
    CustomerRecord Record() const;

protected:
    QLineEdit* prefixSource() const override;
    ProviderData::SaveResult SaveRecord() override;
    QString SavedText() const override { return QStringLiteral("客户数据保存成功!"); }
};
