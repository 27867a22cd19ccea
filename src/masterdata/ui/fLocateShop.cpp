/*
 * Adds a typing lock to the warehouse window through one flag, LocateEditable. Showing the window
 * or selecting another node clears it, while edit and new may set it. The event filter reads it at
 * every key sent to the record's text boxes.
 */
#include "fLocateShop.h"

#include "LocateData.h"
#include "MsgBox.h"
#include "ZEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

TfrmLocateShop::TfrmLocateShop(QWidget* parent) : TfrmLocate(parent)
{
    setObjectName(QStringLiteral("frmLocateShop"));
    setWindowTitle(QStringLiteral("仓库/门店档案"));
    FunctionId = QStringLiteral("LocateShop");
    for (TZEdit* e : {edtID, edtName, edtCodePre, edtManager, edtTel, edtAddress, edtDes})
        e->setFrame(false);
    lblBandType->show();
    edtBandType->show();
    // The base class already filters edtName with this object; Qt then moves the filter instead of
    // adding a second one.
    for (QWidget* w : textBoxes())
        w->installEventFilter(this);
    connect(tvwData, &QTreeWidget::currentItemChanged, this, [this] { LocateEditable = false; });
}

void TfrmLocateShop::FormShow()
{
    TfrmLocate::FormShow();
    LocateEditable = false;
}

void TfrmLocateShop::btnOKClick()
{
    if (edtID->text().isEmpty())
        return;
    TfrmLocate::btnOKClick();
}

void TfrmLocateShop::btnEditClick()
{
    bool free = false;
    try {
        // A failed query counts as not free, so the boxes stay locked.
        free = !f_sCurID.isEmpty() && LocateFreeOfBills(f_sCurID);
    } catch (const SqlError&) {
        free = false;
    }
    TfrmLocate::btnEditClick();
    // Set after the base call, as a selection change during it would clear the flag.
    LocateEditable = free;
}

void TfrmLocateShop::btnNewClick()
{
    TfrmLocate::btnNewClick();
    // Unlocks only if the base really entered the new status, as it may have refused.
    if (isNewStatus())
        LocateEditable = true;
}

void TfrmLocateShop::btnSaveClick()
{
    try {
        const QString refusal = LocateShopRenumberRefusal(f_sCurID);
        if (!refusal.isEmpty()) {
            ShowMsgBox(refusal, MB_OK | MB_ICONINFORMATION);
            return;
        }
    } catch (const SqlError&) {
        return;
    }
    TfrmLocate::btnSaveClick();
}

bool TfrmLocateShop::eventFilter(QObject* o, QEvent* e)
{
    const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    if (key && !LocateEditable && textBoxes().contains(qobject_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter still confirms from the text boxes (not from the code or the wave).
        if (enter && e->type() == QEvent::KeyPress && o != edtID && o != edtBandType && chkReturn->isChecked())
            btnOK->click();
        // Swallows the key press or release before the box sees it.
        return true;
    }
    return TfrmLocate::eventFilter(o, e);
}
