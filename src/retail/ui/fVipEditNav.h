#pragma once
// TfrmVipEditNav "会员卡档案": one member card at a time on the record editor
// base. A new card's number follows the customer rule of the options
// (PartnerCodeRule::Customer); the rules that take their prefix from the short
// name, the customer type or the salesman show that box. The checks and the
// save are VipEditData's; the moves run over members only. F2 or a
// double-click opens the picker of the focused box (issuing shop, card type,
// region, customer type, salesman; the customer list from the full name).

#include "VipEditData.h"
#include "fPartnerEditNav.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;
class THotLink;
class TZEdit;
class TZMaskEdit;

class TfrmVipEditNav : public TfrmPartnerEditNav {
    Q_OBJECT
public:
    explicit TfrmVipEditNav(QWidget* parent = nullptr);

    TZEdit *edtPYDM, *edtDisCount, *edtVipNumber, *edtIDCardNumber, *EdtHeight, *edtstatureType, *EdtInCome;
    TZEdit *EdtXW, *EdtYW, *EdtTW, *edtLinkNM, *edtLinkNMTel, *edtEmail, *edtemployeer, *edtFax;
    TZEdit *edtVIPType, *edtZipCode, *edtTel, *edtunit, *edtAddress, *edtConsumeTotal, *edtexpenditure;
    TZEdit *edtAllotLocateID, *edtAllotLocateNM, *edtArea, *edtCity, *edtsigner, *edtEditDate;
    QLineEdit *edtBirthDay, *EdtvalidDate;
    TZMaskEdit* edtInputDate;
    QComboBox* cboSex;
    QPlainTextEdit* memDes;
    QGroupBox* grpState;
    QRadioButton *rbNormal, *rbStopped, *rbLost;
    QCheckBox* chkTag;
    THotLink* lblEmail;
    // Shown only under the numbering rule that takes its prefix from them.
    TZEdit *edtCustType, *edtSaler;
    // Never shown; loaded and saved with the card.
    TZEdit *edtPayType, *edtTranType, *edtTranFee, *edtCredit, *edtState, *edtTaxNumber, *edtBank, *edtAccount;
    TZEdit *edtBillAddress, *edtZipCodeBill, *edtVipTotal;
    QPlainTextEdit *memOtherDes, *Memo1;

    void ClearRecord() override;
    void ShowRecord(const QString& id) override;
    bool SaveRecord() override;
    void btnNewClick() override;
    SqlCondition NavFilter() const override;

    // The inputs as the save takes them.
    VipRecord Record() const;
    // Under 按全称产生编号 a new card's number box shows the pinyin prefix of
    // the full name while the name is typed (and likewise for the other
    // prefix rules and their boxes).
    void SuggestCode(QWidget* source, bool force = false) { followPrefix(source, force); }
    void PickField(QWidget* box, bool byDoubleClick = false) override;
    void lblEmailClick();

protected:
    void FormCreate() override;
    QWidget* firstBox() const override;
    void leaveBox(QWidget* box) override;

private:
    void setState(const QString& state);
    QString state() const;
};
