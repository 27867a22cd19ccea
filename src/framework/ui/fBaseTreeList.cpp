/*
 * Lists the rows that belong to one node of a code tree and keeps both halves of the window in
 * step. FormCreate empties the statement parts, FormShow restores the split and fills the tree,
 * and a change of the current node runs treeChanged, which sets f_sCurID, f_sCurText and
 * f_sCurTreeID for the descendant's statement. The descendant's RefreshList can then call
 * OpenListQuery, which asks the Reload gate whether the assembled statement has to run. grdData
 * may be null, so code here tests it before use. The tree table and its fields must be set before
 * FormShow.
 */
#include "fBaseTreeList.h"

#include "DataGrid.h"
#include "DbSession.h"
#include "FindInputMemory.h"
#include "FormSupport.h"
#include "Globals.h"
#include "GeneralRoutines.h"
#include "Registry.h"
#include "SqlServices.h"
#include "ZStringGrid.h"
#include "SpreadsheetUi.h"
#include "fBaseList.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
const QString kTreeWidth = QStringLiteral("TreeViewWidth");
}

TfrmBaseTreeList::TfrmBaseTreeList(QWidget* parent) : TfrmBaseTreeList(parent, OwnGrid::Built) {}

// With OwnGrid::None the grid block is skipped: grdData keeps its null from the header, and
// PanelAll stays an empty panel with a layout ready for another grid.
TfrmBaseTreeList::TfrmBaseTreeList(QWidget* parent, OwnGrid grid) : TFormBase(parent)
{
    setObjectName(QStringLiteral("frmBaseTreeList"));
    setButtonCaption(btnNew, QStringLiteral(" 新增"));
    btnNew->setToolTip(QStringLiteral("新增 Ctrl+N"));
    btnLocate->setToolTip(QStringLiteral("查找或筛选记录 Ctrl+F"));
    btnPrint->setToolTip(QStringLiteral("打印预览或打印 Ctrl+P"));
    btnPageSetup->setToolTip(QStringLiteral("打印页面格式设置 Ctrl+O"));
    btnExit->setToolTip(QStringLiteral("返回 Ctrl+Q"));
    btnEdit = addToolButton(QStringLiteral("btnEdit"), QStringLiteral("修改"));
    btnEdit->setEnabled(false);
    btnDel = addToolButton(QStringLiteral("btnDel"), QStringLiteral("删除"), QStringLiteral("删除选中的行 Ctrl+D"));
    btnDel->setEnabled(false);
    btnExport = addToolButton(QStringLiteral("btnExport"), QStringLiteral(" 导出"), QStringLiteral("导出到Excel F8"));
    for (QToolButton* b : {btnSave, btnRefresh, btnPreview, btnFirst, btnNext, btnLast})
        b->hide();

    auto* lay = new QHBoxLayout(PanelRight);
    lay->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Horizontal, PanelRight);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    lay->addWidget(Splitter2);
    tvwData = new QTreeWidget(Splitter2);
    tvwData->setObjectName(QStringLiteral("tvwData"));
    tvwData->setHeaderHidden(true);
    tvwData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* right = new QWidget(Splitter2);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    lblTitle = new QLabel(right);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    rl->addWidget(lblTitle);
    PanelAll = new QWidget(right);
    PanelAll->setObjectName(QStringLiteral("PanelAll"));
    auto* pl = new QVBoxLayout(PanelAll);
    pl->setContentsMargins(0, 0, 0, 0);
    if (grid == OwnGrid::Built) {
        grdData = new ZGrid(PanelAll);
        grdData->setObjectName(QStringLiteral("grdData"));
        grdData->SetColCount(8);
        grdData->SetRowCount(2);
        grdData->SetFixedCols(0);
        pl->addWidget(grdData);
    }
    rl->addWidget(PanelAll, 1);
    // Both panes already have the splitter as parent; adding them in this order makes the tree
    // index 0, which TreeWidth and SetTreeWidth rely on.
    Splitter2->addWidget(tvwData);
    Splitter2->addWidget(right);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({120, 600});

    PopupMenu1 = new QMenu(this);
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    popNew = add(QStringLiteral("新增"), QKeySequence(QStringLiteral("Ctrl+N")), [this] { btnNewClick(); });
    // Presses btnEdit instead of calling a method, so the entry does whatever is connected to that
    // button, and nothing while the button is disabled.
    popEdit = add(QStringLiteral("修改"), QKeySequence(QStringLiteral("Ctrl+E")), [this] { btnEdit->click(); });
    popDel = add(QStringLiteral("删除"), QKeySequence(Qt::Key_Delete), [this] { btnDelClick(); });
    // grdDataClick later switches popEdit and popDel with the chosen row; it does not touch
    // popNew, so a descendant that wants the entry enables it itself.
    popNew->setEnabled(false);
    popEdit->setEnabled(false);
    popDel->setEnabled(false);
    add(QStringLiteral("刷新"), QKeySequence(Qt::Key_F5), [this] { btnRefreshClick(); });
    add(QStringLiteral("查找"), QKeySequence(QStringLiteral("Ctrl+F")), [this] { btnLocateClick(); });
    add(QStringLiteral("页面设置"), QKeySequence(QStringLiteral("Ctrl+O")), [this] { btnPageSetupClick(); });
    add(QStringLiteral("打印"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { btnPrintClick(); });
    popExport = add(QStringLiteral("导出 到 Excel  "), QKeySequence(Qt::Key_F8), [] {});
    add(QStringLiteral("全部展开树节点"), QKeySequence(Qt::Key_F9), [this] { tvwData->expandAll(); });
    add(QStringLiteral("隐藏树形栏"), QKeySequence(Qt::Key_F11), [this] { SetTreeWidth(0); });
    add(QStringLiteral("显示树形栏"), QKeySequence(Qt::Key_F12), [this] { SetTreeWidth(120); });
    AttachPopup(PopupMenu1, tvwData);
    connect(tvwData, &QTreeWidget::currentItemChanged, this, [this] { treeChanged(); });

    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { btnDelClick(); });
    connect(btnLocate, &QToolButton::clicked, this, [this] { btnLocateClick(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
    connect(btnExport, &QToolButton::clicked, this, [this] { btnExportClick(); });
    if (grdData)
        connect(grdData, &ZGrid::SelectCell, this, [this] { grdDataClick(); });
}

// gDialog is shared between windows, so a saved flag or find condition left by another one is
// wiped first. A descendant sets its own BaseWhere and WhereSql after this call, because they are
// cleared here.
void TfrmBaseTreeList::FormCreate()
{
    TFormBase::FormCreate();
    gDialog.DataSavedFlag = 0;
    Reload.ForceReload = false;
    gDialog.FindConditionSql.clear();
    Sql.BaseWhere.clear();
    Sql.WhereSql.clear();
    if (grdData)
        grdData->SetupGrid();
}

int TfrmBaseTreeList::TreeWidth() const
{
    return Splitter2->sizes().value(0);
}

// Asks for at least 200 for the list, even while the splitter is still narrow: width 120 in a
// splitter of 720 gives 120 and 600, in one of 100 it gives 120 and 200. The splitter then fits
// the two sizes to its real width.
void TfrmBaseTreeList::SetTreeWidth(int width)
{
    const int total = qMax(Splitter2->width(), width + 200);
    Splitter2->setSizes({width, total - width});
}

// The width is stored under the window title, so the title must be the same here and in
// FormCloseQuery. No stored value keeps the constructor's split. A value of 4 or less, or one that
// is no number, becomes 1: "180" gives 180, "3" and "0" give 1.
void TfrmBaseTreeList::FormShow()
{
    const QString stored =
        RegReadString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + windowTitle(), kTreeWidth).trimmed();
    if (!stored.isEmpty()) {
        const int w = stored.toInt();
        SetTreeWidth(w > 4 ? w : 1);
    }
    LoadTree(tvwData, f_tblTree, f_aTreeFields, f_sTreeRule);
    Reload.ForceReload = true;
}

// Never refuses the close; it only uses the moment while the splitter still has its sizes. A tree
// hidden with F11 is stored as 0 and therefore comes back with a requested width of 1.
bool TfrmBaseTreeList::FormCloseQuery()
{
    RegWriteString(RegRoot::CurrentUser, gSettings.FormFormatRegPath + windowTitle(), kTreeWidth,
                   QString::number(TreeWidth()));
    return true;
}

void TfrmBaseTreeList::FormClose()
{
    TFormBase::FormClose();
    FindInputMemory::ForgetListCondition(windowTitle());
}

bool TfrmBaseTreeList::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TFormBase::event(e);
}

// Builds the tree in one pass from rows that must come parent first, branch by branch. The tree is
// cleared before the checks, so no table, no session or a failed read leaves it empty rather than
// showing old nodes.
void TfrmBaseTreeList::LoadTree(QTreeWidget* tree, const QString& table, const QList<int>& shownFields,
                                const QString& treeRule)
{
    tree->clear();
    if (table.isEmpty() || !CurrentSession())
        return;
    QList<CodeTreeRow> rows;
    try {
        rows = LoadCodeTreeRows(table, shownFields, treeRule);
    } catch (const SqlError&) {
        return;
    }
    // Holds the latest item of each level. Levels 1, 2, 3, 2 put the fourth row under the level 1
    // item and make it the new parent for level 3. Deeper entries are not removed, so rows must
    // not skip a level.
    QHash<int, QTreeWidgetItem*> byLevel;
    for (const CodeTreeRow& r : rows) {
        QTreeWidgetItem* item;
        // The root, and a row whose parent level has not appeared yet, go to the top of the tree.
        if (r.treeId == QLatin1String("1") || !byLevel.contains(r.level - 1))
            item = new QTreeWidgetItem(tree);
        else
            item = new QTreeWidgetItem(byLevel.value(r.level - 1));
        item->setText(0, r.text);
        byLevel[r.level] = item;
    }
    if (QTreeWidgetItem* top = tree->topLevelItem(0))
        top->setExpanded(true);
}

// The chosen text is copied first, because loading changes the current item and treeChanged may
// run meanwhile. Setting the found item as current runs treeChanged again, which reads the TreeID
// afresh. A node whose text has changed is not found and not chosen again.
void TfrmBaseTreeList::ReloadTree()
{
    const QString chosen = f_sCurText;
    LoadTree(tvwData, f_tblTree, f_aTreeFields, f_sTreeRule);
    if (chosen.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(tvwData); *it; ++it)
        if ((*it)->text(0).trimmed() == chosen) {
            tvwData->setCurrentItem(*it);
            return;
        }
}

// A null item, as when the tree is cleared, keeps the last choice. Only the three fields are set
// here; the list is not refreshed.
void TfrmBaseTreeList::treeChanged()
{
    QTreeWidgetItem* item = tvwData->currentItem();
    if (!item)
        return;
    f_sCurText = item->text(0).trimmed();
    f_sCurID = CodeOfTreeText(f_sCurText);
    try {
        f_sCurTreeID = LookupFieldValue(f_tblTree, f_sTreeKeyField, f_sCurID, QStringLiteral("TreeID"));
    } catch (const SqlError&) {
        // Otherwise the TreeID of the previous node would stand beside the new code.
        f_sCurTreeID.clear();
    }
}

// True also means that nothing had to run, and f_qryList still holds the earlier result. The gate
// is told of the statement only after it opened, so a failed one is not recorded as shown.
bool TfrmBaseTreeList::OpenListQuery()
{
    FullSql = Sql.Assemble();
    if (!Reload.NeedsOpen(FullSql))
        return true;
    f_qryList = NewQuery();
    if (!OpenQuerySQL(f_qryList, FullSql.sql, FullSql.params))
        return false;
    Reload.Opened(FullSql);
    return true;
}

bool TfrmBaseTreeList::RunFindDialog(QDialog* dialog)
{
    return RunFindDialogInto(dialog, Sql.BaseWhere, Sql.WhereSql);
}

void TfrmBaseTreeList::btnRefreshClick()
{
    // Set before RefreshList, so that the gate in OpenListQuery lets an unchanged statement run
    // again.
    Reload.ForceReload = true;
    RefreshList();
}

// The answer of the rights check is dropped, so an override has to call CheckButtonRight itself to
// know whether it may go on.
void TfrmBaseTreeList::btnNewClick()
{
    CheckButtonRight(btnNew);
}

void TfrmBaseTreeList::btnDelClick()
{
    if (!CheckButtonRight(btnDel))
        return;
    DeleteRow(f_sDelTable, f_sDelKeyField);
}

void TfrmBaseTreeList::btnPrintClick()
{
    CheckButtonRight(btnPrint);
}

void TfrmBaseTreeList::btnPageSetupClick()
{
    RunPageSetup(*this, windowTitle());
}

void TfrmBaseTreeList::btnExportClick()
{
    if (!CheckButtonRight(btnExport) || !grdData)
        return;
    ExportToExcel(grdData);
}

SheetResult TfrmBaseTreeList::ExportToExcel(ZGrid* grid)
{
    SheetExport s = SheetFromZGrid(grid, windowTitle());
    return ExportSheetWithProgress(this, s);
}

// Editing and deleting need a real record: an empty first cell, or one with the total label such
// as "合计:5", switches them off, while "A01" switches them on.
void TfrmBaseTreeList::grdDataClick()
{
    if (!grdData)
        return;
    const QString c = grdData->Cells(0, grdData->Row()).trimmed();
    const bool on = !c.isEmpty() && !c.contains(QStringLiteral("合计"));
    for (QToolButton* b : {btnEdit, btnDel})
        b->setEnabled(on);
    popEdit->setEnabled(on);
    popDel->setEnabled(on);
}

bool TfrmBaseTreeList::DeleteRow(const QString& table, const QString& keyField)
{
    if (!grdData || !DeleteZGridRow(grdData, table, keyField, windowTitle(), true))
        return false;
    // The count is written with the label that grdDataClick looks for. The buttons are set
    // afterwards, from the row that is current once the deleted one is gone.
    WriteZGridRecordCount(grdData, QStringLiteral("合计:"));
    grdDataClick();
    return true;
}

void TfrmBaseTreeList::FormActivate()
{
    if (grdData)
        ReloadAfterEditorSaved(grdData, Reload, [this] { RefreshList(); });
}

// Installs the delegate once per grid; it keeps the address of m_marks, so later marks need no new
// one. It replaces a delegate the view had before, and the grid must not be used after this window
// is gone. The view does not own its delegate, so the grid is made the parent.
void TfrmBaseTreeList::useMarks(DataGrid* grid)
{
    if (m_markedGrids.contains(grid))
        return;
    grid->view()->setItemDelegate(new GridMarksDelegate(grid, &m_marks, grid));
    m_markedGrids << grid;
}

void TfrmBaseTreeList::SetColumnsReadOnly(const QStringList& fields, DataGrid* grid, bool readOnly, bool others)
{
    useMarks(grid);
    m_marks.SetColumnsReadOnly(grid, fields, readOnly, others);
}

void TfrmBaseTreeList::ShadeColumns(const QStringList& fields, DataGrid* grid)
{
    useMarks(grid);
    m_marks.ShadeColumns(grid, fields);
}
