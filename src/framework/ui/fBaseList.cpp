/*
 * Runs the list windows: a statement is assembled, opened when the reload gate asks for it, and
 * laid into a string grid whose last row holds the record count and the sums. Column 0 carries the
 * record key, and its text decides whether the current row may be edited or deleted. Rows arrive
 * either through fill, which opens and loads in one go, or through OpenListQuery followed by
 * FillGridByLayout. An editor reports a save through gDialog.DataSavedFlag, which the list picks
 * up when its window is activated again. The free functions at the top do the same work for
 * windows that don't descend from TfrmBaseList.
 */
#include "fBaseList.h"

#include "EventLog.h"
#include "FindInputMemory.h"
#include "FormStyle.h"
#include "FormSupport.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "MsgBox.h"
#include "SpreadsheetUi.h"
#include "UsageCheck.h"
#include "ZStringGrid.h"
#include "ReportPrinting.h"
#include "fRptPreview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

// ---- shared by the list windows

QAction* AddPopupItem(QMenu* menu, QWidget* window, const QString& text, const QKeySequence& key,
                      const std::function<void()>& slot)
{
    // Without a menu the action belongs to the window alone and is reached by its shortcut.
    QAction* a = nullptr;
    if (menu) {
        a = menu->addAction(text, window, slot);
    } else {
        a = new QAction(text, window);
        QObject::connect(a, &QAction::triggered, window, slot);
    }
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // This context looks at the widgets the action is attached to and at their children, so
        // the action must be added to the window as well; in the popup menu alone the key would
        // not work while the focus is in the grid.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window->addAction(a);
    }
    return a;
}

void AttachPopup(QMenu* menu, QWidget* area)
{
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(area, &QWidget::customContextMenuRequested, menu, [menu, area](const QPoint& p) {
        // A scroll area reports the point in viewport coordinates. Mapping it from the area itself
        // would shift the menu by the size of the headers.
        auto* view = qobject_cast<QAbstractScrollArea*>(area);
        menu->popup((view ? view->viewport() : area)->mapToGlobal(p));
    });
}

void ReloadAfterEditorSaved(ZGrid* grid, ListReloadGate& reload, const std::function<void()>& refresh)
{
    if (gDialog.DataSavedFlag != 1)
        return;
    // The row is noted before the refresh refills the grid. Row 0 is the title row, so it becomes
    // 1; if the list has shrunk below the noted row, the selection stays where the refresh left
    // it.
    const int row = grid->Row() > 0 ? grid->Row() : 1;
    reload.ForceReload = true;
    refresh();
    if (row < grid->RowCount())
        grid->SetCurrentCell(qMax(0, grid->Col()), row);
    // Lowered once the reload is done, so that the next activation doesn't read the list again for
    // the same save.
    gDialog.DataSavedFlag = 0;
}

void WriteZGridRecordCount(ZGrid* grid, const QString& prefix)
{
    // The last row is the total row. The count takes off that row and one title row: 12 grid rows
    // are written as 10 records. A grid with nothing below its fixed rows is left alone.
    const int last = grid->RowCount() - 1;
    if (last < grid->FixedRows())
        return;
    grid->SetCells(0, last, prefix + QString::number(grid->RowCount() - 2) + QStringLiteral("条记录"));
}

SheetExport SheetFromZGrid(const ZGrid* grid, const QString& title)
{
    SheetExport s;
    s.sheetName = QStringLiteral("KVSoft导出数据");
    s.title = title;
    for (int c = 0; c < grid->ColCount(); ++c)
        s.columns << SheetColumn{grid->FixedRows() > 0 ? grid->Cells(c, 0) : QString(), grid->IsNumericCol(c)};
    const int top = grid->FixedRows();
    s.rowCount = grid->RowCount() - top;
    // The cells are read through the grid pointer when the export asks for them, so the grid must
    // outlive the export and keep its rows meanwhile. Sheet row 0 is the first row below the
    // titles, and the total row is exported too.
    s.text = [grid, top](int row, int col) { return grid->Cells(col, top + row); };
    return s;
}

RptGridSource ZGridPrintSource(const ZGrid* grid)
{
    RptGridSource src;
    src.model = grid->Data();
    // Fixed columns are left out, so entry 0 of widths and captions belongs to the first column
    // that scrolls.
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) {
        src.columnWidths << grid->ColWidth(c);
        src.captions << (grid->FixedRows() > 0 ? grid->Cells(c, 0) : QString());
    }
    // Counted from the first data row: grid row 5 under one title row becomes 4, and a current
    // title row gives a negative number.
    src.currentRow = grid->Row() - grid->FixedRows();
    return src;
}

bool RunFindDialogInto(QDialog* dialog, const SqlCondition& baseWhere, SqlCondition& whereSql)
{
    dialog->exec();
    // Takes over the dialog, which must therefore come from new and must not be used by the caller
    // afterwards. Its answer is read from gDialog, not from the dialog; unless it was confirmed,
    // whereSql keeps its old condition.
    delete dialog;
    if (gDialog.DialogConfirmed != 1)
        return false;
    whereSql = MergeWhere(baseWhere, gDialog.FindConditionSql);
    return true;
}

bool DeleteZGridRow(ZGrid* grid, const QString& table, const QString& keyField, const QString& caption,
                    bool askForBuiltIn)
{
    // The key is the text of column 0 in the current row. An empty row and the total row, known by
    // the word 合计, are refused without a message.
    const QString key = grid->Cells(0, grid->Row()).trimmed();
    if (key.isEmpty() || key.contains(QStringLiteral("合计")))
        return false;
    // The built-in record "000" takes a question of its own before the usual one, but only for
    // callers that ask for it.
    if (askForBuiltIn && key == QLatin1String("000") &&
        ShowMsgBox(QStringLiteral("此记录是系统缺省记录,确认删除吗!"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return false;
    if (ShowMsgBox(QStringLiteral("确定要删除“%1”?").arg(key), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    try {
        // Rows still in use elsewhere are refused before anything is changed, and the user sees
        // the reason.
        const QString refusal = RowUsageRefusal(table, keyField, key);
        if (!refusal.isEmpty()) {
            ShowMsgBox(refusal, MB_OK | MB_ICONWARNING);
            return false;
        }
        // The name is fetched for the log while the record still exists; after the delete the
        // lookup would find nothing. A table without a Name column logs the key in its place.
        const QString name = IsKnownColumn(table, QStringLiteral("Name"))
                                 ? LookupFieldValue(table, keyField, key, QStringLiteral("Name"))
                                 : key;
        if (!DeleteByKey(table, keyField, key))
            return false;
        // The row leaves the grid only once the database has deleted the record, which keeps the
        // grid in step without a reload.
        grid->RemoveRows(grid->Row(), 1);
        WriteSysEventLog(caption, QStringLiteral("删除"), key, name);
    } catch (const SqlError&) {
        return false;  // already shown and logged
    }
    return true;
}

// ---- TfrmBaseList

TfrmBaseList::TfrmBaseList(QWidget* parent) : TfrmBaseGrid(parent)
{
    setObjectName(QStringLiteral("frmBaseList"));
    setWindowTitle(QStringLiteral("单据列表基类"));
    resize(798, 568);
    setButtonCaption(btnNew, QStringLiteral("新增"));
    btnNew->setToolTip(QStringLiteral("新增 Ctrl+N"));
    // The inherited save button serves as the edit button in lists, so btnSave, btnSaveClick and
    // mniEdit all concern editing the current row.
    setButtonCaption(btnSave, QStringLiteral("修改"));
    btnSave->setToolTip(QStringLiteral("修改当前行内容 Ctrl+E"));
    setButtonCaption(btnRefresh, QStringLiteral("刷新"));
    btnRefresh->setToolTip(QStringLiteral("刷新 F5"));
    setButtonCaption(btnLocate, QStringLiteral("查找"));
    btnLocate->setToolTip(QStringLiteral("查找指定内容 Ctrl+F"));
    btnPageSetup->setToolTip(QStringLiteral("页面设置 Ctrl+O"));
    setButtonCaption(btnPrint, QStringLiteral("打印"));
    btnPrint->setToolTip(QStringLiteral("打印 Ctrl+P"));
    setButtonCaption(btnExit, QStringLiteral("返回"));
    btnExit->setToolTip(QStringLiteral("关闭本窗口，回到导航窗口 Ctrl+Q"));
    btnDel = addToolButton(QStringLiteral("btnDel"), QStringLiteral("删除"), QStringLiteral("删除当前行内容 Ctrl+D"));
    btnExport = addToolButton(QStringLiteral("btnExport"), QStringLiteral("导出"), QStringLiteral("导出 F8"));
    for (QToolButton* b : {btnFirst, btnPreview, btnNext, btnLast})
        b->hide();

    Panel1 = new QWidget(PanelRight);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(70);
    auto* top = new QHBoxLayout(Panel1);
    lblTitle = new QLabel(Panel1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblPrintOption = new QLabel(QStringLiteral("打印选项"), Panel1);
    lblPrintOption->setObjectName(QStringLiteral("lblPrintOption"));
    cbxPrintOption = new QComboBox(Panel1);
    cbxPrintOption->setObjectName(QStringLiteral("cbxPrintOption"));
    cbxPrintOption->addItems({QStringLiteral("打印所有行"), QStringLiteral("打印选中行"), QStringLiteral("打印未选行")});
    // Hidden until a descendant shows them. PrintList reads the index even so, and a combo box
    // nobody has touched stays at 0, the entry for all rows.
    lblPrintOption->hide();
    cbxPrintOption->hide();
    top->addWidget(lblTitle, 1);
    top->addWidget(lblPrintOption);
    top->addWidget(cbxPrintOption);
    static_cast<QVBoxLayout*>(PanelRight->layout())->insertWidget(0, Panel1);
    // Column 0 is an ordinary column here, so the key can be selected, and ZGridPrintSource
    // includes it.
    grdData->SetFixedCols(0);
    grdData->SetRowCount(2);
    grdData->ZARNAllowSort = true;
    grdData->setSelectionBehavior(QAbstractItemView::SelectRows);

    PopupMenu1 = new QMenu(this);
    auto add = [this](const QString& text, const QKeySequence& key, const std::function<void()>& slot) {
        return AddPopupItem(PopupMenu1, this, text, key, slot);
    };
    mniNew = add(QStringLiteral("新增"), QKeySequence(QStringLiteral("Ctrl+N")), [this] { btnNewClick(); });
    mniEdit = add(QStringLiteral("修改"), QKeySequence(QStringLiteral("Ctrl+E")), [this] { btnSaveClick(); });
    mniDel = add(QStringLiteral("删除"), QKeySequence(QStringLiteral("Ctrl+D")), [this] { btnDelClick(); });
    PopupMenu1->addSeparator();
    add(QStringLiteral("刷新"), QKeySequence(Qt::Key_F5), [this] { btnRefreshClick(); });
    add(QStringLiteral("查找"), QKeySequence(QStringLiteral("Ctrl+F")), [this] { btnLocateClick(); });
    add(QStringLiteral("页面设置"), QKeySequence(QStringLiteral("Ctrl+O")), [this] { btnPageSetupClick(); });
    add(QStringLiteral("打印"), QKeySequence(QStringLiteral("Ctrl+P")), [this] { btnPrintClick(); });
    add(QStringLiteral("导出到Excel "), QKeySequence(Qt::Key_F8), [this] { ExportToExcel(grdData); });
    PopupMenu1->addSeparator();
    add(QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { close(); });
    AttachPopup(PopupMenu1, grdData);

    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { btnDelClick(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnLocate, &QToolButton::clicked, this, [this] { btnLocateClick(); });
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExport, &QToolButton::clicked, this, [this] { btnExportClick(); });
    connect(grdData, &ZGrid::SelectCell, this, [this] { grdDataClick(); });
    connect(grdData, &QAbstractItemView::doubleClicked, this, [this] { grdDataDblClick(); });
}

void TfrmBaseList::FormCreate()
{
    TfrmBaseGrid::FormCreate();
    // A flag left up by an editor of another window would make this list reload at its first
    // activation.
    gDialog.DataSavedFlag = 0;
    grdData->SetupGrid();
}

void TfrmBaseList::FormShow()
{
    TfrmBaseGrid::FormShow();
    // Showing the window again has to read fresh rows even when the statement is the same as last
    // time. The stored widths are already in place by then.
    Reload.ForceReload = true;
    RefreshList();
}

void TfrmBaseList::FormClose()
{
    TfrmBaseGrid::FormClose();
    FindInputMemory::ForgetListCondition(windowTitle());
}

bool TfrmBaseList::event(QEvent* e)
{
    // Closing an editor gives the activation back to the list; this is where its save is noticed.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TfrmBaseGrid::event(e);
}

void TfrmBaseList::keyPressEvent(QKeyEvent* e)
{
    // Goes through the button, so Escape does nothing while btnExit is disabled. With a modifier
    // held, the key takes the normal path.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        btnExit->click();
        return;
    }
    TfrmBaseGrid::keyPressEvent(e);
}

void TfrmBaseList::FormActivate()
{
    ReloadAfterEditorSaved(grdData, Reload, [this] { RefreshList(); });
}

void TfrmBaseList::writeEvent(const QToolButton* button, const QString& key, const QString& text)
{
    // A log entry that can't be written must not stop the action the user asked for, so the error
    // ends here.
    try {
        WriteSysEventLog(windowTitle(), BuiltInCaption(button), key, text);
    } catch (const SqlError&) {
        // shown and logged by the event log
    }
}

void TfrmBaseList::btnNewClick()
{
    // Only logs the click; opening the editor is up to the descendant, and the same holds for
    // btnSaveClick.
    writeEvent(btnNew);
}

void TfrmBaseList::btnSaveClick()
{
    writeEvent(btnSave);
}

void TfrmBaseList::btnRefreshClick()
{
    Reload.ForceReload = true;
    RefreshList();
}

void TfrmBaseList::btnPageSetupClick()
{
    // Page setup has no right of its own and falls under the one for printing.
    if (!CheckButtonRight(QStringLiteral("打印")))
        return;
    writeEvent(btnPageSetup);
    RunPageSetup(*this, windowTitle());
}

void TfrmBaseList::btnPrintClick()
{
    if (!CheckButtonRight(btnPrint))
        return;
    writeEvent(btnPrint);
    // False means the preview; nothing goes to a printer from here.
    PrintList(false);
}

void TfrmBaseList::btnExportClick()
{
    if (!CheckButtonRight(btnExport))
        return;
    writeEvent(btnExport);
    ExportToExcel(grdData);
}

void TfrmBaseList::grdDataClick()
{
    // Decides by the key text: an empty key or the total row allows neither action, "000" may be
    // edited but not deleted, and other keys allow both. The fill and delete methods call this as
    // well, because the row under the selection changes there without a click.
    const QString c = grdData->Cells(0, grdData->Row()).trimmed();
    const bool editable = !c.isEmpty() && !c.contains(QStringLiteral("合计"));
    const bool deletable = editable && c != QLatin1String("000");
    btnSave->setEnabled(editable);
    mniEdit->setEnabled(editable);
    btnDel->setEnabled(deletable);
    mniDel->setEnabled(deletable);
}

void TfrmBaseList::grdDataDblClick()
{
    // Goes through the button, so a double click on the total row, or in a list that hides
    // editing, has no effect.
    if (btnSave->isVisible() && btnSave->isEnabled())
        btnSave->click();
}

void TfrmBaseList::SetListStatement(const ListSqlParts& parts)
{
    // Only takes over the parts. Nothing is opened until OpenListQuery or fill assembles them.
    Sql.SelectSql = parts.SelectSql;
    Sql.SelectParams = parts.SelectParams;
    Sql.FixedWhere = parts.FixedWhere;
    Sql.TailSql = parts.TailSql;
}

bool TfrmBaseList::OpenListQuery()
{
    FullSql = Sql.Assemble();
    // True here means that ListQuery can be used as it is, while fill answers false in the same
    // case because it has loaded nothing.
    if (!Reload.NeedsOpen(FullSql))
        return true;
    ListQuery = NewQuery();
    if (!OpenQuerySQL(ListQuery, FullSql.sql, FullSql.params))
        return false;
    // Reported only after the open succeeded, so the gate doesn't take a failed statement for the
    // one on screen.
    Reload.Opened(FullSql);
    return true;
}

bool TfrmBaseList::fill(const QList<int>& fieldIndexes, const QList<int>& sumCols, const QString& dateFormat)
{
    FullSql = Sql.Assemble();
    if (!Reload.NeedsOpen(FullSql))
        return false;
    QSqlQuery q = NewQuery();
    // The rows are read once from front to back. ListQuery is different: FillGridByLayout goes
    // back to its start.
    q.setForwardOnly(true);
    if (!OpenQuerySQL(q, FullSql.sql, FullSql.params))
        return false;
    Reload.Opened(FullSql);
    grdData->LoadFromDataSet(q, fieldIndexes, dateFormat, BoolTexts{QStringLiteral("√"), QString()});
    // The count goes into the total row first, then the sums into their own columns. A sum column
    // outside the grid is skipped: with 16 columns, {3, 20} fills only column 3.
    WriteZGridRecordCount(grdData, QStringLiteral("合计: "));
    grdDataClick();
    const int last = grdData->RowCount() - 1;
    for (int c : sumCols)
        if (c >= 0 && c < grdData->ColCount())
            grdData->SetCells(c, last, grdData->SumColumn(c).toPlainString());
    Reload.ForceReload = false;
    return true;
}

bool TfrmBaseList::FillGrid(const QList<int>& fieldIndexes, const QList<int>& sumCols)
{
    return fill(fieldIndexes, sumCols, gSettings.DateFormatStr);
}

bool TfrmBaseList::FillGridDateTime(const QList<int>& fieldIndexes, const QList<int>& sumCols)
{
    return fill(fieldIndexes, sumCols, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
}

bool TfrmBaseList::FillGridByLayout(const QString& frmId)
{
    const QList<LayoutField> layout = FormStyle::VisibleFields(frmId);
    if (layout.isEmpty())
        return false;
    QStringList titles, fields;
    QList<int> numeric, sums;
    for (int i = 0; i < layout.size(); ++i) {
        titles << layout[i].FieldDes;
        fields << layout[i].FieldNM;
        // Column 0 is kept out of numbers and sums because its last cell takes the record count.
        if (i > 0 && layout[i].taRight)
            numeric << i;
        if (i > 0 && layout[i].RequereCount)
            sums << i;
    }
    // Titles and widths are set before the query is looked at, so a list whose query isn't open
    // still shows its columns. The titles come before the widths, which are set by column index.
    grdData->SetTitles(titles);
    grdData->SetNumericCols(numeric);
    applyLayoutWidths(layout, titles);
    if (!ListQuery.isActive())
        return false;
    // An earlier fill may have left the query at its end. Going back before the first row lets the
    // same result be laid out again, for example after a change of the layout, without asking the
    // database.
    ListQuery.seek(QSql::BeforeFirstRow);
    if (!grdData->LoadFromQuery(ListQuery, fields, gSettings.DateFormatStr, BoolTexts{QStringLiteral("√"), QString()}))
        return false;
    WriteZGridRecordCount(grdData, QStringLiteral("合计:"));
    grdDataClick();
    const int last = grdData->RowCount() - 1;
    for (int c : sums)
        grdData->SetCells(c, last, grdData->SumColumn(c).toPlainString());
    return true;
}

void TfrmBaseList::applyLayoutWidths(const QList<LayoutField>& layout, const QStringList& titles)
{
    // Not at every refresh: a width dragged since stays until the columns change.
    if (titles == m_widthTitles)
        return;
    m_widthTitles = titles;
    // The layout's widths come first and the stored ones over them: with a layout Size of 80, a
    // stored 120 gives 120, and a stored 25 leaves 80. A Size of 0 leaves the column as it is.
    for (int i = 0; i < layout.size(); ++i)
        if (layout[i].Size > 0)
            grdData->SetColWidth(i, layout[i].Size);
    // Widths the user gave win; one still at the grid's old default of 25 px
    // was never given.
    grdData->LoadColWidths(WidthKey(), 25);
}

bool TfrmBaseList::DeleteCurrentRow(const QString& table, const QString& keyField)
{
    // The extra question for "000" is switched off here; grdDataClick already keeps the delete
    // button and menu item disabled on that row.
    if (!DeleteZGridRow(grdData, table, keyField, windowTitle(), false))
        return false;
    // The grid has one row less now, so the count is written anew and the buttons are set for the
    // row that has become current.
    WriteZGridRecordCount(grdData, QStringLiteral("合计:"));
    grdDataClick();
    return true;
}

SheetResult TfrmBaseList::ExportToExcel(ZGrid* grid)
{
    return ExportSheetWithProgress(this, SheetFromZGrid(grid, windowTitle()));
}

RptGridSource TfrmBaseList::BuildPrintTable(ZGrid* grid) const
{
    return ZGridPrintSource(grid);
}

void TfrmBaseList::PrintList(bool print)
{
    TfrmListRpt rpt;
    rpt.ReportName = windowTitle();
    QList<int> numeric;
    for (int c = 0; c < grdData->ColCount(); ++c)
        if (grdData->IsNumericCol(c))
            numeric << c;
    rpt.SetNumericCols(numeric);
    // False means there is nothing to show, and the call ends without a window.
    if (!rpt.PrepareFromGrid(BuildPrintTable(grdData), cbxPrintOption->currentIndex()))
        return;
    // The price fields to be withheld are set before both ways out, so preview and print leave out
    // the same ones. The report belongs to the local rpt and ends with this call.
    rpt.report().setWithheldFields(WithheldPriceFields());
    if (print) {
        QPrinter printer;
        RptPrintReport(rpt.report(), printer);
    } else {
        RptShowPreview(rpt.report(), this);
    }
}
