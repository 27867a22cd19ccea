/*
 * Edits one user, new or existing: the widgets are filled by clearForNew or ShowRecord, collected
 * into a UserRecord by btnOKClick and stored by UserAdmin::SaveUser. Department and warehouse
 * boxes hold names, which pickers put there on a double click or F2. m_isNew selects between
 * adding and changing, and m_passwordTyped records whether the password boxes count. After a
 * successful save userSaved is emitted; an edit then closes, while a new entry can go on to the
 * next user.
 */
#include "fUserEdit.h"

#include "ButtonRow.h"
#include "Globals.h"
#include "MsgBox.h"
#include "OptionsStore.h"
#include "PickerHooks.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "fBaseData.h"
#include "fSelLocate.h"

#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// pickOnly sets the emNone mask and is used for the boxes that pickInto fills.
TZEdit* makeEdit(QWidget* parent, const QString& name, bool pickOnly = false)
{
    auto* e = new TZEdit(parent);
    e->setObjectName(name);
    if (pickOnly)
        e->setZARNEditMask(emNone);
    return e;
}

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

TfrmUserEdit::TfrmUserEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserEdit"));
    setWindowTitle(QStringLiteral("修改窗口"));
    edtID = makeEdit(this, QStringLiteral("edtID"));
    // The code is never typed: it comes from NextUserCode for a new user or from the stored
    // record.
    edtID->setEnabled(false);
    edtName = makeEdit(this, QStringLiteral("edtName"));
    edtDept = makeEdit(this, QStringLiteral("edtDept"), true);
    edtPswd = makeEdit(this, QStringLiteral("edtPswd"));
    edtPswd2 = makeEdit(this, QStringLiteral("edtPswd2"));
    edtPswd->setEchoMode(QLineEdit::Password);
    edtPswd2->setEchoMode(QLineEdit::Password);
    edtLocateEdit = makeEdit(this, QStringLiteral("edtLocateEdit"), true);
    edtLocateView = makeEdit(this, QStringLiteral("edtLocateView"), true);
    edtTransferLocate = makeEdit(this, QStringLiteral("edtTransferLocate"), true);
    edtDiscount = makeEdit(this, QStringLiteral("edtDiscount"));
    lstGroup = new QListWidget(this);
    lstGroup->setObjectName(QStringLiteral("lstGroup"));
    btnAddGroup = new QPushButton(QStringLiteral("+"), this);
    btnDelGroup = new QPushButton(QStringLiteral("-"), this);
    btnSetLocate = new QPushButton(QStringLiteral("设置多操作仓库"), this);
    btnSetLocate->setObjectName(QStringLiteral("btnSetLocate"));
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // No button grabs Enter, so the key reaches keyPressEvent, which saves.
    for (QPushButton* b : {btnAddGroup, btnDelGroup, btnSetLocate, btnOK, btnCancel})
        b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), edtID);
    form->addRow(QStringLiteral("姓名"), edtName);
    form->addRow(QStringLiteral("部门"), edtDept);
    form->addRow(QStringLiteral("口令"), edtPswd);
    form->addRow(QStringLiteral("核对口令"), edtPswd2);
    form->addRow(QStringLiteral("操作仓库"), edtLocateEdit);
    form->addRow(QStringLiteral("可用折扣"), edtDiscount);
    form->addRow(QString(), new QLabel(QStringLiteral("(0为最大权限,100表示不能打折)"), this));
    // Kept and written back, not offered: the two other warehouses. The
    // groups are offered, so that group rights can reach a user.
    for (QWidget* w : std::initializer_list<QWidget*>{edtLocateView, edtTransferLocate})
        w->setVisible(false);
    auto* groups = new QGroupBox(QStringLiteral(" 属于组 "), this);
    groups->setObjectName(QStringLiteral("gbxGroups"));
    auto* groupButtons = new QVBoxLayout;
    groupButtons->addWidget(btnAddGroup);
    groupButtons->addWidget(btnDelGroup);
    groupButtons->addStretch();
    auto* groupLayout = new QHBoxLayout(groups);
    groupLayout->addWidget(lstGroup, 1);
    groupLayout->addLayout(groupButtons);
    btnAddGroup->setToolTip(QStringLiteral("增加组"));
    btnDelGroup->setToolTip(QStringLiteral("删除组"));
    lstGroup->setMaximumHeight(90);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(groups);
    layout->addLayout(NewButtonRow({btnOK, btnCancel}, {btnSetLocate}));

    connect(edtName, &QLineEdit::textChanged, this, &TfrmUserEdit::updateOK);
    connect(edtDiscount, &QLineEdit::textChanged, this, &TfrmUserEdit::updateOK);
    // textEdited fires only for input by the user, not for setText() or clear(). Filling or
    // emptying the boxes from code therefore does not mark the password as changed.
    connect(edtPswd, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    connect(edtPswd2, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    connect(btnOK, &QPushButton::clicked, this, &TfrmUserEdit::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSetLocate, &QPushButton::clicked, this, &TfrmUserEdit::btnSetLocateClick);
    // Deleting a list item also takes it out of the list. With no current item the pointer is null
    // and the delete does nothing.
    connect(btnDelGroup, &QPushButton::clicked, this, [this] { delete lstGroup->currentItem(); });
    connect(btnAddGroup, &QPushButton::clicked, this, [this] {
        // ChooseGroup is read at the click, so assigning it further down is early enough and it
        // can be replaced. An empty name means nothing was chosen.
        const QString name = ChooseGroup(this);
        if (!name.isEmpty())
            lstGroup->addItem(name);
    });
    for (QObject* o : {static_cast<QObject*>(edtDept), static_cast<QObject*>(edtLocateEdit),
                       static_cast<QObject*>(edtLocateView), static_cast<QObject*>(edtTransferLocate),
                       static_cast<QObject*>(edtPswd), static_cast<QObject*>(edtPswd2)})
        o->installEventFilter(this);
    ChooseGroup = [](QWidget* owner) {
        TfrmBaseDataNotEdit picker(owner);
        picker.SetTable(QStringLiteral("用户组"), QStringLiteral("UsrGroupID"), QStringLiteral("UsrGroupID"), 1,
                        QStringLiteral("UsrGroup"));
        picker.FillList({QStringLiteral("编号"), QStringLiteral("组名称")}, {0, 1});
        picker.exec();
        // The choice comes back through the shared gDialog, not through the result of exec().
        return gDialog.PickedValue.trimmed();
    };
    clearForNew();
}

// Prepares the window for another new user with the next code. edtDiscount is deliberately absent
// from the loop: after saving a user with 20, the next one starts with 20 as well. ShowRecord
// clears it separately when a fresh entry begins.
void TfrmUserEdit::clearForNew()
{
    edtID->setText(UserAdmin::NextUserCode());
    for (TZEdit* e : {edtName, edtDept, edtPswd, edtPswd2, edtLocateEdit, edtLocateView, edtTransferLocate})
        e->clear();
    lstGroup->clear();
    m_passwordTyped = false;
}

void TfrmUserEdit::ShowRecord(const QStringList& fieldNames, const QString& keyValue, bool isNew)
{
    Q_UNUSED(fieldNames);
    m_isNew = isNew;
    if (isNew) {
        clearForNew();
        edtDiscount->clear();
        return;
    }
    UserRecord u;
    if (!UserAdmin::ReadUser(keyValue, u))
        return;
    edtID->setText(u.UsrID);
    edtName->setText(u.UsrNM);
    edtDept->setText(u.DeptName);
    // The stored password is a hash: the boxes start empty and count only when typed in.
    edtPswd->clear();
    edtPswd2->clear();
    edtLocateEdit->setText(u.LocateEditName);
    edtLocateView->setText(u.LocateViewName);
    if (!u.Discount.isEmpty())
        edtDiscount->setText(u.Discount);
    lstGroup->clear();
    lstGroup->addItems(u.GroupNames);
    // Typing left over from a previously shown user must not count as a password change for this
    // one.
    m_passwordTyped = false;
}

// A name of blanks only counts as empty and keeps btnOK disabled.
void TfrmUserEdit::updateOK()
{
    btnOK->setEnabled(!edtName->text().trimmed().isEmpty());
}

// Pickers return a code, but the box shows the matching name, and btnOKClick passes that name on.
// An empty code leaves the box as it was. Every box other than edtDept is treated as a warehouse.
void TfrmUserEdit::pickInto(TZEdit* box)
{
    if (box == edtDept) {
        const QString code = DeptPicker()(this);
        if (!code.isEmpty())
            box->setText(LookupFieldValue(QStringLiteral("Dept"), QStringLiteral("DeptID"), code,
                                          QStringLiteral("DeptNM")).trimmed());
        return;
    }
    const QString code = LocatePicker()(this);
    if (!code.isEmpty())
        box->setText(OptionsStore::LocateName(code));
}

bool TfrmUserEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The casts to TZEdit below rely on this test, as the filter is also installed on the password
    // boxes.
    const bool picker = watched == edtDept || watched == edtLocateEdit || watched == edtLocateView
                        || watched == edtTransferLocate;
    if (picker && event->type() == QEvent::MouseButtonDblClick) {
        pickInto(static_cast<TZEdit*>(watched));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (picker && k->key() == Qt::Key_F2) {
            pickInto(static_cast<TZEdit*>(watched));
            return true;
        }
        const bool password = watched == edtPswd || watched == edtPswd2;
        // The right is asked for at each typed character, for the user whose code is in edtID.
        // Enter is exempt so that it still saves, and so are keys for which TypedChar gives null.
        // Returning true drops the character, so textEdited does not fire and m_passwordTyped
        // stays as it was.
        if (password && !TypedChar(k).isNull() && !isEnter(k) && !UserAdmin::CanChangePassword(edtID->text())) {
            ShowMsgBox(QStringLiteral("你无权修改他人的口令!"), MB_OK | MB_ICONWARNING);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmUserEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter calls btnOKClick directly, whether or not btnOK is enabled, so an empty name can get
    // as far as SaveUser.
    if (isEnter(event)) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmUserEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edtName->setFocus();
}

void TfrmUserEdit::btnSetLocateClick()
{
    TfrmSelLocate dlg(this);
    // The warehouse window stores its ticks itself under this code when its own save button is
    // pressed. Cancelling the user window afterwards does not take them back.
    dlg.LoadUser(edtID->text().trimmed());
    dlg.exec();
}

void TfrmUserEdit::btnOKClick()
{
    UserRecord u;
    u.UsrID = edtID->text().trimmed();
    u.UsrNM = edtName->text();
    u.DeptName = edtDept->text();
    u.LocateEditName = edtLocateEdit->text();
    u.LocateViewName = edtLocateView->text();
    u.Discount = edtDiscount->text();
    for (int i = 0; i < lstGroup->count(); ++i)
        u.GroupNames << lstGroup->item(i)->text();
    // Without typing, the two empty boxes mean "leave the password alone" and not "set an empty
    // one"; this flag carries the difference to SaveUser.
    u.PasswordChanged = m_passwordTyped;
    u.Password = edtPswd->text();
    u.PasswordCheck = edtPswd2->text();
    const AdminSave result = UserAdmin::SaveUser(u, m_isNew);
    // A refusal keeps the window open and moves the focus to the likely cause, the name first. If
    // "abc" and "abd" were typed as passwords, edtPswd gets the focus; for other causes the focus
    // stays.
    if (result == AdminSave::Refused) {
        if (u.UsrNM.trimmed().isEmpty())
            edtName->setFocus();
        else if (u.PasswordChanged && u.Password.trimmed() != u.PasswordCheck.trimmed())
            edtPswd->setFocus();
        return;
    }
    if (result == AdminSave::Gone)
        return;
    // Built from the record u, not from the widgets, and sent before the window is cleared or
    // closed. Names are trimmed here because u holds them as typed. m_isNew tells the receiver
    // whether the row is new or changed.
    emit userSaved(UserListRow{u.UsrID, u.UsrNM.trimmed(), u.DeptName.trimmed(), u.LocateEditName.trimmed(),
                               u.Discount.trimmed(), QString()},
                   m_isNew);
    if (!m_isNew) {
        accept();
        return;
    }
    if (ShowMsgBox(QStringLiteral("数据保存成功，继续新增下一条吗?"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        // The window stays open in new mode with a fresh code, so several users can be entered in
        // a row.
        clearForNew();
        edtName->setFocus();
    } else {
        accept();
    }
}
