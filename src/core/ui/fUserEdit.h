#pragma once
// The user editor ("修改窗口"): name, department, password, own warehouse and
// discount of one user. UserAdmin checks and stores; the window wires boxes.
#include "UserAdmin.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;
class TZEdit;

class TfrmUserEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserEdit(QWidget* parent = nullptr);

    // Field names of Usr by position (code, name, department, password,
    // groups, own warehouse, viewing warehouse, discount); new or edit mode.
    void ShowRecord(const QStringList& fieldNames, const QString& keyValue, bool isNew);
    bool IsNew() const { return m_isNew; }

    void btnOKClick();
    void btnSetLocateClick();

    TZEdit* edtID;
    TZEdit* edtName;
    TZEdit* edtDept;
    TZEdit* edtPswd;
    TZEdit* edtPswd2;
    TZEdit* edtLocateEdit;
    TZEdit* edtLocateView;
    TZEdit* edtTransferLocate;
    TZEdit* edtDiscount;
    QListWidget* lstGroup;
    QPushButton* btnAddGroup;
    QPushButton* btnDelGroup;
    QPushButton* btnSetLocate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // "+": picks a user group and gives its name (empty: nothing picked).
    // The user-group picker by default; tests put a chooser here.
    std::function<QString(QWidget* owner)> ChooseGroup;

signals:
    // A saved user as the administration list shows it.
    void userSaved(const UserListRow& row, bool isNew);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void clearForNew();
    void updateOK();
    void pickInto(TZEdit* box);

    bool m_isNew = true;
    bool m_passwordTyped = false;
};
