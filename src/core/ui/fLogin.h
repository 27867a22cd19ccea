#pragma once
// The login window: name, password and a department filter over the names.
// Everything it decides is done by LoginLogic; the window wires widgets.

#include "Login.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    // Set by a successful login; cleared by 取消.
    bool LoginSucceeded = false;
    // Set by the main window before a re-login: closing then keeps the program.
    bool IsReLogin = false;

    // The logic behind the window (the option for branch codes, the pause
    // after wrong passwords).
    LoginLogic& logic() { return m_logic; }

    void btnOKClick();
    void btnCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void deptChanged(const QString& text);
    void nameChanged(const QString& text);
    void showHelp();

    LoginLogic m_logic;
    QComboBox* cbxID;
    QLineEdit* edtPwd;
    QComboBox* cbxDept;
    QLineEdit* edtDept;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
