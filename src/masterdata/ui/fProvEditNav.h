#pragma once
// TfrmProvEditNav "供应商档案": one provider at a time on the record editor
// base. A new provider's code follows the code rule of the options
// (PartnerCodeRule); the checks and the save are ProviderData's. F2 or a
// double-click opens the picker of the focused box (warehouse, type, buyer,
// pay type, region; the subject by double-click only).

#include "ProviderData.h"
#include "fBaseDataNav.h"

class QCheckBox;
class QPlainTextEdit;
class THotLink;
class TZEdit;

class TfrmProvEditNav : public TfrmBaseDataNav {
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
    QCheckBox* chkAutoNew;

    // The rule new codes follow (the options' provider rule at creation).
    PartnerCodeRule CodeRule;

    void ClearRecord() override;
    void ShowRecord(const QString& id) override;
    bool SaveRecord() override;
    void btnNewClick() override;
    // The save; with 新增存盘后自动清空 ticked a new record follows.
    bool btnSaveClick() override;

    // The inputs as the save takes them.
    ProviderRecord Record() const;
    // F2: the picker of the focused box.
    void PickField(QWidget* box, bool byDoubleClick = false);
    void lblEmailClick();
    void lblHttpClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TZEdit* addBox(const char* name, const QString& label, int x, int y, int w = 150);
    // The code box as a new record starts: typed (manual) or showing the rule.
    void prepareCodeBox();
    // The code box takes the prefix of the box the rule names, when that box
    // has the focus (or always, with force).
    void followPrefix(QWidget* source, bool force = false);
    bool leaveBox(QWidget* box);
    void focusLater(QWidget* box);
    QWidget* boxOfColumn(const QString& column) const;
    bool m_loading = false;
};
