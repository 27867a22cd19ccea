#pragma once
// TfrmProvEditModal "供应商新增": the quick entry of one new provider from the
// multi-select picker; the checks and the save are ProviderData::SaveNew.

#include "fPartnerEditModal.h"

class TfrmProvEditModal : public TfrmPartnerEditModal {
    Q_OBJECT
public:
    explicit TfrmProvEditModal(QWidget* parent = nullptr);

    TZEdit *edtLinkNM, *edtTel, *edtFax, *edtEmail, *edtAddress, *edtZip, *edtProvType, *edtPurchase;
    TZEdit *edtTaxNumber, *edtBank, *edtAccount, *edtPayType, *edtDisCount, *edtCredit, *edtQuality, *edtTime, *edtDes;
    QPlainTextEdit* memDes;

    // The inputs as the save takes them.
    ProviderRecord Record() const;

protected:
    QLineEdit* prefixSource() const override;
    ProviderData::SaveResult SaveRecord() override;
    QString SavedText() const override { return QStringLiteral("供应商数据保存成功!"); }
};
