/*
 * Runs the administration window: a group list above a user list, a tool row, and one pop-up menu
 * shared by both lists. A button, its menu item and a double click meet in the same handler, which
 * checks the rights string, reads the selected code from the list and then opens an editor or
 * calls UserAdmin. The editors report a save by signal, and the saved row goes into the list
 * without a full reload. The selected group governs the user list, and both selections switch the
 * buttons and menu items that need a row.
 */
#include "fUserManager.h"

#include "Globals.h"
#include "MsgBox.h"
#include "Rights.h"
#include "ZListView.h"
#include "fGrant.h"
#include "fGroupEdit.h"
#include "fSelectBox.h"
#include "fUserEdit.h"
#include "flocateGrant.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order matters as much as the names: ShowRecord takes them by position, so a swapped pair
// would connect a box with the wrong column.
const QStringList kUserFields{QStringLiteral("UsrID"),        QStringLiteral("UsrNM"),
                              QStringLiteral("DeptID"),       QStringLiteral("Pswd"),
                              QStringLiteral("UsrGroupIDS"),  QStringLiteral("LocateIDEdit"),
                              QStringLiteral("LocateIDView"), QStringLiteral("Discount")};

TZListView* makeList(QWidget* parent, const QString& name, const QStringList& titles, const QList<int>& widths)
{
    auto* lv = new TZListView(parent);
    lv->setObjectName(name);
    lv->setHeaderLabels(titles);
    // The header labels have already created the columns, so each width meets an existing one.
    // Columns without a width keep the default.
    for (int i = 0; i < widths.size(); ++i)
        lv->setColumnWidth(i, widths[i]);
    // With this policy Qt builds the pop-up from the widget's own actions, so the constructor only
    // has to add them later.
    lv->setContextMenuPolicy(Qt::ActionsContextMenu);
    return lv;
}

} // namespace

// Makes the widgets first, then the actions and connections, and fills the lists last, so that the
// handlers find every button and action they switch. It ends with no group selected; showEvent
// picks the first one.
TfrmUserManager::TfrmUserManager(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserManager"));
    setWindowTitle(QStringLiteral("用户管理"));
    auto* tools = new QHBoxLayout;
    // Each button is appended as it is made, so the order of the calls is the order in the row.
    // The rights checks use the fixed captions in the handlers, not the text set here.
    auto button = [&](const QString& name, const QString& caption, bool visible) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setVisible(visible);
        tools->addWidget(b);
        return b;
    };
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("返回"), true);
    btnNewGroup = button(QStringLiteral("btnNewGroup"), QStringLiteral("新增组"), true);
    btnEditGroup = button(QStringLiteral("btnEditGroup"), QStringLiteral("修改组"), true);
    btnDeleteGroup = button(QStringLiteral("btnDeleteGroup"), QStringLiteral("删除组"), true);
    btnGrantGroup = button(QStringLiteral("btnGrantGroup"), QStringLiteral("组授权"), true);
    btnNew = button(QStringLiteral("btnNew"), QStringLiteral("新增"), true);
    btnEdit = button(QStringLiteral("btnEdit"), QStringLiteral("修改"), true);
    btnDelete = button(QStringLiteral("btnDelete"), QStringLiteral("删除"), true);
    btnGrant = button(QStringLiteral("btnGrant"), QStringLiteral("授权"), true);
    btnOperateLocate = button(QStringLiteral("btnOperateLocate"), QStringLiteral("操作仓库"), true);
    btnViewLocate = button(QStringLiteral("btnViewLocate"), QStringLiteral("查看仓库"), true);
    // This button stays hidden; the pop-up item with the same handler is the way to copy rights.
    btnCopyRights = button(QStringLiteral("btnCopyRights"), QStringLiteral("复制权限"), false);
    tools->addStretch();

    lvGroup = makeList(this, QStringLiteral("lvGroup"),
                       {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("描述")}, {80, 150, 200});
    lvUser = makeList(this, QStringLiteral("lvUser"),
                      {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("部门"),
                       QStringLiteral("可操作仓库"), QStringLiteral("可用折扣"), QStringLiteral("可查看仓库")},
                      {60, 100, 100, 160, 80, 160});
    lvUser->setToolTip(QStringLiteral("双击鼠标可修改操作仓库"));
    lvUser->setRootIsDecorated(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(lvGroup);
    layout->addWidget(lvUser, 1);
    // The whole tool row and every column of both lists in view.
    resize(sizeHint().expandedTo(QSize(760, 520)));

    // The pop-up menu of both lists. The group list, its buttons and menu items
    // are shown: a hidden action's shortcut never fires, and groups would be
    // out of reach otherwise.
    auto action = [&](const QString& caption, const QKeySequence& key, void (TfrmUserManager::*slot)()) {
        // The action also belongs to the window, so its shortcut works wherever the focus is
        // inside it. An empty key sequence means no shortcut.
        auto* a = new QAction(caption, this);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    QAction* popNewGroup = action(QStringLiteral("新增组"), QKeySequence(Qt::CTRL | Qt::Key_N),
                                  &TfrmUserManager::btnNewGroupClick);
    QAction* popEditGroup = action(QStringLiteral("修改组"), QKeySequence(Qt::CTRL | Qt::Key_E),
                                   &TfrmUserManager::btnEditGroupClick);
    QAction* popDeleteGroup = action(QStringLiteral("删除组"), QKeySequence(Qt::CTRL | Qt::Key_D),
                                     &TfrmUserManager::btnDeleteGroupClick);
    QAction* popGrantGroup = action(QStringLiteral("组授权"), QKeySequence(), &TfrmUserManager::btnGrantGroupClick);
    QAction* popNew = action(QStringLiteral("新增用户"), QKeySequence(), &TfrmUserManager::btnNewClick);
    QAction* popEdit = action(QStringLiteral("修改用户"), QKeySequence(), &TfrmUserManager::btnEditClick);
    QAction* popDelete = action(QStringLiteral("删除用户"), QKeySequence(), &TfrmUserManager::btnDeleteClick);
    QAction* popGrant = action(QStringLiteral("用户授权"), QKeySequence(), &TfrmUserManager::btnGrantClick);
    popCopyRights = action(QStringLiteral("复制权限"), QKeySequence(), &TfrmUserManager::CopyRightsClick);
    auto* popExit = new QAction(QStringLiteral("返回"), this);
    connect(popExit, &QAction::triggered, this, &QDialog::reject);
    auto separator = [this] {
        // A widget holds an action only once, and adding it again merely moves it, so each divider
        // must be an object of its own.
        auto* s = new QAction(this);
        s->setSeparator(true);
        return s;
    };
    const QList<QAction*> menu{popNewGroup, popEditGroup, popDeleteGroup, popGrantGroup, separator(), popNew,
                               popEdit,     popDelete,    popGrant,       popCopyRights, separator(), popExit};
    // Both lists share the same action objects, so switching one changes it in either menu.
    for (TZListView* lv : {lvGroup, lvUser})
        lv->addActions(menu);
    // Only the items that need a selected row are kept here. New group, new user and exit work
    // without one.
    m_groupActions = {popEditGroup, popDeleteGroup, popGrantGroup};
    m_userActions = {popEdit, popDelete, popGrant, popCopyRights};

    connect(btnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnNewGroup, &QToolButton::clicked, this, &TfrmUserManager::btnNewGroupClick);
    connect(btnEditGroup, &QToolButton::clicked, this, &TfrmUserManager::btnEditGroupClick);
    connect(btnDeleteGroup, &QToolButton::clicked, this, &TfrmUserManager::btnDeleteGroupClick);
    connect(btnGrantGroup, &QToolButton::clicked, this, &TfrmUserManager::btnGrantGroupClick);
    connect(btnNew, &QToolButton::clicked, this, &TfrmUserManager::btnNewClick);
    connect(btnEdit, &QToolButton::clicked, this, &TfrmUserManager::btnEditClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmUserManager::btnDeleteClick);
    connect(btnGrant, &QToolButton::clicked, this, &TfrmUserManager::btnGrantClick);
    connect(btnOperateLocate, &QToolButton::clicked, this, &TfrmUserManager::btnOperateLocateClick);
    connect(btnViewLocate, &QToolButton::clicked, this, &TfrmUserManager::btnViewLocateClick);
    connect(btnCopyRights, &QToolButton::clicked, this, &TfrmUserManager::CopyRightsClick);
    connect(lvGroup, &QTreeWidget::itemSelectionChanged, this, &TfrmUserManager::groupSelectionChanged);
    connect(lvUser, &QTreeWidget::itemSelectionChanged, this, &TfrmUserManager::userSelectionChanged);
    // Double clicks pass through the button handlers, so the same rights and selection checks
    // apply.
    connect(lvUser, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    connect(lvGroup, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditGroupClick(); });

    ChooseCopySource = [this](const QStringList& names) {
        QString chosen;
        SelectFromList(QStringLiteral("复制权限"), QStringLiteral("请选择用户"), QString(), chosen, names, this);
        return chosen;
    };

    // This load counts when there are no groups: groupSelectionChanged then leaves the list alone.
    // Otherwise the call below clears it, and selecting a group fills it again.
    for (const UserListRow& r : UserAdmin::Users(QString(), true))
        putUserRow(r, true);
    lvUser->clearSelection();
    fillGroups();
    RegisterFunctionButton(QStringLiteral("Pos"), QStringLiteral("打印模板设置"));
    // Both handlers are called by hand because filling the lists need not change a selection, and
    // the buttons must still start in the matching state.
    groupSelectionChanged();
    userSelectionChanged();
}

// Leaves neither a selected nor a current row. showEvent relies on that: making the first row
// current is then a real change, which fires the selection handler and loads the users.
void TfrmUserManager::fillGroups()
{
    lvGroup->clear();
    for (const GroupRow& g : UserAdmin::Groups())
        lvGroup->PutItem({g.UsrGroupID, g.Name, g.Des}, true);
    lvGroup->clearSelection();
    lvGroup->setCurrentItem(nullptr);
}

void TfrmUserManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A group that is already selected is kept, and an empty list is left as it is.
    if (lvGroup->selectedItems().isEmpty() && lvGroup->topLevelItemCount() > 0)
        lvGroup->setCurrentItem(lvGroup->topLevelItem(0));
}

// Accept and reject both end here, and so does the close box through reject, so RestoreHomeLocate
// runs however the window is closed.
void TfrmUserManager::done(int r)
{
    UserAdmin::RestoreHomeLocate();
    QDialog::done(r);
}

bool TfrmUserManager::allowed(const QString& caption) const
{
    // RightsText is read at each call, so the opener can set it after construction.
    return CheckButtonRight(RightsText, caption);
}

// Gives the trimmed code from column 0, or an empty string when no row is selected. The handlers
// take the empty string as the sign to do nothing.
QString TfrmUserManager::SelectedUser() const
{
    const auto items = lvUser->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0).trimmed();
}

QString TfrmUserManager::SelectedGroup() const
{
    const auto items = lvGroup->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0).trimmed();
}

// Compares trimmed codes with regard to case and makes the first match current. Without a match it
// returns false and leaves the selection alone.
bool TfrmUserManager::SelectUser(const QString& code)
{
    for (int i = 0; i < lvUser->topLevelItemCount(); ++i)
        if (lvUser->topLevelItem(i)->text(0).trimmed() == code.trimmed()) {
            lvUser->setCurrentItem(lvUser->topLevelItem(i));
            return true;
        }
    return false;
}

void TfrmUserManager::groupSelectionChanged()
{
    const bool on = !SelectedGroup().isEmpty();
    for (QToolButton* b : {btnEditGroup, btnDeleteGroup, btnGrantGroup})
        b->setEnabled(on);
    for (QAction* a : m_groupActions)
        a->setEnabled(on);
    // With groups present but none selected, the user list is emptied. With no groups at all it
    // keeps its rows, or the users would be out of reach.
    if (on)
        ListUsers(QString());
    else if (lvGroup->topLevelItemCount() > 0)
        lvUser->clear();
}

void TfrmUserManager::userSelectionChanged()
{
    const bool on = !SelectedUser().isEmpty();
    for (QToolButton* b : {btnEdit, btnDelete, btnGrant})
        b->setEnabled(on);
    if (on) {
        btnOperateLocate->setEnabled(true);
        btnViewLocate->setEnabled(true);
    }
    for (QAction* a : m_userActions)
        a->setEnabled(on);
}

// Replaces all rows and ends with none selected, so a caller that needs a certain user must select
// it again, for instance through SelectUser.
void TfrmUserManager::ListUsers(const QString& groupCode)
{
    lvUser->clear();
    for (const UserListRow& r : UserAdmin::Users(groupCode))
        putUserRow(r, true);
    lvUser->clearSelection();
}

void TfrmUserManager::putUserRow(const UserListRow& r, bool append)
{
    const QStringList values{r.UsrID, r.UsrNM, r.DeptNM, r.LocateNMEdit, r.Discount};
    // A new row gets all six columns. An edited one passes just the first five and leaves out the
    // viewing warehouse, which btnViewLocateClick writes into its cell itself.
    lvUser->PutItem(append ? values + QStringList{r.LocateNMView} : values, append);
}

void TfrmUserManager::PutGroupItem(const QStringList& values, bool append)
{
    lvGroup->PutItem(values, append);
}

// The editor lives on the stack and exec returns only when it is closed, so the captured window
// outlives the connection. In edit mode the callers must have made sure that a user is selected.
void TfrmUserManager::openUserEditor(bool isNew)
{
    TfrmUserEdit dlg(this);
    dlg.ShowRecord(kUserFields, isNew ? QString() : SelectedUser(), isNew);
    connect(&dlg, &TfrmUserEdit::userSaved, this,
            [this](const UserListRow& row, bool append) { putUserRow(row, append); });
    dlg.exec();
}

void TfrmUserManager::btnNewClick()
{
    if (allowed(QStringLiteral("新增")))
        openUserEditor(true);
}

void TfrmUserManager::btnEditClick()
{
    if (allowed(QStringLiteral("修改")) && !SelectedUser().isEmpty())
        openUserEditor(false);
}

void TfrmUserManager::btnOperateLocateClick()
{
    // The own warehouse is a field of the user editor, so this opens the same dialog as
    // btnEditClick, but under the right 授权 instead of 修改.
    if (allowed(QStringLiteral("授权")) && !SelectedUser().isEmpty())
        openUserEditor(false);
}

void TfrmUserManager::btnDeleteClick()
{
    const QString code = SelectedUser();
    if (!allowed(QStringLiteral("删除")) || code.isEmpty())
        return;
    if (code == UserAdmin::BuiltInCode) {
        UserAdmin::DeleteUser(code); // tells why not
        return;
    }
    if (ShowMsgBox(QStringLiteral("确定要删除“%1”?").arg(code), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The row goes only after the deletion has succeeded, so a user who is still stored stays in
    // the list.
    if (!UserAdmin::DeleteUser(code))
        return;
    // The index is read before the row is taken out, to select a neighbour afterwards. Deleting
    // index 2 of three rows leaves two, and min(2, 1) gives the new last row; deleting index 0
    // selects the row that moved up.
    const int index = lvUser->indexOfTopLevelItem(lvUser->selectedItems().first());
    // takeTopLevelItem hands the item to the caller, who has to delete it.
    delete lvUser->takeTopLevelItem(index);
    const int count = lvUser->topLevelItemCount();
    if (count > 0)
        lvUser->setCurrentItem(lvUser->topLevelItem(std::min(index, count - 1)));
}

// Serves users with an empty suffix and groups with "g". The suffix is in place before SetTarget
// runs, and a false result from there keeps the dialog from opening.
void TfrmUserManager::openGrant(const QString& code, const QString& suffix, const QString& displayName)
{
    TfrmGrant dlg(this);
    dlg.Suffix = suffix;
    if (dlg.SetTarget(code, displayName))
        dlg.exec();
}

void TfrmUserManager::btnGrantClick()
{
    const QString code = SelectedUser();
    // MayGrant stands last, so it is asked only once the right and a selected user are certain.
    if (!allowed(QStringLiteral("授权")) || code.isEmpty() || !UserAdmin::MayGrant(code))
        return;
    openGrant(code, QString(), UserAdmin::UserName(code));
}

void TfrmUserManager::btnViewLocateClick()
{
    const QString code = SelectedUser();
    if (!allowed(QStringLiteral("授权")) || code.isEmpty())
        return;
    // The built-in user gets this notice, and the window opens all the same.
    if (code == UserAdmin::BuiltInCode)
        ShowMsgBox(QStringLiteral("系统管理员拥有全部仓库查看权限,请勾选所有仓库!"), MB_OK | MB_ICONINFORMATION);
    TfrmlocateGrant dlg(this);
    dlg.LoadUser(code);
    // Column 5 is the viewing warehouse. The selection is tested again because first() must not be
    // called on an empty list.
    connect(&dlg, &TfrmlocateGrant::viewSaved, this, [this](const QString& name) {
        if (!lvUser->selectedItems().isEmpty())
            lvUser->selectedItems().first()->setText(5, name);
    });
    dlg.exec();
}

void TfrmUserManager::CopyRightsClick()
{
    const QString target = SelectedUser();
    if (!allowed(QStringLiteral("授权")) || target.isEmpty() || !UserAdmin::MayGrant(target))
        return;
    const QString chosen = ChooseCopySource(UserAdmin::CopySourceNames(target));
    UserAdmin::CopyRightsFrom(target, chosen);
}

void TfrmUserManager::openGroupEditor(bool isNew)
{
    TfrmGroupEdit dlg(this);
    // For a new group nothing is loaded, and the editor opens as its constructor left it.
    if (!isNew)
        dlg.ShowRecord(SelectedGroup());
    connect(&dlg, &TfrmGroupEdit::groupSaved, this, [this](const GroupRow& g, bool append) {
        PutGroupItem({g.UsrGroupID, g.Name, g.Des}, append);
    });
    dlg.exec();
}

void TfrmUserManager::btnNewGroupClick()
{
    if (allowed(QStringLiteral("新增组")))
        openGroupEditor(true);
}

void TfrmUserManager::btnEditGroupClick()
{
    if (allowed(QStringLiteral("修改组")) && !SelectedGroup().isEmpty())
        openGroupEditor(false);
}

void TfrmUserManager::btnDeleteGroupClick()
{
    const QString code = SelectedGroup();
    if (!allowed(QStringLiteral("删除组")) || code.isEmpty())
        return;
    // The code is tested first, so the built-in group goes to DeleteGroup without a question. For
    // other groups any answer but OK ends here.
    if (code != UserAdmin::BuiltInCode
        && ShowMsgBox(QStringLiteral("确定要删除“%1”?").arg(code), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (UserAdmin::DeleteGroup(code))
        delete lvGroup->takeTopLevelItem(lvGroup->indexOfTopLevelItem(lvGroup->selectedItems().first()));
}

void TfrmUserManager::btnGrantGroupClick()
{
    const QString code = SelectedGroup();
    if (!allowed(QStringLiteral("组授权")) || code.isEmpty())
        return;
    // The suffix marks the target as a group, and the name passed on gets 组 appended, so 仓管
    // becomes 仓管组.
    openGrant(code, QStringLiteral("g"), UserAdmin::GroupName(code) + QStringLiteral("组"));
}
