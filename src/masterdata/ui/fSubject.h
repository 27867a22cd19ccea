#pragma once
// TfrmSubject "会计科目": the chart of accounts, opened only as a picker (the
// options window, the provider editor); the user maintains the chart from
// inside the picker, under the rights of the function "Subject". On the tree
// editor base it adds the subject's nature, its auxiliary warehouse and the
// last-level marks, a confirm that can move voucher lines onto a new
// sub-subject, the refusal to delete a subject vouchers use, and picker rules
// that accept a first-level subject or one below it.

#include "fBaseTree.h"

class QButtonGroup;
class QRadioButton;

class TfrmSubject : public TfrmBaseTree {
    Q_OBJECT
public:
    explicit TfrmSubject(QWidget* parent = nullptr);

    QRadioButton* rbnDebit;
    QRadioButton* rbnLender;
    TZEdit* edtLocateID;
    TZEdit* edtLocateNM;
    QCheckBox* chkLedgerLast;
    QCheckBox* ChkListLast;
    QCheckBox* chkSum;

    void btnNewClick() override;
    void btnEditClick() override;
    void btnDelClick() override;
    void btnOKClick() override;
    void tvwDataDblClick() override;

protected:
    // A new subject starts with the nature, warehouse and marks its parent
    // showed: only the base's name and description are cleared.
    void ShowFields(const RowValues& record) override;
    void SaveFields(QVariantMap& record) override;
    void CopyFields(QVariantMap& dest, const RowValues& source) override;
    bool StoreRecord(bool isNew, const QString& code, const QVariantMap& fields) override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pickLocate();
    // The subject whose vouchers the running confirm moves; empty when none.
    QString m_moveVouchersFrom;
};
