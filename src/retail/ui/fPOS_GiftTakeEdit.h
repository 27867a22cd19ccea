#pragma once
// TfrmPOS_GiftTakeEdit "积分兑取": one redemption of points for a gift. The
// member card shows the member, the balance and the gifts within reach;
// choosing a gift proposes its name and value; F3 in 抵扣积分 copies the
// gift's value, F4 the whole balance. The save refuses a redemption without
// member or gift or above the balance (GiftData::SaveTake).

#include "Money.h"
#include "Report.h"
#include "GiftWindows.h"

class QGroupBox;
class QTableWidget;

class TfrmPOS_GiftTakeEdit : public TfrmGiftEditBase {
    Q_OBJECT
public:
    explicit TfrmPOS_GiftTakeEdit(QWidget* parent = nullptr);

    // edtID 编号, edtShortNm 兑取日期 and edtNM 会员卡号 come from the base.
    QLineEdit *edtTEl, *edtFax, *edtCredit, *edtAccount, *edtPurchase, *edtAddress;
    QLineEdit *edtEmail, *eVIPType, *edtState, *eVaDate;
    QGroupBox *grpMember, *grpGifts;
    QTableWidget* DBGridEh1;
    // The chosen gift's value (not shown): stored with the redemption.
    QString GiftValue;

    void ShowRecord(const QString& id) override;
    void ClearRecord() override;
    bool SaveRecord() override;
    // The redemption printout: the template stored for the caption, or the
    // built-in one; its objects named after the fields receive their texts.
    void btnPrintClick() override;
    void btnPageSetupClick() override;
    static RptTemplate BuiltInTemplate();
    // The printout's fields by name, as the template objects name them.
    QList<QPair<QString, QString>> PrintFields() const;

    // The member look-up of the card text: member fields, balance, gifts.
    void LookupMember();
    // Enter in 会员卡号: one member found takes the card, else the picker.
    void FindMember();
    void PickMember();
    void PickHandler();

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGifts(const Money& balance);
    void giftChosen(int row);
};
