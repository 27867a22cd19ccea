#pragma once
// TfrmEditNumber "修改编号": gives a provider, customer, stock-in type or
// stock-out type a new code. The opener sets CodeKind and the old code in
// edtID, shows it modally and refreshes when gDialog.DialogConfirmed is 1
// (2 after 取消; 0 while open). The opener tests the right "修改编号".

#include "CodeRenumbering.h"

#include <QDialog>

class QLabel;
class QVBoxLayout;
class QPushButton;
class TZEdit;

class TfrmEditNumber : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditNumber(QWidget* parent = nullptr);

    // "供应商", "客户", "InType" or "OutType".
    QString CodeKind;

    QLabel* Label1;
    QLabel* Label2;
    TZEdit* edtID;
    TZEdit* edtNewID;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnOKClick();
    void btnCancelClick();

protected:
    void reject() override;
    // What 确认 does to the codes of CodeKind (the merge window overrides it).
    virtual CodeRenumbering KindOfCode() const { return RenumberingOfKind(CodeKind); }
    QVBoxLayout* m_outer;
};
