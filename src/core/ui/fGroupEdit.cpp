/*
 * Edits one user group, new or existing, through UserAdmin. The constructor prepares a new record
 * with the next group code; ShowRecord, called afterwards, replaces it with a stored group and
 * switches to editing. A successful save emits groupSaved, then closes the dialog or empties it
 * for another new group.
 */
#include "fGroupEdit.h"

#include "ButtonRow.h"
#include "MsgBox.h"
#include "ZEdit.h"

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGroupEdit::TfrmGroupEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGroupEdit"));
    setWindowTitle(QStringLiteral("修改窗口"));
    edtID = new TZEdit1(this);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->setEnabled(false);
    edtName = new TZEdit1(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtDes = new TZEdit1(this);
    edtDes->setObjectName(QStringLiteral("edtDes"));
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // QDialog would otherwise let Enter press one of these buttons by itself; Enter in the name
    // and remark boxes is handled by eventFilter.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), edtID);
    form->addRow(QStringLiteral("名称"), edtName);
    form->addRow(QStringLiteral("备注"), edtDes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(NewButtonRow({btnOK, btnCancel}));

    auto* actOK = new QAction(QStringLiteral("确认"), this);
    actOK->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    auto* actCancel = new QAction(QStringLiteral("取消"), this);
    actCancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(actOK);
    addAction(actCancel);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The shortcut does not pass through the button, so it has to test the enabled state itself.
    connect(actOK, &QAction::triggered, this, [this] {
        if (btnOK->isEnabled())
            btnOKClick();
    });
    connect(actCancel, &QAction::triggered, this, &QDialog::reject);
    // A name of spaces alone counts as empty and keeps OK disabled.
    connect(edtName, &QLineEdit::textChanged, this,
            [this](const QString& t) { btnOK->setEnabled(!t.trimmed().isEmpty()); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmGroupEdit::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtName->installEventFilter(this);
    edtDes->installEventFilter(this);
    edtID->setText(UserAdmin::NextGroupCode());
}

// When the group cannot be read, the dialog stays as the constructor left it, ready for a new
// record.
void TfrmGroupEdit::ShowRecord(const QString& groupCode)
{
    GroupRow g;
    if (!UserAdmin::ReadGroup(groupCode, g))
        return;
    edtID->setText(g.UsrGroupID);
    // Also enables OK through textChanged when the stored name is not blank.
    edtName->setText(g.Name);
    edtDes->setText(g.Des);
    m_isNew = false;
}

// Returning true swallows the key, so neither the edit box nor QDialog acts on it a second time.
bool TfrmGroupEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btnOKClick();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGroupEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edtName->setFocus();
}

void TfrmGroupEdit::btnOKClick()
{
    const GroupRow g{edtID->text().trimmed(), edtName->text(), edtDes->text()};
    // Any result but Saved leaves the dialog open with the input intact.
    if (UserAdmin::SaveGroup(g, m_isNew) != AdminSave::Saved)
        return;
    // Sent before the boxes are emptied or the dialog closes, once for each saved record, so a
    // listener can follow a series of new groups.
    emit groupSaved(g, m_isNew);
    if (!m_isNew) {
        accept();
        return;
    }
    if (ShowMsgBox(QStringLiteral("数据保存成功，继续新增下一条吗?"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        edtID->setText(UserAdmin::NextGroupCode());
        // Disables OK again through textChanged until the next name is typed.
        edtName->clear();
        edtDes->clear();
    } else {
        accept();
    }
}
