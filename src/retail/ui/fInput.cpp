/*
 * Asks for one line of text and reports the answer through the shared gDialog, next to the
 * dialog's own result. SetPrompt fills in the texts before the window is shown; afterwards confirm
 * or cancel sets the answer and closes it, whether reached by button or by key.
 */
#include "fInput.h"

#include "Globals.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfrmInput::TfrmInput(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("客户回单处理"));
    btnSave->hide();
    btnExit->hide();
    auto* grid = new QGridLayout(PanelRight);
    grid->setContentsMargins(16, 12, 16, 12);
    lblPrompt = new QLabel(PanelRight);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtInput = new QLineEdit(PanelRight);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    btnOK = new QPushButton(QStringLiteral("确认"), PanelRight);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), PanelRight);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    grid->addWidget(lblPrompt, 0, 0, 1, 2);
    grid->addWidget(edtInput, 1, 0, 1, 2);
    grid->addWidget(btnOK, 2, 0);
    grid->addWidget(btnCancel, 2, 1);
    connect(btnOK, &QPushButton::clicked, this, &TfrmInput::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInput::cancel);
    // Clears the result of an earlier dialog, so that a caller reading 1 or 2 knows it was set
    // after this one was made.
    gDialog.DialogConfirmed = 0;
    FirstSize = QSize(320, 120);
}

void TfrmInput::SetPrompt(const QString& caption, const QString& prompt, const QString& text)
{
    setWindowTitle(caption);
    lblPrompt->setText(prompt);
    edtInput->setText(text);
    edtInput->selectAll();
}

void TfrmInput::confirm()
{
    gDialog.PickedValue = edtInput->text().trimmed();
    gDialog.DialogConfirmed = 1;
    accept();
}

void TfrmInput::cancel()
{
    gDialog.DialogConfirmed = 2;
    gDialog.PickedValue.clear();
    reject();
}

void TfrmInput::keyPressEvent(QKeyEvent* e)
{
    // Taken before the base sees the keys, because a plain QDialog closes on Esc by itself and
    // would leave gDialog without an answer.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
