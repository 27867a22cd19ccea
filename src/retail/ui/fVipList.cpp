/*
 * Fills a grid of members from a statement, writes their points over it in a second step, and ties
 * the grid and buttons to the editor, the find dialog and the envelope printing. RefreshList is
 * the centre: the sort box, a confirmed search and a changed layout set Reload.ForceReload and
 * call it. It reads the rows, lays them out, adds the points and looks up the mark column again.
 * The period taken from the find dialog stays in m_points, so later refreshes count the points
 * over the same period.
 */
#include "fVipList.h"

#include "FormStyle.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SqlError.h"
#include "WindowOpener.h"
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

TfrmVipList::TfrmVipList(QWidget* parent)
    : TfrmPartnerList({QStringLiteral("Customer"), QStringLiteral("CustomerID"),
                       QStringLiteral("升级拼音代码之前，请确定第二列为客户全称!"), VipListData::RegeneratePinyin, false},
                      parent)
{
    setObjectName(QStringLiteral("frmVipList"));
    setWindowTitle(QStringLiteral("会员档案"));
    lblTitle->setText(QStringLiteral("贵宾卡档案"));
    addPinyinButton();

    lblOrder = new QLabel(QStringLiteral("组合排序"), Panel1);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    cbxOrder = new QComboBox(Panel1);
    cbxOrder->setObjectName(QStringLiteral("cbxOrder"));
    cbxOrder->addItems({QStringLiteral("编号"), QStringLiteral("城市+编号"), QStringLiteral("类型+编号")});
    Panel1->layout()->addWidget(lblOrder);
    Panel1->layout()->addWidget(cbxOrder);

    mniDesignEnvelope = PrintPanel->addAction(QStringLiteral("设计信封"), this, [this] { DesignEnvelopeClick(); });

    // Kept for their place in the menu; they change nothing.
    PopupMenu1->addAction(QStringLiteral("批量升级"));
    PopupMenu1->addAction(QStringLiteral("批量降级"));
    // Connected after addItems, which already moves the index from -1 to 0; connected earlier,
    // filling the box would start a query while the window is still being built.
    connect(cbxOrder, &QComboBox::currentIndexChanged, this, [this] {
        Reload.ForceReload = true;
        RefreshList();
    });
    // The mark column takes the double-click before 修改 does.
    disconnect(grdData, &QAbstractItemView::doubleClicked, this, nullptr);
    // The disconnect dropped this window's other slots on the signal, so GridDoubleClick has to
    // call grdDataDblClick itself for cells outside the mark column.
    connect(grdData, &QAbstractItemView::doubleClicked, this, [this] { GridDoubleClick(); });
}

void TfrmVipList::FormCreate()
{
    TfrmPartnerList::FormCreate();
    VipListData::AutoUpgrade();
}

void TfrmVipList::RefreshList()
{
    // currentIndex is -1 when nothing is selected; qMax turns that into the first order.
    SetListStatement(VipListData::ListStatement(VipListData::Order(qMax(0, cbxOrder->currentIndex()))));
    if (!OpenListQuery())
        return;
    FillGridByLayout(VipListData::kLayout);
    // Runs after the fill, because it writes into member rows and a totals row that must already
    // be there.
    fillPoints();
    Reload.ForceReload = false;
    const QString tagTitle = FormStyle::GetFieldCaption(VipListData::kLayout, QStringLiteral("Tag"));
    // Found again after each fill, since the layout may have moved or hidden the column. Without a
    // title it stays -1, and GridDoubleClick then treats a double-click as 修改.
    TagCol = -1;
    for (int c = 0; c < grdData->ColCount() && !tagTitle.isEmpty(); ++c)
        if (grdData->Cells(c, 0) == tagTitle)
            TagCol = c;
}

void TfrmVipList::fillPoints()
{
    // The position in this list is used as the grid column, so the grid must show the visible
    // fields in the same order.
    const QList<LayoutField> layout = FormStyle::VisibleFields(VipListData::kLayout);
    QList<QPair<int, QString>> columns;  // grid column, points field
    for (int c = 0; c < layout.size(); ++c)
        for (const QString& f : VipListData::PointsFields())
            if (layout[c].FieldNM.compare(f, Qt::CaseInsensitive) == 0)
                columns << qMakePair(c, f);
    // With no points field visible the points query is not run at all.
    if (columns.isEmpty())
        return;
    QHash<QString, VipListData::MemberPoints> points;
    try {
        points = VipListData::Points(m_points);
    } catch (const SqlError&) {
        return;  // shown and logged
    }
    // Row 0 holds the titles and the last row the totals: with RowCount 12 the members are in rows
    // 1 to 10.
    const int last = grdData->RowCount() - 1;
    for (int r = 1; r < last; ++r) {
        // The card number is read from column 0. A member without an entry gets a default
        // MemberPoints, so the cells are still written.
        const VipListData::MemberPoints p = points.value(grdData->Cells(0, r).trimmed());
        for (const auto& [c, f] : columns)
            grdData->SetCells(c, r, p.text(f));
    }
    for (const auto& [c, f] : columns)
        if (layout[c].RequereCount)
            grdData->SetCells(c, last, grdData->SumColumn(c).toPlainString());
}

TfrmBaseDataNav* TfrmVipList::openEditor()
{
    return OpenChildWindow<TfrmVipEditNav>(QStringLiteral("VIP"));
}

void TfrmVipList::btnSaveClick()
{
    TfrmPartnerList::btnSaveClick();
    if (!CheckButtonRight(btnSave))
        return;
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    editRecord(code);
}

void TfrmVipList::btnLocateClick()
{
    auto* dialog = new TfrmCustFind(this);
    // The period of the points goes with the condition.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // Copied when the dialog finishes, and only when it was confirmed; a cancelled search
        // keeps the former period.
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
    // A cell holding anything but the tick counts as unmarked, so an empty one becomes marked. The
    // grid changes after SetMark succeeds and so shows what was stored.
    const bool mark = grdData->Cells(col, row).trimmed() != QStringLiteral("√");
    if (VipListData::SetMark(code, mark))
        grdData->SetCells(col, row, mark ? QStringLiteral("√") : QString());
}

void TfrmVipList::EnvelopeClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    // The wait cursor covers the query alone. Each override needs its restore, so put no return
    // between the two calls.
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
    // Design runs without Open, so it does not depend on the current search.
    TfrmCustEnvPrint rpt(TfrmCustEnvPrint::Kind::Envelope);
    rpt.Design(this);
}
