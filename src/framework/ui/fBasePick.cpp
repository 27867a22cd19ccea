/*
 * Handles the search box, the two closing buttons and the shared keys of the pickers. Each closing
 * button records its outcome in f_bConfirmed before ending the dialog, and FormClose reads that
 * flag to keep or empty the picked value.
 */
#include "fBasePick.h"

#include "Globals.h"
#include "ZEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFormBasePick::TFormBasePick(QWidget* parent) : TFormBaseModal(parent)
{
    PanelLeft->hide();
    Label1 = new QLabel(QStringLiteral("编号或名称"), PanelRight);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtID = new TZEdit(PanelRight);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->installEventFilter(this);
}

void TFormBasePick::btnOKClick()
{
    f_bConfirmed = true;
    accept();
}

void TFormBasePick::btnCancelClick()
{
    f_bConfirmed = false;
    reject();
}

bool TFormBasePick::listKeyPress(const QKeyEvent* k, bool canPick)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // btnOK stays null until the derived picker creates it, so it must exist before Enter
        // arrives with canPick true. Enter counts as handled even when nothing is picked.
        if (canPick && btnOK->isEnabled())
            btnOKClick();
        return true;
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Backspace:
        edtID->setFocus();
        return true;
    default:
        return false;
    }
}

void TFormBasePick::FormClose()
{
    if (!f_bConfirmed)
        gDialog.PickedValue.clear();
}

void TFormBasePick::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        edtID->clear();
        refreshList();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        btnCancelClick();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}
