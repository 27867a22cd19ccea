/*
 * Passes the old code and the typed new one to RenumberCode and lets the result decide whether the
 * window closes. KindOfCode is virtual and asked at each confirmation, so a derived window can
 * reuse the same inputs and buttons for another operation on codes. The opener learns the outcome
 * from the shared gDialog.
 */
#include "fEditNumber.h"

#include "Globals.h"
#include "ZEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditNumber::TfrmEditNumber(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditNumber"));
    setWindowTitle(QStringLiteral("修改编号"));
    auto* outer = m_outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("旧编号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtID = new TZEdit(this);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->setEnabled(false);
    Label2 = new QLabel(QStringLiteral("新编号"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtNewID = new TZEdit(this);
    edtNewID->setObjectName(QStringLiteral("edtNewID"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtID, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edtNewID, 1, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true); // Enter anywhere confirms
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, a focused 取消 would become the default button and Enter would cancel.
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    setMinimumWidth(300);

    // Reset on construction, so that a result left by an earlier dialog is not taken for this
    // one's.
    gDialog.DialogConfirmed = 0;
    connect(btnOK, &QPushButton::clicked, this, &TfrmEditNumber::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditNumber::btnCancelClick);
}

void TfrmEditNumber::btnOKClick()
{
    switch (RenumberCode(KindOfCode(), edtID->text(), edtNewID->text())) {
    case RenumberResult::Done:
        gDialog.DialogConfirmed = 1;
        accept();
        return;
    // The window stays open for another try, with the focus in the one box the user can change.
    case RenumberResult::NewCodeRefused:
        edtNewID->setFocus();
        return;
    case RenumberResult::OldCodeRefused:
    case RenumberResult::Failed:
        return;
    }
}

void TfrmEditNumber::btnCancelClick()
{
    reject();
}

void TfrmEditNumber::reject()
{
    // Escape and the title bar's close button also end in reject, so they report 2 just as 取消
    // does.
    gDialog.DialogConfirmed = 2;
    QDialog::reject();
}
