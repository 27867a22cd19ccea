#include "fVipList.h"

#include "FormStyle.h"
#include "GiftWindows.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "ZStringGrid.h"
#include "fCustEnvPrint.h"
#include "fCustFind.h"
#include "fFormatSetting.h"
#include "fVipEditNav.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

TfrmVipList::TfrmVipList(QWidget* parent) : TfrmBaseList(parent)
{
    setObjectName(QStringLiteral("frmVipList"));
    setWindowTitle(QStringLiteral("会员档案"));
    lblTitle->setText(QStringLiteral("贵宾卡档案"));
    btnFormat = addToolButton(QStringLiteral("btnFormat"), QStringLiteral("格式"), QStringLiteral("格式设置 F7"));
    btnPinyin = addToolButton(QStringLiteral("btnPinyin"), QStringLiteral("生成拼音"));

    lblOrder = new QLabel(QStringLiteral("组合排序"), Panel1);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    cbxOrder = new QComboBox(Panel1);
    cbxOrder->setObjectName(QStringLiteral("cbxOrder"));
    cbxOrder->addItems({QStringLiteral("编号"), QStringLiteral("城市+编号"), QStringLiteral("类型+编号")});
    Panel1->layout()->addWidget(lblOrder);
    Panel1->layout()->addWidget(cbxOrder);

    PrintPanel = new QMenu(this);
    mniListPrint = PrintPanel->addAction(QStringLiteral("清单列印"), this, [this] { btnPrintClick(); });
    mniEnvelope = PrintPanel->addAction(QStringLiteral("套打信封"), this, [this] { EnvelopeClick(); });
    mniEnvelopeLabel = PrintPanel->addAction(QStringLiteral("信封标贴"), this, [this] { EnvelopeLabelClick(); });
    mniDesignEnvelope = PrintPanel->addAction(QStringLiteral("设计信封"), this, [this] { DesignEnvelopeClick(); });
    btnPrint->setMenu(PrintPanel);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    btnPrint->installEventFilter(this);

    AddPopupItem(PopupMenu1, this, QStringLiteral("格式设置"), QKeySequence(Qt::Key_F7), [this] { btnFormatClick(); });
    // Kept for their place in the menu; they change nothing.
    PopupMenu1->addAction(QStringLiteral("批量升级"));
    PopupMenu1->addAction(QStringLiteral("批量降级"));
    connect(btnFormat, &QToolButton::clicked, this, [this] { btnFormatClick(); });
    connect(btnPinyin, &QToolButton::clicked, this, [this] { btnPinyinClick(); });
    connect(cbxOrder, &QComboBox::currentIndexChanged, this, [this] {
        Reload.ForceReload = true;
        RefreshList();
    });
    // The mark column takes the double-click before 修改 does.
    disconnect(grdData, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(grdData, &QAbstractItemView::doubleClicked, this, [this] { GridDoubleClick(); });
}

void TfrmVipList::FormCreate()
{
    TfrmBaseList::FormCreate();
    btnPinyin->setVisible(gLogin.IsSuperUser);
    VipListData::AutoUpgrade();
}

QString TfrmVipList::currentCode() const
{
    return GiftWindows::CurrentCode(grdData);
}

void TfrmVipList::RefreshList()
{
    const ListSqlParts parts = VipListData::ListStatement(VipListData::Order(qMax(0, cbxOrder->currentIndex())));
    Sql.SelectSql = parts.SelectSql;
    Sql.SelectParams = parts.SelectParams;
    Sql.FixedWhere = parts.FixedWhere;
    Sql.TailSql = parts.TailSql;
    if (!OpenListQuery())
        return;
    FillGridByLayout(VipListData::kLayout);
    fillPoints();
    Reload.ForceReload = false;
    const QString tagTitle = FormStyle::GetFieldCaption(VipListData::kLayout, QStringLiteral("Tag"));
    TagCol = -1;
    for (int c = 0; c < grdData->ColCount() && !tagTitle.isEmpty(); ++c)
        if (grdData->Cells(c, 0) == tagTitle)
            TagCol = c;
}

void TfrmVipList::fillPoints()
{
    const QList<LayoutField> layout = FormStyle::VisibleFields(VipListData::kLayout);
    QList<QPair<int, QString>> columns;  // grid column, points field
    for (int c = 0; c < layout.size(); ++c)
        for (const QString& f : VipListData::PointsFields())
            if (layout[c].FieldNM.compare(f, Qt::CaseInsensitive) == 0)
                columns << qMakePair(c, f);
    if (columns.isEmpty())
        return;
    QHash<QString, VipListData::MemberPoints> points;
    try {
        points = VipListData::Points(m_points);
    } catch (const SqlError&) {
        return;  // shown and logged
    }
    const int last = grdData->RowCount() - 1;
    for (int r = 1; r < last; ++r) {
        const VipListData::MemberPoints p = points.value(grdData->Cells(0, r).trimmed());
        for (const auto& [c, f] : columns)
            grdData->SetCells(c, r, p.text(f));
    }
    for (const auto& [c, f] : columns)
        if (layout[c].RequereCount)
            grdData->SetCells(c, last, grdData->SumColumn(c).toPlainString());
}

void TfrmVipList::btnNewClick()
{
    if (!CheckButtonRight(btnNew))
        return;
    TfrmBaseList::btnNewClick();
    OpenChildWindow<TfrmVipEditNav>(QStringLiteral("VIP"));
}

void TfrmVipList::btnSaveClick()
{
    TfrmBaseList::btnSaveClick();
    if (!CheckButtonRight(btnSave))
        return;
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    auto* editor = OpenChildWindow<TfrmVipEditNav>(QStringLiteral("VIP"));
    if (!editor)
        return;
    editor->UpdateCaption();
    editor->ShowRecord(code);
    editor->RightsText = RightsText;
}

void TfrmVipList::btnDelClick()
{
    if (!CheckButtonRight(btnDel))
        return;
    DeleteCurrentRow(QStringLiteral("Customer"), QStringLiteral("CustomerID"));
}

void TfrmVipList::btnLocateClick()
{
    auto* dialog = new TfrmCustFind(this);
    // The period of the points goes with the condition.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (gDialog.DialogConfirmed == 1)
            m_points = dialog->Found.points;
    });
    if (RunFindDialog(dialog)) {
        Reload.ForceReload = true;
        RefreshList();
    }
}

void TfrmVipList::btnFormatClick()
{
    if (!CheckButtonRight(btnFormat))
        return;
    if (!VipListData::AddFormatRows())
        return;
    if (ShowFormatSetting(VipListData::kLayout, this) != 1)
        return;
    Reload.ForceReload = true;
    RefreshList();
}

void TfrmVipList::GridDoubleClick()
{
    const int row = grdData->Row();
    const int col = grdData->Col();
    if (TagCol < 0 || col != TagCol) {
        grdDataDblClick();
        return;
    }
    // Data rows only: not the titles, not the totals.
    if (row <= 0 || row >= grdData->RowCount() - 1)
        return;
    const QString code = currentCode();
    if (code.isEmpty() || !CheckButtonRight(btnSave))
        return;
    const bool mark = grdData->Cells(col, row).trimmed() != QStringLiteral("√");
    if (VipListData::SetMark(code, mark))
        grdData->SetCells(col, row, mark ? QStringLiteral("√") : QString());
}

void TfrmVipList::btnPinyinClick()
{
    if (!CheckButtonRight(btnPinyin))
        return;
    if (ShowMsgBox(QStringLiteral("升级拼音代码之前，请确定第二列为客户全称!"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    QList<QPair<QString, QString>> rows;
    for (int r = 1; r < grdData->RowCount() - 1; ++r)
        rows << qMakePair(grdData->Cells(0, r), grdData->Cells(1, r));
    if (VipListData::RegeneratePinyin(rows))
        ShowMsgBox(QStringLiteral("拼音代码升级成功!"), MB_OK | MB_ICONINFORMATION);
}

void TfrmVipList::EnvelopeClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmCustEnvPrint rpt(TfrmCustEnvPrint::Kind::Envelope);
    const bool opened = rpt.Open(FullSql);
    QApplication::restoreOverrideCursor();
    if (opened)
        rpt.Preview(this);
}

void TfrmVipList::EnvelopeLabelClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    TfrmCustEnvPrint rpt(TfrmCustEnvPrint::Kind::Label);
    if (rpt.Open(FullSql))
        rpt.Preview(this);
}

void TfrmVipList::DesignEnvelopeClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    TfrmCustEnvPrint rpt(TfrmCustEnvPrint::Kind::Envelope);
    rpt.Design(this);
}

bool TfrmVipList::eventFilter(QObject* watched, QEvent* event)
{
    // The print panel shows as soon as the mouse is over 打印.
    if (watched == btnPrint && event->type() == QEvent::Enter && btnPrint->isEnabled() && !PrintPanel->isVisible())
        PrintPanel->popup(btnPrint->mapToGlobal(QPoint(btnPrint->width(), 0)));
    return TfrmBaseList::eventFilter(watched, event);
}
