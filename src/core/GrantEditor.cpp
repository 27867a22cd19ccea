/*
 * Holds the function tree as a flat list in TreeID order and edits one grant state per node in
 * memory. SetTarget comes first, loading the nodes and then their states; Select and Choose work
 * on the selected index, and Save turns the states back into rows through GrantTextOf. A subtree
 * is the index range from a node up to its End, which loading, selecting, choosing and saving
 * depend on.
 */
#include "GrantEditor.h"

#include "DbTrans.h"
#include "EventLog.h"
#include "GeneralRoutines.h"
#include "Rights.h"
#include "SqlServices.h"
#include "UserAdmin.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// Level rule of the function tree.
const QString kFunctionTreeRule = QStringLiteral("122222222");
// Grants are kept for window nodes: level 3 and deeper.
constexpr int kFirstGrantLevel = 3;

} // namespace

// A refused code returns before anything is changed, so the previous target stays loaded. The
// MayGrant check applies to users only; a code with a suffix skips it.
bool GrantEditor::SetTarget(const QString& code, const QString& suffix)
{
    if (suffix.isEmpty() && !UserAdmin::MayGrant(code))
        return false;
    m_code = code.trimmed();
    m_suffix = suffix;
    // The tree goes first because loadStates walks m_nodes; fresh nodes start out refused.
    loadTree();
    loadStates();
    m_selected = -1;
    m_shown = NoChoice;
    Modified = false;
    return true;
}

int GrantEditor::IndexOfTreeID(const QString& treeId) const
{
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].TreeID == treeId.trimmed())
            return i;
    return -1;
}

// The ORDER BY is essential: it puts a parent before its children and keeps a subtree contiguous,
// and both the parent search and the End indexes rely on that.
void GrantEditor::loadTree()
{
    m_nodes.clear();
    QSqlQuery q = NewQuery();
    if (!OpenQuerySQL(q, QStringLiteral("SELECT FunctionID, TreeID, Name FROM FunctionEx ORDER BY TreeID")))
        return;
    // The node last added at each level is the parent of the next deeper one.
    QList<int> lastAtLevel;
    while (q.next()) {
        GrantNode n;
        n.FunctionID = FieldText(q, 0).trimmed();
        n.TreeID = FieldText(q, 1).trimmed();
        n.Name = FieldText(q, 2).trimmed();
        if (n.TreeID.isEmpty())
            continue;
        n.Level = n.TreeID == QLatin1String("1") ? 0 : LevelOfCode(n.TreeID, kFunctionTreeRule) - 1;
        n.Parent = n.Level > 0 && n.Level - 1 < lastAtLevel.size() ? lastAtLevel[n.Level - 1] : -1;
        // Shrinking drops the deeper levels of the branch just left. After levels 0, 1, 2, 3, a
        // new node of level 1 cuts the list to two entries, so a later node cannot pick a parent
        // from the old branch.
        lastAtLevel.resize(n.Level + 1);
        lastAtLevel[n.Level] = int(m_nodes.size());
        m_nodes << n;
    }
    // A subtree is the run of following nodes whose code begins with the node's.
    for (int i = 0; i < m_nodes.size(); ++i) {
        // With the codes 1, 101, 10101, 102, node 101 at index 1 gets End 3, because 102 does not
        // begin with 101. A leaf gets its own index plus one. The size test stops the run at an
        // equal code.
        int end = i + 1;
        while (end < m_nodes.size() && m_nodes[end].TreeID.startsWith(m_nodes[i].TreeID)
               && m_nodes[end].TreeID.size() > m_nodes[i].TreeID.size())
            ++end;
        m_nodes[i].End = end;
        m_nodes[i].HasChildren = end > i + 1;
    }
}

void GrantEditor::loadStates()
{
    // A window's grant row lists the granted names of its subtree; its buttons
    // take their states from that list.
    QSet<QString> granted;
    // The set granted carries over from a window to the leaves after it, so this loop must run in
    // tree order.
    for (int i = 0; i < m_nodes.size(); ++i) {
        GrantNode& n = m_nodes[i];
        if (n.Level < kFirstGrantLevel)
            continue;
        if (n.HasChildren) {
            QSqlQuery q = NewQuery();
            const bool found = OpenQueryHasRows(
                q,
                QStringLiteral("SELECT GrantCtrl FROM GrantFunc WHERE GrantFunc = 1 AND FunctionID = ? AND UsrID = ?"
                               " ORDER BY GrantFuncID"),
                {n.TreeID, OwnerId()});
            n.State = found ? 1 : -1;
            // Emptied when no row is found; otherwise the buttons of this window would take the
            // grants of the window before it.
            granted = found ? RightsTokens(FieldText(q, 0)) : QSet<QString>();
        } else {
            // Buttons are matched by name, not by code, so two of the same name under one window
            // share a state on loading.
            setState(i, granted.contains(n.Name) ? 1 : -1, true);
        }
    }
}

void GrantEditor::setState(int index, int state, bool mark)
{
    GrantNode& n = m_nodes[index];
    n.State = state;
    // A partly granted state has no mark of its own, so Image keeps its previous value.
    if (mark && state != 0)
        n.Image = state == 1 ? GrantNode::Granted : GrantNode::Refused;
}

GrantEditor::Choice GrantEditor::Select(int index)
{
    // Stored even when out of range, which makes a following Choose do nothing.
    m_selected = index;
    if (index < 0 || index >= m_nodes.size())
        return m_shown;
    const GrantNode& n = m_nodes[index];
    Choice c = NoChoice;
    if (n.HasChildren) {
        bool anyGranted = false, anyRefused = false;
        for (int i = index + 1; i < n.End; ++i) {
            anyGranted |= m_nodes[i].State == 1;
            anyRefused |= m_nodes[i].State == -1;
        }
        // The choice for a node with children comes from its descendants, not its own State: all
        // granted gives Grant, one granted and one refused gives Partial, and none granted gives
        // Refuse.
        c = !anyGranted ? Refuse : anyRefused ? Partial : Grant;
    } else if (n.State == 1) {
        c = Grant;
    } else if (n.State == -1) {
        c = Refuse;
    }
    // A leaf in state 0 yields NoChoice and leaves the shown choice alone. Modified is not raised
    // here, unlike in Choose.
    if (c != NoChoice && c != m_shown) {
        m_shown = c;
        setState(index, c == Grant ? 1 : c == Refuse ? -1 : 0, true);
    }
    return m_shown;
}

void GrantEditor::Choose(Choice choice)
{
    if (m_selected < 0 || m_selected >= m_nodes.size() || choice == NoChoice)
        return;
    m_shown = choice;
    setState(m_selected, choice == Grant ? 1 : choice == Refuse ? -1 : 0, true);
    Modified = true;
    const GrantNode& n = m_nodes[m_selected];
    // Partial stays on the node itself, since it does not say which descendants would be granted.
    if (choice == Grant || choice == Refuse)
        for (int i = m_selected + 1; i < n.End; ++i)
            setState(i, choice == Grant ? 1 : -1, true);
    // GrantTextOf returns nothing for a refused node, so without this step a button granted under
    // a refused window would not be saved. Only the direct parent is changed.
    if (choice == Grant && m_selected > 0 && n.Parent >= 0 && m_nodes[n.Parent].State == -1)
        m_nodes[n.Parent].State = 0;
}

// The caller must pass a valid index. A granted window A with button B granted and C refused gives
// "A,B,"; if A is only partly granted, the text is "B,".
QString GrantEditor::GrantTextOf(int index) const
{
    const GrantNode& n = m_nodes[index];
    if (n.State == -1 || n.Level < kFirstGrantLevel || !n.HasChildren)
        return QString();
    QString text;
    for (int i = index; i < n.End; ++i)
        if (m_nodes[i].State == 1)
            text += m_nodes[i].Name + QLatin1Char(',');
    return text;
}

bool GrantEditor::Save()
{
    DbTransaction tx;
    if (!tx.started())
        return false;
    try {
        WriteSysEventLog(QStringLiteral("用户管理"), QStringLiteral("用户授权"), m_code,
                         IsGroup() ? QString() : UserAdmin::UserName(m_code));
        // Old rows go first, and only nodes with a text are inserted again. A refused window
        // therefore has no row, which loadStates reads back as refused.
        ExecuteSQL(QStringLiteral("DELETE FROM GrantFunc WHERE UsrID = ?"), {OwnerId()});
        for (int i = 0; i < m_nodes.size(); ++i) {
            const QString text = GrantTextOf(i);
            if (!text.isEmpty())
                ExecuteSQL(QStringLiteral("INSERT INTO GrantFunc (UsrID, FunctionID, GrantFunc, GrantCtrl)"
                                          " VALUES (?, ?, 1, ?)"),
                           {OwnerId(), m_nodes[i].TreeID, text});
        }
    } catch (const SqlError&) {
        return false;
    }
    if (!tx.commit())
        return false;
    // Cleared only after the commit, so a failed save still counts as unsaved changes.
    Modified = false;
    return true;
}

void GrantEditor::Reload()
{
    loadStates();
    // Selecting again derives the shown choice from the states just read; the tree itself is not
    // reloaded.
    if (m_selected >= 0)
        Select(m_selected);
    Modified = false;
}
