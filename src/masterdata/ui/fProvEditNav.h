#pragma once
// TfrmProvEditNav "供应商档案": one provider at a time on the record editor
// base. A new provider's code follows the code rule of the options
// (PartnerCodeRule); the checks and the save are ProviderData's. F2 or a
// double-click opens the picker of the focused box (warehouse, type, buyer,
// pay type, region; the subject by double-click only).

#include "fPartnerEditNav.h"

class QPlainTextEdit;
class THotLink;
class TZEdit;

class TfrmProvEditNav : public TfrmPartnerEditNav {
    Q_OBJECT
public:
    explicit TfrmProvEditNav(QWidget* parent = nullptr);

    TZEdit *edtLinkNM, *edtTEl, *edtFax, *edtEmail, *edtHttp, *edtAddress, *edtZip;
    TZEdit *edtProvType, *edtPurchase, *edtPayType, *edtArea, *edtCity;
    TZEdit *edtTaxNumber, *edtBank, *edtAccount, *edtDisCount, *edtCredit, *edtReturnRate, *edtExchRate;
    TZEdit *edtQuality, *edtTime, *edtDes, *edtPYDM, *edtINLocateID, *edtInLocateNM, *edtSubjectID, *edtSubject;
    QPlainTextEdit* memDes;
    THotLink* lblEmail;
    THotLink* lblHttp;

    void ClearRecord() override;
    void ShowRecord(const QString& id) override;
    bool SaveRecord() override;
    void btnNewClick() override;

    // The inputs as the save takes them.
    ProviderRecord Record() const;
    // The subject's picker opens by double-click only.
    void PickField(QWidget* box, bool byDoubleClick = false) override;
    void lblEmailClick();
    void lblHttpClick();

protected:
    void FormCreate() override;
    QWidget* firstBox() const override;
    void leaveBox(QWidget* box) override;
};
