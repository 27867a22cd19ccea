#pragma once
// TfrmPOS_GiftEdit "积分礼品档案修改": one points gift. The number is drawn on
// the first save; any change of an input, the two dates included, marks the
// gift as changed, and saving an unchanged gift does nothing.

#include "GiftWindows.h"

class QDateEdit;

class TfrmPOS_GiftEdit : public TfrmGiftEditBase {
    Q_OBJECT
public:
    explicit TfrmPOS_GiftEdit(QWidget* parent = nullptr);

    QLineEdit* edtTEl;
    QLineEdit* edtAddress;
    QDateEdit* dtLinkNM;
    QDateEdit* dtFax;

    void ShowRecord(const QString& id) override;
    void ClearRecord() override;
    bool SaveRecord() override;

protected:
    void FormCreate() override;
    void FormShow() override;
};
