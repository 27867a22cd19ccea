/*
 * Shows the grant states held by GrantEditor as a tree and passes the user's choices back.
 * SetTarget loads the editor and fills the tree; selecting a node asks the editor for its choice
 * and sets the radio buttons; clicking a button goes to Choose, after which the marks are painted
 * anew. m_items runs parallel to m_editor.Nodes(), so an index into one is valid for the other.
 * Changes stay in the editor until Save, which the save button or the question on closing calls.
 */
#include "fGrant.h"

#include "Globals.h"
#include "MsgBox.h"
#include "Registry.h"
#include "ZCheckBox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmGrant::TfrmGrant(QWidget* parent) : TFormBaseModal(parent)
{
    setObjectName(QStringLiteral("frmGrant"));
    setWindowTitle(QStringLiteral("授权管理"));
    SetButtonsOnLeft();
    auto* layout = new QHBoxLayout(PanelRight);
    tvwData = new QTreeWidget(PanelRight);
    tvwData->setObjectName(QStringLiteral("tvwData"));
    tvwData->setHeaderHidden(true);
    PanelGrant = new QWidget(PanelRight);
    PanelGrant->setObjectName(QStringLiteral("PanelGrant"));
    // There is nothing to choose for until a node is current; selectionChanged switches the panel
    // on and off.
    PanelGrant->setEnabled(false);
    rbnGrant = new TZRadioButton(QStringLiteral("可用(√)"), PanelGrant);
    rbnGrant->setObjectName(QStringLiteral("rbnGrant"));
    rbnRefuse = new TZRadioButton(QStringLiteral("不可用(×)"), PanelGrant);
    rbnRefuse->setObjectName(QStringLiteral("rbnRefuse"));
    rbnPartial = new TZRadioButton(QStringLiteral("部分可用"), PanelGrant);
    rbnPartial->setObjectName(QStringLiteral("rbnPartial"));
    // Never offered to the user, but showChoice checks it for Partial, which leaves both visible
    // buttons unticked.
    rbnPartial->setVisible(false);
    rbnPartial->setEnabled(false);
    auto* radios = new QVBoxLayout(PanelGrant);
    radios->addWidget(rbnGrant);
    radios->addWidget(rbnRefuse);
    radios->addWidget(rbnPartial);
    radios->addStretch();
    layout->addWidget(tvwData, 1);
    layout->addWidget(PanelGrant);

    btnSave->setText(QStringLiteral("保存"));
    btnRefresh->setText(QStringLiteral("刷新"));
    btnRefresh->setVisible(true);
    btnExpand = addToolButton(QStringLiteral("btnExpand"), QStringLiteral("展开"), true);
    btnShrink = addToolButton(QStringLiteral("btnShrink"), QStringLiteral("收缩"), true);

    const struct {
        const char* caption;
        QKeySequence key;
        std::function<void()> run;
    } commands[] = {
        {"返回", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { reject(); }},
        {"保存", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { btnSaveClick(); }},
        {"刷新", QKeySequence(Qt::Key_F5), [this] { btnRefreshClick(); }},
        {"全部展开", QKeySequence(Qt::Key_F9), [this] { tvwData->expandAll(); }},
        {"全部收缩", QKeySequence(Qt::Key_F10), [this] { tvwData->collapseAll(); }},
    };
    // One action serves twice: as an entry in the tree's context menu and as a shortcut of the
    // dialog.
    for (const auto& c : commands) {
        auto* a = new QAction(QString::fromUtf8(c.caption), this);
        a->setShortcut(c.key);
        connect(a, &QAction::triggered, this, c.run);
        tvwData->addAction(a);
        addAction(a);
    }
    tvwData->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(btnSave, &QToolButton::clicked, this, &TfrmGrant::btnSaveClick);
    connect(btnRefresh, &QToolButton::clicked, this, &TfrmGrant::btnRefreshClick);
    connect(btnExpand, &QToolButton::clicked, tvwData, &QTreeWidget::expandAll);
    connect(btnShrink, &QToolButton::clicked, tvwData, &QTreeWidget::collapseAll);
    connect(tvwData, &QTreeWidget::currentItemChanged, this, &TfrmGrant::selectionChanged);
    // Qt emits clicked for the user's clicks and not for setChecked, so showing a node's state
    // does not count as a choice.
    connect(rbnGrant, &QAbstractButton::clicked, this, [this] { userTicked(GrantEditor::Grant); });
    connect(rbnRefuse, &QAbstractButton::clicked, this, [this] { userTicked(GrantEditor::Refuse); });
    // Room for the tree's deeper levels beside the choice panel.
    resize(sizeHint().expandedTo(QSize(640, 520)));
}

bool TfrmGrant::SetTarget(const QString& code, const QString& displayName)
{
    // A refusal returns before the title and the tree are touched, so the window keeps what it
    // showed.
    if (!m_editor.SetTarget(code, Suffix))
        return false;
    setWindowTitle(QStringLiteral("授权管理 ( ") + displayName + QStringLiteral(" )"));
    fillTree();
    return true;
}

// One pass is enough only because a parent stands before its children in Nodes():
// m_items[n.Parent] is read while the list still grows. With parents -1, 0, 1 the first item is
// top level, the second its child, the third the child of the second.
void TfrmGrant::fillTree()
{
    tvwData->clear();
    m_items.clear();
    const QList<GrantNode>& nodes = m_editor.Nodes();
    for (const GrantNode& n : nodes) {
        QTreeWidgetItem* item = n.Parent >= 0 ? new QTreeWidgetItem(m_items[n.Parent]) : new QTreeWidgetItem(tvwData);
        item->setText(0, n.Text());
        item->setData(0, Qt::UserRole, n.TreeID);
        m_items << item;
    }
    // Nodes of level 0 and 1 start open, so levels down to 2 are visible; a node of level 2 starts
    // closed.
    for (int i = 0; i < nodes.size(); ++i)
        m_items[i]->setExpanded(nodes[i].Level < 2);
    paintNodes();
}

void TfrmGrant::paintNodes()
{
    const QList<GrantNode>& nodes = m_editor.Nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        // The text is rebuilt from Text() each time, so marks do not pile up. A state that is
        // neither granted nor refused gets no mark.
        const QString mark = nodes[i].Image == GrantNode::Granted   ? QStringLiteral("√ ")
                             : nodes[i].Image == GrantNode::Refused ? QStringLiteral("× ")
                                                                    : QString();
        m_items[i]->setText(0, mark + nodes[i].Text());
    }
}

// Null for a tree code the editor does not know. The items belong to the tree and die with the
// next fillTree, so callers should not keep them.
QTreeWidgetItem* TfrmGrant::ItemOf(const QString& treeId) const
{
    const int i = m_editor.IndexOfTreeID(treeId);
    return i >= 0 ? m_items[i] : nullptr;
}

void TfrmGrant::SelectNode(const QString& treeId)
{
    tvwData->setCurrentItem(ItemOf(treeId));
}

void TfrmGrant::showChoice(GrantEditor::Choice c)
{
    // Makes userTicked ignore anything the setChecked calls below might set off.
    m_loading = true;
    rbnGrant->setChecked(c == GrantEditor::Grant);
    rbnRefuse->setChecked(c == GrantEditor::Refuse);
    rbnPartial->setChecked(c == GrantEditor::Partial);
    m_loading = false;
}

void TfrmGrant::selectionChanged()
{
    // -1 when no item is current; the panel is then disabled and the editor is not asked.
    const int i = m_items.indexOf(tvwData->currentItem());
    PanelGrant->setEnabled(i >= 0);
    if (i < 0)
        return;
    showChoice(m_editor.Select(i));
    paintNodes();
}

void TfrmGrant::userTicked(GrantEditor::Choice c)
{
    if (m_loading)
        return;
    m_editor.Choose(c);
    // All marks are painted, not just the current one, so that changes Choose makes to other nodes
    // show as well.
    paintNodes();
}

void TfrmGrant::btnSaveClick()
{
    if (m_editor.Save())
        ShowMsgBox(QStringLiteral("保存成功!"), MB_OK | MB_ICONINFORMATION);
}

void TfrmGrant::btnRefreshClick()
{
    if (ShowMsgBox(QStringLiteral("刷新数据将使授权信息回到上次存盘状态，确认刷新吗?"), MB_YESNOCANCEL | MB_ICONQUESTION)
        != IDYES)
        return;
    // The tree items are kept, so selection and open branches survive; only buttons and marks
    // follow the reloaded states. This relies on Nodes() keeping its order and length.
    m_editor.Reload();
    showChoice(m_editor.Shown());
    paintNodes();
}

void TfrmGrant::FormShow()
{
    TFormBaseModal::FormShow();
    QStringList v;
    ReadWriteRegStrings(RegRoot::CurrentUser, GeometryKey(), {QStringLiteral("TreeWidth")}, v, false);
    bool ok = false;
    // Text that is not a positive number, such as "abc" or "0", leaves the width alone.
    if (const int w = v[0].trimmed().toInt(&ok); ok && w > 0)
        tvwData->resize(w, tvwData->height());
}

// False keeps the window open. Cancel and a failed save both return before the tree width is
// stored; No goes on to the base query with the changes unsaved.
bool TfrmGrant::FormCloseQuery()
{
    if (m_editor.Modified) {
        const int answer =
            ShowMsgBox(QStringLiteral("授权信息已被修改，是否保存数据?"), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES && !m_editor.Save())
            return false;
    }
    QStringList v{QString::number(tvwData->width())};
    ReadWriteRegStrings(RegRoot::CurrentUser, GeometryKey(), {QStringLiteral("TreeWidth")}, v, true);
    return TFormBaseModal::FormCloseQuery();
}
