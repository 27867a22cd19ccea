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

#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

TfrmProvList::TfrmProvList(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmProvList"));
    setWindowTitle(QStringLiteral("供应商档案"));
    lblTitle->setText(QStringLiteral("供应商档案"));
    btnPageSetup->hide();
    btnFormat = addToolButton(QStringLiteral("btnFormat"), QStringLiteral("格式"), QStringLiteral("格式设置 F7"));
    btnEditNumber = addToolButton(QStringLiteral("btnEditNumber"), QStringLiteral("修改编号"));
    btnPinyin = addToolButton(QStringLiteral("btnPinyin"), QStringLiteral("生成拼音"));
    btnMerge = addToolButton(QStringLiteral("btnMerge"), QStringLiteral("合并数据"));
    btnMerge->hide();

    PrintPanel = new QMenu(this);
    mniListPrint = PrintPanel->addAction(QStringLiteral("清单列印"), this, [this] { btnPrintClick(); });
    mniEnvelope = PrintPanel->addAction(QStringLiteral("套打信封"), this, [this] { EnvelopeClick(); });
    mniEnvelopeLabel = PrintPanel->addAction(QStringLiteral("信封标贴"));
    btnPrint->disconnect(this);
    btnPrint->setMenu(PrintPanel);
    btnPrint->setPopupMode(QToolButton::InstantPopup);
    btnPrint->installEventFilter(this);

    AddPopupItem(PopupMenu1, this, QStringLiteral("格式设置"), QKeySequence(Qt::Key_F7), [this] { btnFormatClick(); });
    connect(btnFormat, &QToolButton::clicked, this, [this] { btnFormatClick(); });
    connect(btnEditNumber, &QToolButton::clicked, this, [this] { btnEditNumberClick(); });
    connect(btnPinyin, &QToolButton::clicked, this, [this] { btnPinyinClick(); });
}

void TfrmProvList::FormCreate()
{
    TfrmBaseList::FormCreate();
    btnPinyin->setVisible(gLogin.CurrentUserId == QLatin1String("SysAdmin"));
}

bool TfrmProvList::buttonRight(const QToolButton* button)
{
    return CheckButtonRight(button);
}

QString TfrmProvList::currentCode() const
{
    const int row = grdData->Row();
    if (row <= 0 || row >= grdData->RowCount() - 1)
        return {};
    const QString code = grdData->Cells(0, row).trimmed();
    return code.contains(QStringLiteral("合计")) ? QString() : code;
}

void TfrmProvList::RefreshList()
{
    const ListSqlParts parts = ProvListData::ListStatement(ProvListData::Scoped(CheckRights));
    Sql.SelectSql = parts.SelectSql;
    Sql.FixedWhere = parts.FixedWhere;
    Sql.TailSql = parts.TailSql;
    if (!OpenListQuery())
        return;
    FillGridByLayout(ProvListData::kLayout);
    Reload.ForceReload = false;
}

void TfrmProvList::btnNewClick()
{
    if (!buttonRight(btnNew))
        return;
    TfrmBaseList::btnNewClick();
    OpenChildWindow<TfrmProvEditNav>(QStringLiteral("Provider"));
}

void TfrmProvList::btnSaveClick()
{
    if (!buttonRight(btnSave))
        return;
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    TfrmBaseList::btnSaveClick();
    TfrmProvEditNav* editor = OpenChildWindow<TfrmProvEditNav>(QStringLiteral("Provider"));
    if (!editor)
        return;
    editor->UpdateCaption();
    editor->ShowRecord(code);
    editor->RightsText = RightsText;
}

void TfrmProvList::btnDelClick()
{
    if (!buttonRight(btnDel))
        return;
    DeleteCurrentRow(QStringLiteral("Provider"), QStringLiteral("ProviderID"));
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
    const int row = grdData->Row();
    TfrmEditNumber edit(this);
    edit.CodeKind = QStringLiteral("供应商");
    edit.edtID->setText(code);
    edit.exec();
    if (gDialog.DialogConfirmed != 1)
        return;
    gDialog.DialogConfirmed = 0;
    Reload.ForceReload = true;
    RefreshList();
    if (row < grdData->RowCount())
        grdData->SetCurrentCell(qMax(0, grdData->Col()), row);
}

void TfrmProvList::btnPinyinClick()
{
    if (!buttonRight(btnPinyin))
        return;
    if (ShowMsgBox(QStringLiteral("升级拼音代码之前，请确定第二列为供应商全称!"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    QList<QPair<QString, QString>> rows;
    for (int r = 1; r < grdData->RowCount() - 1; ++r)
        rows << qMakePair(grdData->Cells(0, r), grdData->Cells(1, r));
    if (ProvListData::RegeneratePinyin(rows))
        ShowMsgBox(QStringLiteral("拼音代码升级成功!"), MB_OK | MB_ICONINFORMATION);
}

void TfrmProvList::EnvelopeClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmProvEnvRpt rpt;
    const bool opened = rpt.Open(Sql.Assemble());
    rpt.SetSender(gSettings.OptPrintCom);
    QApplication::restoreOverrideCursor();
    if (opened)
        rpt.Preview(this);
}

bool TfrmProvList::eventFilter(QObject* watched, QEvent* event)
{
    // The print panel shows as soon as the mouse is over 打印.
    if (watched == btnPrint && event->type() == QEvent::Enter && btnPrint->isEnabled() && !PrintPanel->isVisible())
        PrintPanel->popup(btnPrint->mapToGlobal(QPoint(btnPrint->width(), 0)));
    return TfrmBaseList::eventFilter(watched, event);
}
