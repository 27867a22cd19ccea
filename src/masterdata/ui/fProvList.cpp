/*
 * Shows the providers in a grid and starts the work on them: editing, finding, renumbering and
 * envelope printing. Each click handler tests the button's right first and then works on the
 * current row or the current statement. RefreshList rebuilds that statement and refills the grid,
 * and EnvelopeClick prints from the same statement, so the envelopes follow the list.
 */
#include "fProvList.h"

#include "Globals.h"
#include "MsgBox.h"
#include "ProvListData.h"
#include "WindowOpener.h"
#include "ZStringGrid.h"
#include "fEditNumber.h"
#include "fFormatSetting.h"
#include "fProvEditNav.h"
#include "fProvEnvRpt.h"
#include "fProvFind.h"
#include "ZEdit.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

TfrmProvList::TfrmProvList(QWidget* parent)
    : TfrmPartnerList({QStringLiteral("Provider"), QStringLiteral("ProviderID"),
                       QStringLiteral("升级拼音代码之前，请确定第二列为供应商全称!"), ProvListData::RegeneratePinyin, true},
                      parent)
{
    setObjectName(QStringLiteral("frmProvList"));
    setWindowTitle(QStringLiteral("供应商档案"));
    lblTitle->setText(QStringLiteral("供应商档案"));
    btnPageSetup->hide();
    btnEditNumber = addToolButton(QStringLiteral("btnEditNumber"), QStringLiteral("修改编号"));
    addPinyinButton();
    btnMerge = addToolButton(QStringLiteral("btnMerge"), QStringLiteral("合并数据"));
    btnMerge->hide();
    connect(btnEditNumber, &QToolButton::clicked, this, [this] { btnEditNumberClick(); });
}

bool TfrmProvList::buttonRight(const QToolButton* button)
{
    return CheckButtonRight(button);
}

void TfrmProvList::RefreshList()
{
    // The scope by the user's rights is added anew at each refresh.
    SetListStatement(ProvListData::ListStatement(ProvListData::Scoped(CheckRights)));
    if (!OpenListQuery())
        return;
    FillGridByLayout(ProvListData::kLayout);
    // Reached only after a successful read, so a failed one leaves a requested reload pending.
    Reload.ForceReload = false;
}

TfrmBaseDataNav* TfrmProvList::openEditor()
{
    return OpenChildWindow<TfrmProvEditNav>(QStringLiteral("Provider"));
}

void TfrmProvList::btnSaveClick()
{
    if (!buttonRight(btnSave))
        return;
    // Taken before the base's save, which may change the current row; the editor must open on the
    // provider the user chose.
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    TfrmPartnerList::btnSaveClick();
    editRecord(code);
}

void TfrmProvList::btnLocateClick()
{
    if (!buttonRight(btnLocate))
        return;
    if (RunFindDialog(new TfrmProvFind(this)))
        RefreshList();
}

void TfrmProvList::btnFormatClick()
{
    if (!buttonRight(btnFormat))
        return;
    // Any result but 1 leaves the format as it was, so the grid needs no reload.
    if (ShowFormatSetting(ProvListData::kLayout, this) != 1)
        return;
    Reload.ForceReload = true;
    RefreshList();
}

void TfrmProvList::btnEditNumberClick()
{
    if (!buttonRight(btnEditNumber))
        return;
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    // Remembered because the reload loses the position, and the old code can no longer find the
    // row once it is renumbered.
    const int row = grdData->Row();
    TfrmEditNumber edit(this);
    edit.CodeKind = QStringLiteral("供应商");
    edit.edtID->setText(code);
    edit.exec();
    if (gDialog.DialogConfirmed != 1)
        return;
    // Reset at once, since the flag is global and a later dialog's opener would read the old
    // answer.
    gDialog.DialogConfirmed = 0;
    Reload.ForceReload = true;
    RefreshList();
    if (row < grdData->RowCount())
        grdData->SetCurrentCell(qMax(0, grdData->Col()), row);
}

void TfrmProvList::EnvelopeClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmProvEnvRpt rpt;
    const bool opened = rpt.Open(Sql.Assemble());
    rpt.SetSender(gSettings.OptPrintCom);
    // The cursor is restored before the result is tested, so a failed read does not leave the wait
    // cursor on.
    QApplication::restoreOverrideCursor();
    if (opened)
        rpt.Preview(this);
}
