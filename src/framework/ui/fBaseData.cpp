/*
 * Shows a code table as a list from which a row can be picked, added, changed, deleted or printed,
 * with variants for a plain list and for partners filtered by warehouse. SetTable names the table,
 * then FillList loads the rows through loadRows; filtering later repeats FillList with the titles
 * and fields it remembered. On closing, the chosen column's text goes to gDialog.PickedValue,
 * which stays empty unless the pick was confirmed. Adding and changing run in a modal editor that
 * saves the record and can write the new values back into the list. RunCodeTablePick wraps the
 * whole sequence for an input box.
 */
#include "fBaseData.h"

#include "FormSupport.h"
#include "Globals.h"
#include "ListViewWidths.h"
#include "ListReports.h"
#include "MsgBox.h"
#include "OptionsStore.h"
#include "PickerHooks.h"
#include "Report.h"
#include "ReportDataset.h"
#include "Rights.h"
#include "SqlServices.h"
#include "ZEdit.h"
#include "ZListView.h"
#include "fPageSetup.h"
#include "fRptDesigner.h"
#include "fRptPreview.h"
#include "fTreeFind.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A hidden item stays out of the menu but keeps its shortcut: a hidden
// action's shortcut never fires.
QAction* menuAction(QWidget* owner, QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                    bool inMenu = true)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    // The shortcut works wherever the focus is inside the owner's window, not just on the owner
    // itself.
    a->setShortcutContext(Qt::WindowShortcut);
    if (inMenu)
        menu->addAction(a);
    owner->addAction(a);
    return a;
}

} // namespace

// ---------------------------------------------------------------- TfrmBaseData

TfrmBaseData::TfrmBaseData(QWidget* parent) : TFormBasePick(parent)
{
    setObjectName(QStringLiteral("frmBaseData"));
    FirstSize = QSize(600, 440);
    auto* grid = new QGridLayout(PanelRight);
    btnCode = AddPushButton(PanelRight, "btnCode", QStringLiteral("筛选"));
    // The enabled state of btnCode doubles as the mark that a typed filter has not been applied
    // yet: typing sets it, btnCodeClick clears it, and Enter and leaving the box test it.
    btnCode->setEnabled(false);
    Label2 = new QLabel(QStringLiteral("([F5]显示全部)"), PanelRight);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* filter = new QHBoxLayout;
    filter->addWidget(Label1);
    filter->addWidget(edtID, 1);
    filter->addWidget(btnCode);
    filter->addWidget(Label2);
    grid->addLayout(filter, 0, 0);
    lvwData = new TZListView(PanelRight);
    lvwData->setObjectName(QStringLiteral("lvwData"));
    // The rows keep the order loadRows delivers until sortItems is called on purpose.
    lvwData->setSortingEnabled(false);
    lvwData->installEventFilter(this);
    lvwData->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(lvwData, 1, 0);
    auto* column = new QVBoxLayout;
    btnOK = AddPushButton(PanelRight, "btnOK", QStringLiteral("确认"));
    btnCancel = AddPushButton(PanelRight, "btnCancel", QStringLiteral("取消"));
    btnNew = AddPushButton(PanelRight, "btnNew", QStringLiteral("新增"));
    btnNew->setToolTip(QStringLiteral("填写新货品 Ctrl+N"));
    btnEdit = AddPushButton(PanelRight, "btnEdit", QStringLiteral("修改"));
    btnDel = AddPushButton(PanelRight, "btnDel", QStringLiteral("删除"));
    SpeedButton1 = AddPushButton(PanelRight, "SpeedButton1", QStringLiteral("模板设置"));
    SpeedButton2 = AddPushButton(PanelRight, "SpeedButton2", QStringLiteral("模板打印"));
    btnPrintList = AddPushButton(PanelRight, "btnPrint", QStringLiteral("打印"), false);
    btnPageSetupList = AddPushButton(PanelRight, "btnPageSetup", QStringLiteral("设置"), false);
    for (QPushButton* b : {btnOK, btnCancel, btnNew, btnEdit, btnDel, SpeedButton1, SpeedButton2, btnPrintList,
                           btnPageSetupList})
        column->addWidget(b);
    column->addStretch(1);
    grid->addLayout(column, 0, 1, 2, 1);

    PopupMenu1 = new QMenu(this);
    popOK = menuAction(this, PopupMenu1, "popOK", QStringLiteral("确认退出"), QKeySequence(Qt::CTRL | Qt::Key_W));
    popCancel = menuAction(this, PopupMenu1, "popCancel", QStringLiteral("取消退出"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    popNew = menuAction(this, PopupMenu1, "popNew", QStringLiteral("新增"), QKeySequence(Qt::CTRL | Qt::Key_N), false);
    popEdit = menuAction(this, PopupMenu1, "popEdit", QStringLiteral("修改"), QKeySequence(Qt::CTRL | Qt::Key_E), false);
    popDel = menuAction(this, PopupMenu1, "popDel", QStringLiteral("删除"), QKeySequence(), false);
    popPrintsetup = menuAction(this, PopupMenu1, "popPrintsetup", QStringLiteral("打印设置"),
                               QKeySequence(Qt::CTRL | Qt::Key_O), false);
    popPrint = menuAction(this, PopupMenu1, "popPrint", QStringLiteral("打印"), QKeySequence(Qt::CTRL | Qt::Key_P), false);
    popLocate = menuAction(this, PopupMenu1, "btnLocate", QStringLiteral("筛选"), QKeySequence(Qt::CTRL | Qt::Key_F), false);

    // Buttons and menu actions share their slots, so the selection and rights tests inside the
    // slots cover the shortcuts as well.
    connect(btnCode, &QPushButton::clicked, this, &TfrmBaseData::btnCodeClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmBaseData::btnOKClick);
    connect(popOK, &QAction::triggered, this, &TfrmBaseData::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBaseData::btnCancelClick);
    connect(popCancel, &QAction::triggered, this, &TfrmBaseData::btnCancelClick);
    connect(btnNew, &QPushButton::clicked, this, &TfrmBaseData::btnNewClick);
    connect(popNew, &QAction::triggered, this, &TfrmBaseData::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmBaseData::btnEditClick);
    connect(popEdit, &QAction::triggered, this, &TfrmBaseData::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmBaseData::btnDelClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmBaseData::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmBaseData::SpeedButton2Click);
    connect(btnPrintList, &QPushButton::clicked, this, &TfrmBaseData::btnPrintClick);
    connect(popPrint, &QAction::triggered, this, &TfrmBaseData::btnPrintClick);
    connect(btnPageSetupList, &QPushButton::clicked, this, &TfrmBaseData::btnPageSetupClick);
    connect(popPrintsetup, &QAction::triggered, this, &TfrmBaseData::btnPageSetupClick);
    connect(popLocate, &QAction::triggered, edtID, [this] { edtID->setFocus(); });
    connect(edtID, &QLineEdit::textChanged, this, [this] { btnCode->setEnabled(true); });
    connect(edtID, &QLineEdit::returnPressed, this, [this] {
        if (btnCode->isEnabled())
            btnCode->click();
    });
    connect(lvwData, &QTreeWidget::itemSelectionChanged, this, &TfrmBaseData::updateButtons);
    // A double click goes through the button, so it does nothing when picking is off or no row is
    // selected.
    connect(lvwData, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (f_bCanPick && btnOK->isEnabled())
            btnOK->click();
    });
    connect(lvwData->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        // f_iSortColumn is one less than the section: -1 for the first column, 0 for the second.
        // The sort is ascending on every call and compares text, so "10" comes before "9".
        f_iSortColumn = section - 1;
        lvwData->sortItems(section, Qt::AscendingOrder);
    });
    connect(lvwData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(lvwData->viewport()->mapToGlobal(p)); });
    // Nothing is selected yet, so this starts with confirm, change and delete disabled.
    updateButtons();
}

// Has to run before FillList, which reads the table and order field, and before the first rights
// test, which needs the FunctionId derived from the table. returnColumn counts the columns of the
// list, not the fields of the table.
void TfrmBaseData::SetTable(const QString& caption, const QString& keyField, const QString& orderField,
                            int returnColumn, const QString& tableName)
{
    setWindowTitle(caption);
    f_sKeyField = keyField;
    f_sOrderField = orderField;
    f_iReturnColumn = returnColumn;
    f_sTableName = tableName;
    FunctionId = CodeTableFunctionId(tableName);
}

// Both forms hand back the name: with codes the list shows fields 0 and 1 and returns column 1;
// without them it shows field 1 alone, which is then column 0.
void TfrmBaseData::ShowStaff(bool withCodes)
{
    SetTable(QStringLiteral("员工清单"), QStringLiteral("PersonnelID"), QStringLiteral("PersonnelID"), withCodes ? 1 : 0,
             QStringLiteral("Personnel"));
    if (withCodes)
        FillList({QStringLiteral("编号"), QStringLiteral("姓名")}, {0, 1});
    else
        FillList({QStringLiteral("姓名")}, {1});
}

PickRows TfrmBaseData::loadRows()
{
    // The filter box is read on every load, so a refill picks up whatever is typed there at that
    // moment.
    return LoadCodeTableRows(f_sTableName, f_sOrderField, f_aShowFields, edtID->text());
}

void TfrmBaseData::FillList(const QStringList& titles, const QList<int>& fieldIndexes)
{
    f_aTitles = titles;
    // Keeps one field per title: two titles with indexes {0, 1, 2} leave {0, 1}. mid() makes a new
    // list first, so this also works when btnCodeClick passes the members themselves.
    f_aShowFields = fieldIndexes.mid(0, titles.size());
    // SqlError is caught below so that the code still reaches restoreOverrideCursor; otherwise the
    // wait cursor would stay after a failed load.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvwData->clear();
    lvwData->setColumnCount(int(titles.size()));
    lvwData->setHeaderLabels(titles);
    PickRows rows;
    try {
        rows = loadRows();
    } catch (const SqlError&) {
        // told by the service; the list stays empty
    }
    // Giving the list as parent appends the item and makes the list its owner.
    for (const QStringList& r : rows)
        new QTreeWidgetItem(lvwData, r);
    QApplication::restoreOverrideCursor();
    // The reload has dropped the old selection, so the buttons are set here instead of waiting for
    // a selection signal.
    updateButtons();
}

// Asks for the selection and not for the current item, because FormShow and btnCodeClick make the
// first row current without selecting it.
QTreeWidgetItem* TfrmBaseData::selectedItem() const
{
    const auto items = lvwData->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// Takes column 0 as the code, so a list that is to be edited has to show its key field first.
// Without a selection the result is empty.
QString TfrmBaseData::selectedCode() const
{
    QTreeWidgetItem* item = selectedItem();
    return item ? item->text(0).trimmed() : QString();
}

// Keeps buttons and actions in step; a disabled action's shortcut does not fire either.
void TfrmBaseData::updateButtons()
{
    const bool selected = selectedItem() != nullptr;
    for (QPushButton* b : {btnOK, btnEdit, btnDel})
        b->setEnabled(selected);
    for (QAction* a : {popOK, popEdit, popDel})
        a->setEnabled(selected);
}

void TfrmBaseData::loadColumnWidths()
{
    LoadListViewWidths(lvwData, GeometryKey(), {100, 200, 150});
}

void TfrmBaseData::saveColumnWidths()
{
    SaveListViewWidths(lvwData, GeometryKey());
}

void TfrmBaseData::FormShow()
{
    TFormBasePick::FormShow();
    loadColumnWidths();
    updateButtons();
    lvwData->setFocus();
    // NoUpdate gives the keyboard a starting row but selects nothing, so confirm, change and
    // delete stay disabled until the user chooses a row.
    if (lvwData->topLevelItemCount() > 0)
        lvwData->setCurrentItem(lvwData->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

void TfrmBaseData::btnCodeClick()
{
    // Reuses what the last FillList stored, so the list must have been filled once before a filter
    // can run.
    FillList(f_aTitles, f_aShowFields);
    loadColumnWidths();
    // Must come before the focus moves to the list: eventFilter sees edtID lose the focus and
    // would filter a second time if btnCode were still enabled.
    btnCode->setEnabled(false);
    if (lvwData->topLevelItemCount() > 0) {
        lvwData->setCurrentItem(lvwData->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        lvwData->setFocus();
    }
}

bool TfrmBaseData::FormCloseQuery()
{
    // Cleared first, so a cancelled window, or a confirmed one without a selected row, hands back
    // an empty value.
    gDialog.PickedValue.clear();
    if (f_bConfirmed)
        if (QTreeWidgetItem* item = selectedItem())
            gDialog.PickedValue = item->text(std::max(0, f_iReturnColumn)).trimmed();
    // The base result is not used: this window never refuses to close, and the column widths are
    // saved on cancel as well.
    TFormBasePick::FormCloseQuery();
    saveColumnWidths();
    return true;
}

// Tells whether the user may do the change named by caption. A super user passes without a query;
// for others the rights are read at the first question and kept for the life of the window.
bool TfrmBaseData::changeAllowed(const QString& caption)
{
    if (gLogin.IsSuperUser)
        return true;
    if (!m_rightsLoaded) {
        try {
            m_rights = GetUserRights(gLogin.CurrentUserId, FunctionId);
        } catch (const SqlError&) {
            // A failed read puts "-1" in place of the rights, and since m_rightsLoaded is set
            // afterwards, the query is not tried again.
            m_rights = QStringLiteral("-1");
        }
        m_rightsLoaded = true;
    }
    return ::CheckButtonRight(m_rights, caption);
}

void TfrmBaseData::openEditor(bool isNew)
{
    TfrmBaseDataEdit editor(this);
    // A new record gets an empty code, as the editor proposes one. The list is passed only when it
    // follows the editor; with null the editor saves without touching the rows. exec blocks, so
    // the pointer stays valid while the editor lives.
    editor.PrepareEdit(f_sTableName, f_sKeyField, f_aTitles, f_aShowFields, isNew, isNew ? QString() : selectedCode(),
                       listFollowsEditor() ? this : nullptr);
    editor.exec();
}

void TfrmBaseData::btnNewClick()
{
    if (changeAllowed(QStringLiteral("新增")))
        openEditor(true);
}

void TfrmBaseData::btnEditClick()
{
    // The selection is tested first, so without a row the rights are not even read.
    if (selectedItem() && changeAllowed(QStringLiteral("修改")))
        openEditor(false);
}

void TfrmBaseData::btnDelClick()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item || !changeAllowed(QStringLiteral("删除")))
        return;
    bool deleted = false;
    try {
        // text(1) is empty in a list with a single column. If the call returns false or throws,
        // the row stays in the list.
        deleted = DeleteCodeTableRow(f_sTableName, f_sKeyField, item->text(0), item->text(1), windowTitle(),
                                     writesEventLog());
    } catch (const SqlError&) {
        return;
    }
    if (!deleted)
        return;
    // Taken before the delete, which removes the item from the list and moves the later rows up.
    const int index = lvwData->indexOfTopLevelItem(item);
    delete item;
    const int count = lvwData->topLevelItemCount();
    if (count > 0)
        lvwData->setCurrentItem(lvwData->topLevelItem(std::min(index, count - 1)));
    lvwData->setFocus();
}

// Called by the editor after a save, with its values in the order of the list columns. Values
// beyond the column count are dropped and missing ones become empty text. A change goes to the
// selected row, which must still be the edited one; a new row is appended at the end, whatever the
// sort order, and selected.
void TfrmBaseData::UpdateListRow(const QStringList& values, bool isNew)
{
    QTreeWidgetItem* item = isNew ? new QTreeWidgetItem(lvwData) : selectedItem();
    if (!item)
        return;
    for (int i = 0; i < lvwData->columnCount(); ++i)
        item->setText(i, values.value(i));
    if (isNew)
        lvwData->setCurrentItem(item);
}

void TfrmBaseData::SpeedButton1Click()
{
    RptReport report;
    // The template slot is named by the window title, so SpeedButton2Click finds the same template
    // only under the same caption. The result is not tested: the designer opens either way.
    LoadSlotTemplate(report, windowTitle());
    TfrmRptDesigner designer(report.templ(), report.fileName(), this);
    designer.exec();
    // A design that has no file name leaves the stored path as it was.
    if (!designer.doc().fileName().isEmpty())
        WriteTemplatePath(windowTitle(), designer.doc().fileName());
}

void TfrmBaseData::SpeedButton2Click()
{
    auto data = std::make_shared<RptQueryDataset>();
    try {
        const SqlCondition stmt = CodeTableTemplateSql(f_sTableName, f_sKeyField, selectedCode());
        if (!data->open(stmt.sql, stmt.params))
            return;
    } catch (const SqlError&) {
        return;
    }
    RptReport report;
    if (!LoadSlotTemplate(report, windowTitle())) {
        // No stored template: the list's columns and titles over the rows.
        const QStringList names = data->fieldNames();
        QStringList fields;
        // Translates list columns to query field names: with shown fields {0, 2} and names A, B, C
        // the result is A, C. A column without an index gets an empty name.
        for (int i = 0; i < lvwData->columnCount(); ++i)
            fields << names.value(f_aShowFields.value(i, -1));
        RptTemplate layout;
        if (BuildGridTemplate(listSource(), fields, QStringLiteral("Query1"), layout)) {
            layout.title = windowTitle();
            report.setTemplate(layout);
        }
    }
    // The name must equal the one given to BuildGridTemplate above, since the built layout refers
    // to its data by it.
    report.setDataset(QStringLiteral("Query1"), data);
    report.title = windowTitle();
    // A code table shows no price.
    report.setWithheldFields({});
    RptShowPreview(report, this);
}

RptGridSource TfrmBaseData::listSource() const
{
    RptGridSource list;
    // Points at the list's own model and copies nothing, so the source must not outlive lvwData.
    list.model = lvwData->model();
    for (int i = 0; i < lvwData->columnCount(); ++i)
        list.columnWidths << lvwData->columnWidth(i);
    return list;
}

// Prints the rows held by the list, with the filter and order they have there, whereas
// SpeedButton2Click runs a query of its own.
void TfrmBaseData::btnPrintClick()
{
    TfrmListRpt rpt;
    rpt.ReportName = windowTitle();
    if (!rpt.PrepareFromListView(listSource()))
        return;
    rpt.report().setWithheldFields({});
    RptShowPreview(rpt.report(), this);
}

void TfrmBaseData::btnPageSetupClick()
{
    TfrmPageSetup setup(this);
    // The same name btnPrintClick gives its report, so both have to keep using the window title.
    setup.ReportName = windowTitle();
    setup.exec();
}

bool TfrmBaseData::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtID && e->type() == QEvent::FocusIn)
        f_sFilterOnEnter = edtID->text().trimmed();
    // Leaving the box filters only when a change is pending and the trimmed text differs from that
    // on entry. After Enter btnCode is disabled, and adding just a space compares equal, so
    // neither loads the list again.
    if (o == edtID && e->type() == QEvent::FocusOut && btnCode->isEnabled() &&
        edtID->text().trimmed() != f_sFilterOnEnter)
        btnCode->click();
    if (o == lvwData && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            btnCancelClick();
            return true;
        }
        if (listKeyPress(k, f_bCanPick))
            return true;
        const QString t = k->text();
        // A plain ASCII letter or digit typed in the list starts a new filter with that character.
        // Combinations with Shift do not count, nor do keypad digits where Qt reports the keypad
        // modifier.
        if (t.size() == 1 && t[0].unicode() < 128 && t[0].isLetterOrNumber() && k->modifiers() == Qt::NoModifier) {
            edtID->setText(t);
            edtID->setFocus();
            // Consumed here, or the list's own keyboard search would act on the same key.
            return true;
        }
    }
    return TFormBasePick::eventFilter(o, e);
}

// -------------------------------------------------------- TfrmBaseDataNotEdit

TfrmBaseDataNotEdit::TfrmBaseDataNotEdit(QWidget* parent) : TfrmBaseData(parent)
{
    setObjectName(QStringLiteral("frmBaseDataNotEdit"));
    // The casts give the braced list a single element type, which cannot be deduced from mixed
    // pointer types.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(edtID), static_cast<QWidget*>(btnCode),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnEdit),
                       static_cast<QWidget*>(btnDel), static_cast<QWidget*>(SpeedButton1),
                       static_cast<QWidget*>(SpeedButton2)})
        w->hide();
    popOK->setText(QStringLiteral("确认"));
    popCancel->setText(QStringLiteral("取消"));
    // 0 stands until the window closes; FormCloseQuery then sets 1 for a confirmed pick and 2 for
    // everything else.
    gDialog.DialogConfirmed = 0;
}

PickRows TfrmBaseDataNotEdit::loadRows()
{
    // Orders by the key field instead of f_sOrderField and passes no filter, as the filter box is
    // hidden here.
    return LoadCodeTableRows(f_sTableName, f_sKeyField, f_aShowFields);
}

bool TfrmBaseDataNotEdit::FormCloseQuery()
{
    gDialog.DialogConfirmed = f_bConfirmed ? 1 : 2;
    return TfrmBaseData::FormCloseQuery();
}

// ------------------------------------------------------------ TfrmBaseDataMMF

TfrmBaseDataMMF::TfrmBaseDataMMF(QWidget* parent) : TfrmBaseData(parent)
{
    setObjectName(QStringLiteral("frmBaseDataMMF"));
    edtID->setToolTip(QStringLiteral("输入模糊查询条件..."));
    for (QWidget* w : {static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnEdit), static_cast<QWidget*>(btnDel),
                       static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(SpeedButton2)})
        w->hide();
    popEdit->setEnabled(false);
    popDel->setEnabled(false);
    Label3 = new QLabel(QStringLiteral("仓库选择"), PanelRight);
    Label3->setObjectName(QStringLiteral("Label3"));
    edtLocateID = new TZEdit(PanelRight);
    edtLocateID->setObjectName(QStringLiteral("edtLocateID"));
    // Set before textChanged is connected, so no name lookup runs and btnCode stays disabled; the
    // matching name is written by hand at the end.
    edtLocateID->setText(QStringLiteral("1"));
    edtLocateNM = new TZEdit(PanelRight);
    edtLocateNM->setObjectName(QStringLiteral("edtLocateNM"));
    edtLocateNM->setReadOnly(true);
    auto* line = new QHBoxLayout;
    line->addWidget(Label3);
    line->addWidget(edtLocateID);
    line->addWidget(edtLocateNM, 1);
    // Relies on the base constructor having given PanelRight a grid layout; row 2 lies below the
    // filter line and the list.
    static_cast<QGridLayout*>(PanelRight->layout())->addLayout(line, 2, 0);
    connect(edtLocateID, &QLineEdit::textChanged, this, [this](const QString& t) {
        try {
            edtLocateNM->setText(OptionsStore::LocateName(t));
        } catch (const SqlError&) {
            // A failed lookup empties the name, so the name of the previous code does not stay
            // beside the new one.
            edtLocateNM->clear();
        }
        btnCode->setEnabled(true);
    });
    edtLocateID->installEventFilter(this);
    connect(edtLocateID, &QLineEdit::returnPressed, btnCode, &QPushButton::click);
    // Also fires when the box is left, not just on Enter. It calls the slot directly, so it does
    // not depend on btnCode being enabled.
    connect(edtLocateID, &QLineEdit::editingFinished, this, [this] { btnCodeClick(); });
    edtLocateNM->setText(QStringLiteral("所有仓库/门店"));
}

bool TfrmBaseDataMMF::eventFilter(QObject* o, QEvent* e)
{
    // A double click picks the warehouse from its tree and filters by it.
    if (o == edtLocateID && e->type() == QEvent::MouseButtonDblClick) {
        // Without a registered picker the code is empty, which is handled like a cancelled choice.
        const QString code = LocatePicker() ? LocatePicker()(this) : QString();
        if (!code.trimmed().isEmpty()) {
            // Setting the text also looks up the name through textChanged before the list is
            // refilled.
            edtLocateID->setText(code.trimmed());
            btnCodeClick();
        }
        return true;
    }
    return TfrmBaseData::eventFilter(o, e);
}

PickRows TfrmBaseDataMMF::loadRows()
{
    // Reads both boxes on each load, so any refill combines the partner filter with the warehouse
    // code.
    return LoadPartnerRows(PartnerPickQuery{f_sTableName, edtID->text(), edtLocateID->text(), f_bVipOnly, f_sGoodsKind},
                           f_aShowFields);
}

void TfrmBaseDataMMF::FormShow()
{
    edtID->setText(f_sInitFilter);
    // Runs before the base FormShow, so the first row becomes current in the filtered list. With
    // an empty initial filter the rows filled by the opener stay.
    if (!f_sInitFilter.trimmed().isEmpty())
        btnCodeClick();
    TfrmBaseData::FormShow();
}

// ----------------------------------------------------------- TfrmBaseDataEdit

TfrmBaseDataEdit::TfrmBaseDataEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBaseDataEdit"));
    setWindowTitle(QStringLiteral("修改窗口"));
    auto* grid = new QGridLayout(this);
    // Label and edit are references to the member pointers, so each call fills in two members as
    // well as a grid row.
    auto row = [&](QLabel*& label, TZEdit*& edit, const char* labelName, const char* editName, const QString& caption,
                   int r, int c) {
        label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new TZEdit(this);
        edit->setObjectName(QString::fromLatin1(editName));
        grid->addWidget(label, r, c);
        grid->addWidget(edit, r, c + 1);
    };
    row(lblID, edtID, "lblID", "edtID", QStringLiteral("编  号:"), 0, 0);
    row(lblNM, edtNM, "lblNM", "edtNM", QStringLiteral("名  称:"), 1, 0);
    row(lbl1, edt1, "lbl1", "edt1", QStringLiteral("供应商类型:"), 2, 0);
    row(lbl2, edt2, "lbl2", "edt2", QStringLiteral("名  称:"), 3, 0);
    row(Label1, edtDisCountst, "Label1", "edtDisCountst", QStringLiteral("普通价:"), 4, 0);
    row(Label2, edtDisCountnd, "Label2", "edtDisCountnd", QStringLiteral("促销价:"), 5, 0);
    row(Label3, edtDisCountrd, "Label3", "edtDisCountrd", QStringLiteral("精品价:"), 6, 0);
    for (TZEdit* e : {edtDisCountst, edtDisCountnd, edtDisCountrd})
        e->setZARNEditMask(emUReal);
    Label7 = new QLabel(QStringLiteral("注：为空，系统将默认为100%.........."), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    grid->addWidget(Label7, 7, 0, 1, 2);
    btnOK = AddPushButton(this, "btnOK", QStringLiteral("确认"));
    btnOK->setEnabled(false);
    btnCancel = AddPushButton(this, "btnCancel", QStringLiteral("取消"));
    grid->addWidget(btnOK, 8, 0);
    grid->addWidget(btnCancel, 8, 1);
    connect(edtNM, &QLineEdit::textChanged, this, [this](const QString& t) { btnOK->setEnabled(!t.trimmed().isEmpty()); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmBaseDataEdit::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter saves directly and bypasses the disabled state of btnOK, which is why btnOKClick asks
    // about an empty name itself.
    for (TZEdit* e : {edtNM, edt1, edt2, edtDisCountrd})
        connect(e, &QLineEdit::returnPressed, this, &TfrmBaseDataEdit::btnOKClick);
}

// Must run before exec: it sets the table, adapts the labels and boxes to it and loads the record.
// Title 0 is not used, since the code label is fixed; the titles after it name the next three
// boxes.
void TfrmBaseDataEdit::PrepareEdit(const QString& table, const QString& keyField, const QStringList& titles,
                                   const QList<int>& fieldIndexes, bool isNew, const QString& id, TfrmBaseData* picker)
{
    m_picker = picker;
    f_sTableName = table.trimmed();
    if (f_sTableName.startsWith(QLatin1String("DBO."), Qt::CaseInsensitive))
        f_sTableName = f_sTableName.mid(4);
    f_sKeyField = keyField;
    const bool custType = f_sTableName == QLatin1String("CustType");
    const bool custKind = f_sTableName.compare(QLatin1String("CustKind"), Qt::CaseInsensitive) == 0;
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label7), static_cast<QWidget*>(edtDisCountst),
                       static_cast<QWidget*>(edtDisCountnd), static_cast<QWidget*>(edtDisCountrd)})
        w->setVisible(custType);
    lblNM->setText(titles.value(1));
    // The third and fourth boxes show only if the list has that many titles; value() gives empty
    // text for missing ones.
    lbl1->setVisible(titles.size() >= 3);
    edt1->setVisible(titles.size() >= 3);
    lbl1->setText(titles.value(2));
    lbl2->setVisible(titles.size() >= 4);
    edt2->setVisible(titles.size() >= 4);
    lbl2->setText(titles.value(3));
    // Comes after the general rules because it overrides them: this table shows four boxes
    // whatever the number of titles, and gives them its own labels.
    if (custKind) {
        lbl1->setText(QStringLiteral("最低积分"));
        lbl2->setText(QStringLiteral("最高积分"));
        Label1->setText(QStringLiteral("折扣率"));
        Label2->setText(QStringLiteral("基本积分"));
        for (QWidget* w : {static_cast<QWidget*>(lbl1), static_cast<QWidget*>(edt1), static_cast<QWidget*>(lbl2),
                           static_cast<QWidget*>(edt2), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(edtDisCountst), static_cast<QWidget*>(edtDisCountnd)})
            w->setVisible(true);
    }
    f_aShowFields = fieldIndexes;
    f_bIsNew = isNew;
    // Last, since loadRecord depends on the table, the shown fields and f_bIsNew set above.
    loadRecord(id);
}

void TfrmBaseDataEdit::loadRecord(const QString& id)
{
    try {
        if (f_bIsNew) {
            // For a new record only the proposed code is filled in; the other boxes are left
            // alone.
            edtID->setText(ProposeCodeTableCode(f_sTableName, f_sKeyField));
            return;
        }
        QStringList values, extras;
        if (!ReadCodeTableRow(f_sTableName, f_sKeyField, id, f_aShowFields, &values, &extras))
            return;
        // There is one box for each shown field in order, so values must not hold more than four
        // entries.
        TZEdit* edits[] = {edtID, edtNM, edt1, edt2};
        for (int i = 0; i < values.size(); ++i)
            edits[i]->setText(values[i]);
        const bool custKind = f_sTableName.compare(QLatin1String("CustKind"), Qt::CaseInsensitive) == 0;
        // This order has to match the extras built in btnOKClick. For CustKind the first two
        // extras go to edt1 and edt2 and overwrite what the loop above put there.
        TZEdit* extraEdits[] = {custKind ? edt1 : edtDisCountst, custKind ? edt2 : edtDisCountnd,
                                custKind ? edtDisCountst : edtDisCountrd, edtDisCountnd};
        for (int i = 0; i < extras.size() && i < 4; ++i)
            extraEdits[i]->setText(extras[i]);
        // Keeps the code as loaded and passes it on when saving, as the user may change the code
        // in the box.
        f_sOldID = edtID->text().trimmed();
        // The record "000" keeps its code: the box is locked and the focus goes to the name
        // instead.
        edtID->setEnabled(f_sOldID != QLatin1String("000"));
    } catch (const SqlError&) {
        // told by the service
    }
}

void TfrmBaseDataEdit::showEvent(QShowEvent* e)
{
    // The focus is chosen here and not in PrepareEdit, because isVisible() is true only once the
    // dialog is being shown.
    QDialog::showEvent(e);
    (edtID->isEnabled() && edtID->isVisible() ? edtID : edtNM)->setFocus();
}

void TfrmBaseDataEdit::btnOKClick()
{
    if (edtNM->text().trimmed().isEmpty() &&
        ShowMsgBox(QStringLiteral("名称为空，确认存盘吗?"), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    if (f_sTableName.compare(QLatin1String("Model1"), Qt::CaseInsensitive) == 0) {
        const QString c = ColourCodeOfName(edtNM->text());
        // Asks only if the colour name belongs to another code, so saving a record under its own
        // name goes through. Any answer but Yes stops the save.
        if (!c.isEmpty() && c != edtID->text().trimmed() &&
            ShowMsgBox(QStringLiteral("此颜色已存在,编号为:") + c + QStringLiteral(",是否保存?"),
                       MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
    }
    const bool custKind = f_sTableName.compare(QLatin1String("CustKind"), Qt::CaseInsensitive) == 0;
    CodeRowEdit e;
    e.table = f_sTableName;
    e.keyField = f_sKeyField;
    e.fieldIndexes = f_aShowFields;
    e.isNew = f_bIsNew;
    e.oldId = f_sOldID;
    // Four values are passed whatever the number of shown fields; the boxes that are hidden
    // contribute their text too.
    e.values = QStringList{edtID->text(), edtNM->text(), edt1->text(), edt2->text()};
    e.extras = custKind ? QStringList{edt1->text(), edt2->text(), edtDisCountst->text(), edtDisCountnd->text()}
                        : QStringList{edtDisCountst->text(), edtDisCountnd->text(), edtDisCountrd->text()};
    bool saved = false;
    try {
        saved = SaveCodeTableRow(e);
    } catch (const SqlError&) {
        // An SQL error is treated like a refused save: the dialog stays open with the input kept
        // and the focus back on the code, or on the name if the code is locked.
        saved = false;
    }
    if (!saved) {
        (edtID->isEnabled() && edtID->isVisible() ? edtID : edtNM)->setFocus();
        return;
    }
    // Done before the question below, so the row is in the list even if the user goes on with
    // another record.
    if (m_picker)
        m_picker->UpdateListRow(e.values, f_bIsNew);
    if (!f_bIsNew) {
        accept();
        return;
    }
    if (ShowMsgBox(QStringLiteral("数据保存成功，继续新增下一条吗?"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        // With f_bIsNew set this only proposes the next code. Clearing the name afterwards
        // disables btnOK again until a name is typed.
        loadRecord(QString());
        edtNM->clear();
        edt1->clear();
        edt2->clear();
        edtID->setFocus();
    } else {
        accept();
    }
}

// Opens the pick window that belongs to box. False means that no entry or no known table fits and
// nothing was shown. True says only that the window ran; whether a value was picked shows in
// gDialog.PickedValue, which is empty after a cancel.
bool RunCodeTablePick(QWidget* parent, const QObject* box, std::initializer_list<CodeTablePick> picks,
                      const std::function<void(QDialog*)>& exec)
{
    const CodeTablePick* pick = nullptr;
    for (const CodeTablePick& p : picks)
        if (p.box == box)
            pick = &p;
    if (!pick || !IsKnownTable(QString::fromLatin1(pick->table)))
        return false;
    gDialog.PickedValue.clear();
    TfrmBaseData w(parent);
    w.SetTable(QString::fromUtf8(pick->caption), QString::fromLatin1(pick->key), QString::fromLatin1(pick->order),
               pick->returned, QString::fromLatin1(pick->table));
    const QStringList titles = QString::fromUtf8(pick->titles).split(QLatin1Char('|'));
    QList<int> columns;
    for (int i = 0; i < titles.size(); ++i)
        columns << i;
    w.FillList(titles, columns);
    if (exec)
        exec(&w);
    else
        w.exec();
    return true;
}
