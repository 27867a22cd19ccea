/*
 * Shows a coded table as a tree beside a record page, and lets the user add, edit, delete, copy,
 * move, find and print its nodes, or pick one. Showing the window settles the rights, reads the
 * field names and builds the tree. Selecting a node loads its row into the page and into the
 * f_sCur members, which the later commands take as their subject. The status label doubles as the
 * mode: its text decides whether a save inserts or updates. Table changes go through f_tblData
 * first, and the tree items are adjusted in place only after it succeeds.
 */
#include "fBaseTree.h"

#include "EventLog.h"
#include "FormSupport.h"
#include "GeneralRoutines.h"
#include "Globals.h"
#include "ListReports.h"
#include "MsgBox.h"
#include "Registry.h"
#include "Rights.h"
#include "TreeCodeRules.h"
#include "ZEdit.h"
#include "fPageSetup.h"
#include "fRptPreview.h"
#include "fTreeFind.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These texts are state as well as captions: isNewStatus compares the label with kNew, and
// StoreRecord writes the label into the event log. Text set on lblStatus from elsewhere would
// change how a record is saved.
const QString kNew = QStringLiteral("新增子级!");
const QString kEdit = QStringLiteral("修改数据!");

// Keeps the trimmed caption in a property, so a rights check still finds the name the button was
// given here if its visible text changes later.
void setCaption(QToolButton* b, const QString& caption, bool visible)
{
    b->setText(caption);
    b->setProperty("kvBuiltInCaption", caption.trimmed());
    b->setVisible(visible);
}

QString builtIn(const QAbstractButton* b)
{
    const QVariant v = b->property("kvBuiltInCaption");
    return v.isValid() ? v.toString() : b->text().trimmed();
}

// Visits a node before its children, top to bottom, with depth 0 for top-level nodes. The item is
// used again after fn returns, so fn must not delete it.
void walk(QTreeWidgetItem* item, int depth, const std::function<void(QTreeWidgetItem*, int)>& fn)
{
    fn(item, depth);
    for (int i = 0; i < item->childCount(); ++i)
        walk(item->child(i), depth + 1, fn);
}

void walkTree(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*, int)>& fn)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0, fn);
}

} // namespace

TfrmBaseTree::TfrmBaseTree(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmBaseTree"));
    FirstSize = QSize(680, 500);
    SetButtonsOnLeft(78);
    setCaption(btnRefresh, QStringLiteral("刷新"), true);
    setCaption(btnPrint, QStringLiteral("打印"), true);
    setCaption(btnNew, QStringLiteral("新增"), true);
    setCaption(btnLocate, QStringLiteral("查找"), true);
    setCaption(btnPageSetup, QStringLiteral("设置"), true);
    // The inherited btnLast serves as the expand button here; its click is wired to popExpandClick
    // below.
    setCaption(btnLast, QStringLiteral("展开"), false);
    setCaption(btnExit, QStringLiteral("返回"), true);
    btnSave->hide();
    btnEdit = addToolButton(QStringLiteral("btnEdit"), QStringLiteral("修改"), true);
    btnDel = addToolButton(QStringLiteral("btnDel"), QStringLiteral("删除"), true);
    btnCopy = addToolButton(QStringLiteral("btnCopy"), QStringLiteral(" 复制"), false);
    btnCut = addToolButton(QStringLiteral("btnCut"), QStringLiteral(" 剪切"), false);
    btnPaste = addToolButton(QStringLiteral("btnPaste"), QStringLiteral(" 粘贴"), false);
    btnShrink = addToolButton(QStringLiteral("btnShrink"), QStringLiteral("收缩"), false);

    auto* work = new QHBoxLayout(PanelRight);
    work->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, PanelRight);
    split->setObjectName(QStringLiteral("TreeSplitter"));
    work->addWidget(split);
    tvwData = new QTreeWidget(split);
    tvwData->setObjectName(QStringLiteral("tvwData"));
    tvwData->setHeaderHidden(true);
    tvwData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwData->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvwData->setContextMenuPolicy(Qt::CustomContextMenu);
    tvwData->installEventFilter(this);
    pgeData = new QTabWidget(split);
    pgeData->setObjectName(QStringLiteral("pgeData"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    pgeData->addTab(TabSheet1, QStringLiteral("详细信息"));
    auto* form = new QFormLayout(TabSheet1);
    lblStatus = new QLabel(kEdit, TabSheet1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    form->addRow(lblStatus);
    Label1 = new QLabel(QStringLiteral("编号"), TabSheet1);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtID = new TZEdit(TabSheet1);
    edtID->setObjectName(QStringLiteral("edtID"));
    form->addRow(Label1, edtID);
    Label2 = new QLabel(QStringLiteral("名称"), TabSheet1);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtName = new TZEdit(TabSheet1);
    edtName->setObjectName(QStringLiteral("edtName"));
    form->addRow(Label2, edtName);
    Label3 = new QLabel(QStringLiteral("说明"), TabSheet1);
    Label3->setObjectName(QStringLiteral("Label3"));
    edtDes = new TZEdit(TabSheet1);
    edtDes->setObjectName(QStringLiteral("edtDes"));
    form->addRow(Label3, edtDes);
    chkReturn = new QCheckBox(QStringLiteral("回车键确认存盘"), TabSheet1);
    chkReturn->setObjectName(QStringLiteral("chkReturn"));
    chkReturn->setChecked(true);
    form->addRow(chkReturn);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确认"), TabSheet1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Stays disabled until edtName holds something other than blanks; the textChanged handler
    // below switches it.
    btnOK->setEnabled(false);
    // Inside a QDialog an auto-default button can be pressed by Enter. Turning that off for both
    // buttons leaves the decision to chkReturn.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), TabSheet1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);
    // The record page stays out of sight until openRecordPage shows it for a new or edited record.
    pgeData->hide();

    PopupMenu1 = new QMenu(this);
    // Each action is added to the window as well as to the menu, so its shortcut works without the
    // menu being opened.
    auto action = [this](const char* name, const QString& caption, const QKeySequence& key) {
        auto* a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    popRefresh = action("popRefresh", QStringLiteral("刷新"), Qt::Key_F5);
    popPrint = action("popPrint", QStringLiteral("打印"), QKeySequence(Qt::CTRL | Qt::Key_P));
    popNew = action("popNew", QStringLiteral("新增子级"), QKeySequence(Qt::CTRL | Qt::Key_N));
    popLocate = action("popLocate", QStringLiteral("查找"), QKeySequence(Qt::CTRL | Qt::Key_F));
    popSetup = action("popSetup", QStringLiteral("页面设置"), QKeySequence(Qt::CTRL | Qt::Key_O));
    popEdit = action("popEdit", QStringLiteral("修改"), QKeySequence(Qt::CTRL | Qt::Key_E));
    popDel = action("popDel", QStringLiteral("删除"), Qt::Key_Delete);
    popCopy = action("popCopy", QStringLiteral("复制"), QKeySequence(Qt::CTRL | Qt::Key_C));
    popCut = action("popCut", QStringLiteral("剪切"), QKeySequence(Qt::CTRL | Qt::Key_X));
    popPaste = action("popPaste", QStringLiteral("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V));
    popExpand = action("popExpand", QStringLiteral("全部展开"), Qt::Key_F9);
    popNotExpand = action("popNotExpand", QStringLiteral("全部收缩"), Qt::Key_F10);
    popSearchAgain = action("popSearchAgain", QStringLiteral("继续查找"), Qt::Key_F3);
    popSearchAgain->setEnabled(false);
    // No node is selected yet, so commands that need one start disabled. tvwDataChange enables
    // them, except paste, which waits for markNode.
    for (QAction* a : {popNew, popEdit, popDel, popCopy, popCut, popPaste})
        a->setEnabled(false);
    btnPaste->setEnabled(false);

    connect(btnRefresh, &QToolButton::clicked, this, &TfrmBaseTree::popRefreshClick);
    connect(popRefresh, &QAction::triggered, this, &TfrmBaseTree::popRefreshClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmBaseTree::btnPrintClick);
    connect(popPrint, &QAction::triggered, this, &TfrmBaseTree::btnPrintClick);
    connect(btnNew, &QToolButton::clicked, this, &TfrmBaseTree::btnNewClick);
    connect(popNew, &QAction::triggered, this, &TfrmBaseTree::btnNewClick);
    connect(btnLocate, &QToolButton::clicked, this, &TfrmBaseTree::btnLocateClick);
    connect(popLocate, &QAction::triggered, this, &TfrmBaseTree::btnLocateClick);
    connect(btnPageSetup, &QToolButton::clicked, this, &TfrmBaseTree::btnPageSetupClick);
    connect(popSetup, &QAction::triggered, this, &TfrmBaseTree::btnPageSetupClick);
    connect(btnEdit, &QToolButton::clicked, this, &TfrmBaseTree::btnEditClick);
    connect(popEdit, &QAction::triggered, this, &TfrmBaseTree::btnEditClick);
    connect(btnDel, &QToolButton::clicked, this, &TfrmBaseTree::btnDelClick);
    connect(popDel, &QAction::triggered, this, &TfrmBaseTree::btnDelClick);
    connect(btnCopy, &QToolButton::clicked, this, &TfrmBaseTree::btnCopyClick);
    connect(popCopy, &QAction::triggered, this, &TfrmBaseTree::btnCopyClick);
    connect(btnCut, &QToolButton::clicked, this, &TfrmBaseTree::btnCutClick);
    connect(popCut, &QAction::triggered, this, &TfrmBaseTree::btnCutClick);
    connect(btnPaste, &QToolButton::clicked, this, &TfrmBaseTree::btnPasteClick);
    connect(popPaste, &QAction::triggered, this, &TfrmBaseTree::btnPasteClick);
    connect(btnLast, &QToolButton::clicked, this, &TfrmBaseTree::popExpandClick);
    connect(popExpand, &QAction::triggered, this, &TfrmBaseTree::popExpandClick);
    connect(btnShrink, &QToolButton::clicked, this, &TfrmBaseTree::popNotExpandClick);
    connect(popNotExpand, &QAction::triggered, this, &TfrmBaseTree::popNotExpandClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmBaseTree::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBaseTree::btnCancelClick);
    connect(edtName, &QLineEdit::textChanged, this,
            [this](const QString& t) { btnOK->setEnabled(!t.trimmed().isEmpty()); });
    // Enter in the name or description saves only while chkReturn is ticked. click() does nothing
    // on a disabled button, so an empty name is not submitted this way.
    for (TZEdit* e : {edtName, edtDes})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (chkReturn->isChecked())
                btnOK->click();
        });
    // The signal also fires when code moves the selection, so SelectCode and a successful find
    // load the record without calling tvwDataChange themselves.
    connect(tvwData, &QTreeWidget::currentItemChanged, this, [this] { tvwDataChange(); });
    connect(tvwData, &QTreeWidget::itemDoubleClicked, this, [this] { tvwDataDblClick(); });
    connect(tvwData, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click first selects the node under the mouse, because the menu commands work on
        // the current node. Over empty space the earlier selection stays.
        if (QTreeWidgetItem* item = tvwData->itemAt(pos))
            tvwData->setCurrentItem(item);
        PopupMenu1->popup(tvwData->viewport()->mapToGlobal(pos));
    });
}

void TfrmBaseTree::FormCreate()
{
    // Picker mode and expand level start at their defaults when the window is
    // constructed; the caller may have set them before the first show.
    TFormBaseModal::FormCreate();
}

// Switches the button checks on for this window and loads the rights text. As CheckRights is then
// set, the picker branch of FormShow does not load it again. On false the user has already been
// told.
bool TfrmBaseTree::CheckRight(const QString& functionId)
{
    CheckRights = true;
    FunctionId = functionId;
    if (gLogin.IsSuperUser)
        return true;
    RightsText = GetUserRights(gLogin.CurrentUserId, functionId);
    if (RightsText.trimmed() == QLatin1String("-1")) {
        ShowMsgBox(QStringLiteral("对不起,你没有操作本功能的权限!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// Without CheckRights every caption is allowed and RightsText is not consulted.
bool TfrmBaseTree::buttonRight(const QString& caption)
{
    return !CheckRights || ::CheckButtonRight(RightsText, caption);
}

// Also runs on each refresh, not just on the first show. The field names are read before the tree
// is filled, because ShowFields and SaveFields skip a field whose name is empty.
void TfrmBaseTree::FormShow()
{
    TFormBaseModal::FormShow();
    // A picker changes data only within the rights of the tree's own function.
    if (f_bPickMode && !CheckRights) {
        CheckRights = true;
        RightsText = gLogin.IsSuperUser || FunctionId.trimmed().isEmpty()
                         ? QStringLiteral("-1")
                         : GetUserRights(gLogin.CurrentUserId, FunctionId.trimmed());
    }
    // Not the inherited LoadGeometry, which ran above: this one, with a small first letter,
    // restores only the width of the tree.
    loadGeometry();
    readFieldNames();
    LoadTree();
    // Only nodes above the expand level are opened. With f_iExpandLevel 1 the top-level nodes, at
    // depth 0, open and show their children, which stay closed; with 0 everything is closed.
    walkTree(tvwData, [this](QTreeWidgetItem* item, int depth) { item->setExpanded(depth < f_iExpandLevel); });
}

// An empty field name means that the table has no such field or could not be read. The description
// row is then hidden, and the field methods at the end leave the field out.
void TfrmBaseTree::readFieldNames()
{
    try {
        m_nameField = f_tblData.NameField();
        m_desField = f_tblData.DesField();
    } catch (const SqlError&) {
        m_nameField.clear();
        m_desField.clear();
    }
    Label3->setVisible(!m_desField.isEmpty());
    edtDes->setVisible(!m_desField.isEmpty());
}

// The last argument of ReadWriteRegStrings selects reading with false and writing with true. A
// width that is missing, not a number or not above zero leaves the tree as it is.
void TfrmBaseTree::loadGeometry()
{
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, GeometryKey(), {QStringLiteral("TreeWidth")}, v, false);
    bool ok = false;
    const int w = v.value(0).trimmed().toInt(&ok);
    if (ok && w > 0)
        tvwData->resize(w, tvwData->height());
}

void TfrmBaseTree::saveGeometry()
{
    QStringList v{QString::number(tvwData->width())};
    ReadWriteRegStrings(RegRoot::CurrentUser, GeometryKey(), {QStringLiteral("TreeWidth")}, v, true);
}

// Builds the tree in one pass, so a parent's row must come before those of its children. current
// remembers the latest node of each level, and a row hangs under the one a level higher. After the
// root, levels 2, 3, 3, 2 give a node under the root, two nodes below it, and a second node under
// the root.
void TfrmBaseTree::LoadTree()
{
    tvwData->setUpdatesEnabled(false);
    tvwData->clear();
    QList<TreeNodeRow> rows;
    try {
        rows = f_tblData.LoadRows();
    } catch (const SqlError&) {
        // Painting has to be switched on again on this path too, or the tree would stay frozen.
        // The old nodes are already cleared, so it is left empty.
        tvwData->setUpdatesEnabled(true);
        return;
    }
    QHash<int, QTreeWidgetItem*> current;
    for (const TreeNodeRow& r : rows) {
        if (r.treeId == QLatin1String("1")) {
            auto* item = new QTreeWidgetItem(tvwData, {r.text});
            // A new root forgets the levels of the previous one, so that no later row is attached
            // to the earlier branch.
            current.clear();
            current[1] = item;
            continue;
        }
        const int level = TreeCode::LevelOfCode(r.treeId, f_tblData.treeRule);
        QTreeWidgetItem* parent = current.value(level - 1);
        // A row whose parent level has no node yet is not dropped; it becomes a top-level node.
        auto* item = parent ? new QTreeWidgetItem(parent, {r.text}) : new QTreeWidgetItem(tvwData, {r.text});
        current[level] = item;
    }
    tvwData->setUpdatesEnabled(true);
}

// Compares the code parsed from each node's text, since the items carry no separate code. The
// first match in tree order wins, and null means none.
QTreeWidgetItem* TfrmBaseTree::NodeOfCode(const QString& code) const
{
    QTreeWidgetItem* found = nullptr;
    walkTree(tvwData, [&](QTreeWidgetItem* item, int) {
        if (!found && TreeTable::CodeOfText(item->text(0)) == code.trimmed())
            found = item;
    });
    return found;
}

void TfrmBaseTree::SelectCode(const QString& code)
{
    if (QTreeWidgetItem* item = NodeOfCode(code))
        tvwData->setCurrentItem(item);
}

bool TfrmBaseTree::isNewStatus() const
{
    return lblStatus->text() == kNew;
}

// Paste is left out on purpose of this switch, as it depends on a marked node and not on the
// selected one. btnNewClick and popRefreshClick switch off; tvwDataChange switches on again.
void TfrmBaseTree::setEditing(bool enabled)
{
    for (QToolButton* b : {btnNew, btnEdit, btnDel, btnCopy, btnCut})
        b->setEnabled(enabled);
    for (QAction* a : {popNew, popEdit, popDel, popCopy, popCut})
        a->setEnabled(enabled);
}

// Makes the selected node the subject of all commands. New and edit also need the first tab to be
// active, while delete, copy and cut need only a node. With no node the buttons go off and the
// f_sCur members are not touched.
void TfrmBaseTree::tvwDataChange()
{
    QTreeWidgetItem* item = tvwData->currentItem();
    const bool firstPage = pgeData->currentIndex() == 0;
    for (QToolButton* b : {btnNew, btnEdit})
        b->setEnabled(item && firstPage);
    for (QAction* a : {popNew, popEdit})
        a->setEnabled(item && firstPage);
    for (QToolButton* b : {btnDel, btnCopy, btnCut})
        b->setEnabled(item);
    for (QAction* a : {popDel, popCopy, popCut})
        a->setEnabled(item);
    if (!item)
        return;
    f_sCurText = item->text(0).trimmed();
    f_sCurID = TreeTable::CodeOfText(f_sCurText);
    if (f_sCurID.isEmpty())
        return;
    try {
        const RowValues row = f_tblData.FindRow(f_sCurID);
        if (row.isEmpty())
            return;
        edtID->setText(row.text(0).trimmed());
        // Keeps the code as it was loaded. The user may change edtID, and SaveEdit still needs the
        // old code to be told which record is meant.
        f_sOldID = edtID->text();
        f_sCurTreeID = row.text(1).trimmed();
        // Loading a node ends new mode, so selecting another node during entry replaces the
        // unsaved input with that node's record.
        lblStatus->setText(kEdit);
        ShowFields(row);
    } catch (const SqlError&) {
        // told by the service
    }
}

// The shared gate of new and edit: first the right named by the button, then the first tab. The
// page is shown only when both hold.
bool TfrmBaseTree::openRecordPage(const QToolButton* button)
{
    if (!buttonRight(builtIn(button)))
        return false;
    if (pgeData->currentIndex() != 0) {
        ShowMsgBox(QStringLiteral("请将活动页面变为第1页,才能新增和修改!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    pgeData->show();
    return true;
}

void TfrmBaseTree::btnNewClick()
{
    if (!openRecordPage(btnNew))
        return;
    // The selected node is the parent of the new record. If the lookup fails the code comes back
    // empty, and confirmAllowed refuses it until one is typed.
    edtID->setText(NextChildCode());
    ClearFields();
    lblStatus->setText(kNew);
    // Locks the node commands while a new record is open; cancelling or finishing it goes through
    // tvwDataChange, which unlocks them.
    setEditing(false);
}

void TfrmBaseTree::btnEditClick()
{
    if (!openRecordPage(btnEdit))
        return;
    // A page still in new mode holds a blank record, so the node's own row is loaded again before
    // editing.
    if (isNewStatus())
        tvwDataChange();
}

void TfrmBaseTree::btnCancelClick()
{
    pgeData->hide();
    // Reloading the current node discards what was typed, returns the label to edit mode and
    // enables the commands again.
    tvwDataChange();
}

void TfrmBaseTree::tvwDataDblClick()
{
    if (!f_bPickMode)
        btnEdit->click();
    else if (!f_sCurID.isEmpty())
        btnExit->click();
}

// Asks for the right that fits the mode rather than the button, since one button confirms both new
// and edited records. The message takes the field's name from Label2, so it follows a changed
// caption.
bool TfrmBaseTree::confirmAllowed()
{
    if (!buttonRight(isNewStatus() ? QStringLiteral("新增") : QStringLiteral("修改")))
        return false;
    if (edtID->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("编号不能为空!"), MB_OK | MB_ICONINFORMATION);
        edtID->setFocus();
        return false;
    }
    if (edtName->text().trimmed().isEmpty()) {
        ShowMsgBox(Label2->text() + QStringLiteral("不能为空!"), MB_OK | MB_ICONINFORMATION);
        edtName->setFocus();
        return false;
    }
    return true;
}

void TfrmBaseTree::btnOKClick()
{
    if (!confirmAllowed())
        return;
    // Name and code are both parsed back out of a single node text by NameOfText and CodeOfText,
    // so round brackets in a name are refused before saving.
    if (edtName->text().contains(QLatin1Char('(')) || edtName->text().contains(QLatin1Char(')'))) {
        ShowMsgBox(QStringLiteral("名称中不能含有小括号(),可使用中括号[]"), MB_OK | MB_ICONINFORMATION);
        edtName->setFocus();
        return;
    }
    SaveRecord();
}

QString TfrmBaseTree::NextChildCode()
{
    try {
        return f_tblData.NextCode(f_sCurID);
    } catch (const SqlError&) {
        return QString();
    }
}

// A new record goes under the tree id of the selected node; an edited one is addressed by its old
// code. The log takes the mode from lblStatus, so the label must not change before this point.
bool TfrmBaseTree::StoreRecord(bool isNew, const QString& code, const QVariantMap& fields)
{
    bool done = false;
    try {
        done = isNew ? f_tblData.SaveNew(f_sCurTreeID, code, fields) : f_tblData.SaveEdit(f_sOldID, code, fields);
        if (done)
            WriteSysEventLog(windowTitle(), lblStatus->text(), edtID->text(), edtName->text());
    } catch (const SqlError&) {
        done = false;
    }
    if (!done)
        ShowMsgBox(QStringLiteral("数据保存失败!"), MB_OK | MB_ICONINFORMATION);
    return done;
}

bool TfrmBaseTree::SaveRecord()
{
    // Read once at the start, because tvwDataChange below sets the label back to edit mode.
    const bool isNew = isNewStatus();
    const QString code = edtID->text().trimmed();
    QTreeWidgetItem* item = tvwData->currentItem();
    if (isNew && !item) {
        ShowMsgBox(QStringLiteral("数据保存失败!"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    QVariantMap fields;
    SaveFields(fields);
    if (!StoreRecord(isNew, code, fields))
        return false;
    if (isNew) {
        // The parent stays the current node, so continuing with another record creates a sibling
        // of this one with the next code.
        new QTreeWidgetItem(item, {TreeTable::SavedNodeText(edtName->text(), code)});
        item->setExpanded(true);
    } else if (item) {
        item->setText(0, TreeTable::SavedNodeText(edtName->text(), code));
    }
    if (isNew) {
        if (ShowMsgBox(QStringLiteral("数据保存成功，继续新增下一条吗?"), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            btnNewClick();
        } else {
            tvwDataChange();
            pgeData->hide();
        }
    } else {
        // Changing an item's text does not fire currentItemChanged, so the codes are updated by
        // hand. After an edit from 0101 to 0102, the next save would otherwise still name 0101 as
        // the old code.
        f_sCurID = code;
        f_sOldID = code;
        pgeData->hide();
    }
    return true;
}

void TfrmBaseTree::btnDelClick()
{
    if (!buttonRight(builtIn(btnDel)))
        return;
    QTreeWidgetItem* item = tvwData->currentItem();
    if (!item || f_sCurID.isEmpty())
        return;
    if (TreeTable::RootDeleteRefused(f_sCurID == QLatin1String("1") ? f_sCurID : f_sCurTreeID))
        return;
    if (ShowMsgBox(QStringLiteral("确定要删除“%1”?").arg(f_sCurID), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    try {
        if (!DeleteSubtree(f_sCurTreeID))
            return;
    } catch (const SqlError&) {
        return;
    }
    // The mark points to an item, so it must go when that item or an ancestor is deleted. Tree ids
    // of a branch begin with the id of its top: deleting 1001 also drops a mark on 100102.
    if (f_nodeMark && (f_nodeMark == item || f_sMarkTreeID.startsWith(f_sCurTreeID))) {
        f_nodeMark = nullptr;
        f_sMarkID.clear();
        f_sMarkTreeID.clear();
        f_sMarkText.clear();
        btnPaste->setEnabled(false);
        popPaste->setEnabled(false);
    }
    // Comes last, after the table rows are deleted and the mark is released; the child items go
    // with it.
    delete item;
}

bool TfrmBaseTree::DeleteSubtree(const QString& treeId)
{
    return f_tblData.DeleteSubtree(treeId, windowTitle());
}

// Only remembers the node and its codes; the table is not changed until paste. The values are
// stored apart from f_sCur, which moves on when the user selects the target.
void TfrmBaseTree::markNode(bool copy)
{
    QTreeWidgetItem* item = tvwData->currentItem();
    if (!item || f_sCurID.isEmpty())
        return;
    if (TreeTable::RootMarkRefused(f_sCurID == QLatin1String("1") ? f_sCurID : f_sCurTreeID))
        return;
    f_bMarkCopy = copy;
    f_nodeMark = item;
    f_sMarkID = f_sCurID;
    f_sMarkTreeID = f_sCurTreeID;
    f_sMarkText = f_sCurText;
    btnPaste->setEnabled(true);
    popPaste->setEnabled(true);
}

void TfrmBaseTree::btnPasteClick()
{
    // Paste has no right of its own; copying and moving both require the right to modify.
    if (CheckRights && !HasButtonRight(RightsText, QStringLiteral("修改"))) {
        ShowMsgBox(QStringLiteral("你无此修改的权限,不能复制或剪切数据!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QTreeWidgetItem* target = tvwData->currentItem();
    if (!target || !f_nodeMark || target == f_nodeMark)
        return;
    QList<TreeTable::PastedRow> pasted;
    try {
        const auto copy = [this](QVariantMap& dest, const RowValues& source) { CopyFields(dest, source); };
        if (!f_tblData.PasteSubtree(f_sMarkTreeID, f_sCurTreeID, f_sCurID, f_bMarkCopy, copy, &pasted))
            return;
    } catch (const SqlError&) {
        return;
    }
    if (f_bMarkCopy) {
        // New nodes are found by code, so nested rows land under their own copies. On target 02,
        // row 0201 with parent 02 goes under the target, and 020101 with parent 0201 under the
        // node just made. The mark is kept, so the branch can be pasted again.
        QHash<QString, QTreeWidgetItem*> byCode{{f_sCurID, target}};
        for (const TreeTable::PastedRow& p : pasted) {
            QTreeWidgetItem* parent = byCode.value(p.parentCode, target);
            byCode.insert(p.code, new QTreeWidgetItem(parent, {p.text}));
        }
        target->setExpanded(true);
        return;
    }
    // A cut moves the node; its old position is gone, so the mark ends here.
    if (QTreeWidgetItem* oldParent = f_nodeMark->parent())
        oldParent->removeChild(f_nodeMark);
    else
        tvwData->takeTopLevelItem(tvwData->indexOfTopLevelItem(f_nodeMark));
    // addChild ignores an item that still has a parent or a view, which is why the node is
    // detached first.
    target->addChild(f_nodeMark);
    target->setExpanded(true);
    f_nodeMark = nullptr;
    f_sMarkID.clear();
    f_sMarkTreeID.clear();
    btnPaste->setEnabled(false);
    popPaste->setEnabled(false);
    tvwDataChange();
}

void TfrmBaseTree::btnLocateClick()
{
    TfrmTreeFind find(this);
    find.exec();
    if (gDialog.DialogConfirmed != 1)
        return;
    // The flag is shared through gDialog, so it is reset once read and cannot pass for the answer
    // of a later dialog.
    gDialog.DialogConfirmed = 0;
    const QString text = find.SearchText.trimmed();
    if (text.isEmpty()) {
        ShowMsgBox(QStringLiteral("查找条件为空,请重新设置!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QTreeWidgetItem* found = nullptr;
    // Searches from the top each time, not from the current node. The match is case-sensitive and
    // may lie anywhere in the node text.
    walkTree(tvwData, [&](QTreeWidgetItem* item, int) {
        if (!found && item->text(0).contains(text))
            found = item;
    });
    if (!found) {
        ShowMsgBox(QStringLiteral("没有找到符合条件的记录!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    tvwData->setCurrentItem(found);
    tvwData->expandItem(found);
}

void TfrmBaseTree::btnPrintClick()
{
    if (!buttonRight(builtIn(btnPrint)))
        return;
    PrintTree(false);
}

void TfrmBaseTree::PrintTree(bool print)
{
    bool waiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt keeps override cursors on a stack, so restoring twice could remove one set by other code.
    // The flag limits it to once, although this runs both after preparation and at the end, where
    // it covers an exception.
    const auto stopWaiting = [&waiting] {
        if (waiting)
            QApplication::restoreOverrideCursor();
        waiting = false;
    };
    QString error;
    try {
        TfrmListRpt rpt;
        rpt.ReportName = windowTitle();
        const bool prepared = rpt.PrepareFromTreeView(tvwData->model());
        stopWaiting();
        if (!prepared)
            return;
        // A tree shows no price.
        rpt.report().setWithheldFields({});
        if (print) {
            if (!RptPrintDirect(rpt.report()))
                error = QStringLiteral("打印机拒绝了打印任务!");
        } else {
            RptShowPreview(rpt.report(), this);
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    stopWaiting();
    if (!error.isEmpty())
        ShowMsgBox(error, MB_OK | MB_ICONERROR, QStringLiteral("打印出错"));
}

void TfrmBaseTree::btnPageSetupClick()
{
    if (!buttonRight(QStringLiteral("打印")))
        return;
    TfrmPageSetup setup(this);
    // The same name that PrintTree gives its report, so the two should be changed together.
    setup.ReportName = windowTitle();
    setup.exec();
}

void TfrmBaseTree::popExpandClick()
{
    tvwData->expandAll();
}

void TfrmBaseTree::popNotExpandClick()
{
    tvwData->collapseAll();
}

// The mark and the current codes are dropped before FormShow, because LoadTree deletes all items
// and f_nodeMark would point to a deleted one.
void TfrmBaseTree::popRefreshClick()
{
    btnPaste->setEnabled(false);
    popPaste->setEnabled(false);
    setEditing(false);
    f_sCurID.clear();
    f_sCurText.clear();
    f_sCurTreeID.clear();
    f_sOldID.clear();
    f_nodeMark = nullptr;
    f_sMarkID.clear();
    f_sMarkText.clear();
    f_sMarkTreeID.clear();
    FormShow();
}

// Hands the selection to the caller: the code, or the name instead when f_bPickName is set. It is
// empty when no node has been selected.
bool TfrmBaseTree::FormCloseQuery()
{
    TFormBaseModal::FormCloseQuery();
    gDialog.PickedValue = f_sCurID;
    saveGeometry();
    if (f_bPickName)
        gDialog.PickedValue = TreeTable::NameOfText(f_sCurText);
    return true;
}

void TfrmBaseTree::FormClose()
{
    TFormBaseModal::FormClose();
    // The saved search conditions last only as long as the window.
    IniEraseSection(TfrmTreeFind::IniName(), QStringLiteral("查找条件"));
}

// Enter in the tree does the same as a double click, through the same buttons, and is consumed
// here so that neither the tree nor the dialog handles it again.
bool TfrmBaseTree::eventFilter(QObject* o, QEvent* e)
{
    if (o == tvwData && IsEnterPress(e)) {
        (f_bPickMode ? btnExit : btnEdit)->click();
        return true;
    }
    return TFormBaseModal::eventFilter(o, e);
}

void TfrmBaseTree::keyPressEvent(QKeyEvent* e)
{
    // Escape takes the way of the exit button instead of the dialog's own handling of the key.
    if (e->key() == Qt::Key_Escape) {
        btnExit->click();
        return;
    }
    TFormBaseModal::keyPressEvent(e);
}

// This and the next three methods define the fields of the record page, so a field added to the
// page needs a place in each. edtID is not cleared, as btnNewClick has just filled it.
void TfrmBaseTree::ClearFields()
{
    edtName->clear();
    edtDes->clear();
    edtName->setFocus();
}

void TfrmBaseTree::ShowFields(const RowValues& record)
{
    if (!m_nameField.isEmpty())
        edtName->setText(record.text(m_nameField).trimmed());
    if (!m_desField.isEmpty())
        edtDes->setText(record.text(m_desField));
}

// The name is stored trimmed, the description exactly as typed. The code is not among these
// fields; StoreRecord passes it separately.
void TfrmBaseTree::SaveFields(QVariantMap& record)
{
    if (!m_nameField.isEmpty())
        record.insert(m_nameField, edtName->text().trimmed());
    if (!m_desField.isEmpty())
        record.insert(m_desField, edtDes->text());
}

// Carries over the description alone when a branch is pasted; the name is not put into dest here.
void TfrmBaseTree::CopyFields(QVariantMap& dest, const RowValues& source)
{
    if (!m_desField.isEmpty())
        dest.insert(m_desField, source.value(m_desField));
}
