/*
 * Asks for a name and a password and passes them to m_logic, whose LoginResult decides whether the
 * dialog closes or which field gets the focus. Two filters work in opposite directions: choosing a
 * department refills the name list, and a change of name looks up the department to show in the
 * read-only edtDept. Enter and F1 are caught by the event filter on the input fields, since
 * neither button acts as an automatic default. LoginSucceeded carries the outcome to the caller
 * and is cleared on each way through reject().
 */
#include "fLogin.h"

#include "ButtonRow.h"
#include "MsgBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统登录"));
    setObjectName(QStringLiteral("frmLogin"));

    cbxDept = new QComboBox(this);
    cbxDept->setObjectName(QStringLiteral("cbxDept"));
    edtDept = new QLineEdit(this);
    edtDept->setObjectName(QStringLiteral("edtDept"));
    edtDept->setReadOnly(true);
    edtDept->setFocusPolicy(Qt::NoFocus);
    cbxID = new QComboBox(this);
    cbxID->setObjectName(QStringLiteral("cbxID"));
    cbxID->setEditable(true);
    cbxID->setInsertPolicy(QComboBox::NoInsert);
    edtPwd = new QLineEdit(this);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->setEchoMode(QLineEdit::Password);
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("部门"), cbxDept);
    form->addRow(QString(), edtDept);
    form->addRow(QStringLiteral("姓名"), cbxID);
    form->addRow(QStringLiteral("口令"), edtPwd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewButtonRow({btnOK, btnCancel}));

    // The prefill runs before the signals are connected, so filling the two lists does not set off
    // deptChanged or nameChanged. That is why nameChanged is called by hand afterwards. An empty
    // remembered name falls back to the first name in the list.
    const QString remembered = m_logic.RememberedUserName();
    cbxDept->addItems(m_logic.DepartmentNames());
    cbxID->addItems(m_logic.AllUserNames());
    cbxID->setEditText(remembered);
    if (cbxID->currentText().isEmpty() && cbxID->count() > 0)
        cbxID->setEditText(cbxID->itemText(0));
    nameChanged(cbxID->currentText());

    connect(cbxDept, &QComboBox::currentTextChanged, this, &TfrmLogin::deptChanged);
    connect(cbxID, &QComboBox::editTextChanged, this, &TfrmLogin::nameChanged);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmLogin::btnCancelClick);
    cbxDept->installEventFilter(this);
    cbxID->lineEdit()->installEventFilter(this);
    edtPwd->installEventFilter(this);

    setTabOrder(cbxDept, cbxID);
    setTabOrder(cbxID, edtPwd);
    setTabOrder(edtPwd, btnOK);
    setTabOrder(btnOK, btnCancel);
    // Wide enough for long department and user names.
    resize(sizeHint().expandedTo(QSize(360, 220)));
    (cbxID->currentText().isEmpty() ? static_cast<QWidget*>(cbxID) : edtPwd)->setFocus();
}

void TfrmLogin::btnOKClick()
{
    // The flag is set before accept(), so code that reacts to the closing already sees it. A wrong
    // password is selected so that the next typing replaces it; Failed leaves the window open and
    // the focus where it is.
    switch (m_logic.Confirm(cbxID->currentText(), edtPwd->text())) {
    case LoginResult::Succeeded:
        LoginSucceeded = true;
        accept();
        break;
    case LoginResult::EmptyName:
    case LoginResult::UnknownName:
        cbxID->setFocus();
        break;
    case LoginResult::WrongPassword:
        edtPwd->setFocus();
        edtPwd->selectAll();
        break;
    case LoginResult::Failed:
        break;
    }
}

void TfrmLogin::btnCancelClick()
{
    reject();
}

// Escape and closing the window arrive here as well as btnCancel, because QDialog routes them
// through reject(). Clearing the flag here covers them all.
void TfrmLogin::reject()
{
    LoginSucceeded = false;
    QDialog::reject();
}

void TfrmLogin::deptChanged(const QString& text)
{
    QStringList names;
    if (!m_logic.UserNamesOfDepartment(text, names))
        return;
    // Refilling the editable box changes its text, so nameChanged runs from here through
    // editTextChanged and edtDept follows the new name.
    cbxID->clear();
    cbxID->addItems(names);
}

void TfrmLogin::nameChanged(const QString& text)
{
    const QString dept = m_logic.DepartmentOfUser(text.trimmed());
    if (!dept.isEmpty())
        edtDept->setText(dept);
}

void TfrmLogin::showHelp()
{
    ShowMsgBox(QStringLiteral("在线帮助:1)初次使用时,系统管理员无需口令;\r\r         2)按回车可直接进入系统;\r\r         "
                              "3)切记及时修改系统管理员口令;"),
               MB_OK | MB_ICONINFORMATION);
}

void TfrmLogin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        showHelp();
    else
        QDialog::keyPressEvent(event);
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_F1) {
        showHelp();
        return true;
    }
    // Escape must be let through before the cbxDept branch, which consumes every key that reaches
    // it; otherwise the dialog could not be cancelled from that box.
    if (k->key() == Qt::Key_Escape)
        return QDialog::eventFilter(watched, event);
    if (watched == cbxDept) {
        // The department is chosen from the list only; Enter moves on.
        if (isEnter(k))
            focusNextChild();
        return true;
    }
    // Only the name and password fields get this far, so Enter in either one tries the login at
    // once.
    if (isEnter(k)) {
        btnOKClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
