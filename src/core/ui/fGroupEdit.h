#pragma once
// The group editor ("修改窗口"): code, name and remark of one user group.
#include "UserAdmin.h"

#include <QDialog>

class QPushButton;
class TZEdit1;

class TfrmGroupEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGroupEdit(QWidget* parent = nullptr);

    // Edit mode for that group when it exists; otherwise nothing changes.
    void ShowRecord(const QString& groupCode);
    bool IsNew() const { return m_isNew; }
    void btnOKClick();

    TZEdit1* edtID;
    TZEdit1* edtName;
    TZEdit1* edtDes;
    QPushButton* btnOK;
    QPushButton* btnCancel;

signals:
    void groupSaved(const GroupRow& group, bool append);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_isNew = true;
};
