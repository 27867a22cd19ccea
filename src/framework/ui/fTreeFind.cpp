/*
 * Asks for a search text and hands it back in SearchText, with gDialog.DialogConfirmed telling
 * whether OK was pressed. The input is restored from an ini section named after the window title
 * when the dialog is shown, and written back in done(), after cancelling too.
 */
#include "fTreeFind.h"

#include "GeneralRoutines.h"
#include "Globals.h"
#include "ZEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

TfrmTreeFind::TfrmTreeFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTreeFind"));
    setWindowTitle(QStringLiteral("查找条件"));
    auto* outer = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("查找内容"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtContent = new TZEdit(this);
    edtContent->setObjectName(QStringLiteral("edtContent"));
    edtContent->setToolTip(QStringLiteral("可以录入编号或名称进行模糊查找"));
    edtContent->setMinimumWidth(240);
    line->addWidget(Label2);
    line->addWidget(edtContent);
    outer->addLayout(line);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    // Reset on construction, so a 1 left by an earlier dialog cannot pass for a confirmation of
    // this one.
    gDialog.DialogConfirmed = 0;
    connect(btnOK, &QPushButton::clicked, this, [this] {
        gDialog.DialogConfirmed = 1;
        SearchText = edtContent->text().trimmed();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter goes through the button's click, so both ways run the same steps above.
    connect(edtContent, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
}

void TfrmTreeFind::showEvent(QShowEvent* e)
{
    restoreInputs();
    QDialog::showEvent(e);
}

void TfrmTreeFind::done(int r)
{
    rememberInputs();
    QDialog::done(r);
}

void TfrmTreeFind::restoreInputs()
{
    QSettings ini(IniFilePath(IniName()), QSettings::IniFormat);
    ini.beginGroup(windowTitle());
    // contains() keeps the constructor's texts on the first run. Afterwards the stored label text
    // replaces the built-in one, just as the input does.
    if (ini.contains(Label2->objectName()))
        Label2->setText(ini.value(Label2->objectName()).toString());
    if (ini.contains(edtContent->objectName()))
        edtContent->setText(ini.value(edtContent->objectName()).toString());
}

void TfrmTreeFind::rememberInputs()
{
    QSettings ini(IniFilePath(IniName()), QSettings::IniFormat);
    // Clears the whole section so that no old keys remain. It must come before beginGroup, because
    // inside the group the name would be taken relative to it. The input is stored as typed,
    // whereas SearchText is trimmed.
    ini.remove(windowTitle());
    ini.beginGroup(windowTitle());
    ini.setValue(Label2->objectName(), Label2->text());
    ini.setValue(edtContent->objectName(), edtContent->text());
}
