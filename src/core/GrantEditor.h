#pragma once
// The rights editor without its window: the function tree with one grant state
// per node (granted, refused, partly granted) for one user or group, and the
// grant rows it is saved as.
//
// Rows are written only for nodes at level 3 or deeper (the root is level 0)
// that have children: a window node with its buttons. Its GrantCtrl lists the
// granted names of its subtree, so granting one button of a window writes one
// row naming only that button, which lets the user open the window and press
// that button.
#include <QList>
#include <QString>

struct GrantNode {
    QString TreeID;
    QString FunctionID;
    QString Name;
    int Level = 0;      // 0 at the root
    int Parent = -1;    // index of the parent node, -1 for top nodes
    int End = 0;        // index after the last node of the subtree
    int State = -1;     // 1 granted, -1 refused, 0 partly granted
    enum Mark { NoMark, Granted, Refused } Image = NoMark;
    bool HasChildren = false;
    // Text of the tree node: name and, in brackets, the tree code.
    QString Text() const { return Name + QStringLiteral(" (") + TreeID + QLatin1Char(')'); }
};

class GrantEditor {
public:
    // Which state button the window shows for the selected node.
    enum Choice { NoChoice, Grant, Refuse, Partial };

    // Loads the tree and the stored grants of code + suffix ("g" for a group).
    // The built-in administrator "000" is refused (he holds every right).
    bool SetTarget(const QString& code, const QString& suffix = QString());
    QString OwnerId() const { return m_code + m_suffix; }
    QString Code() const { return m_code; }
    bool IsGroup() const { return !m_suffix.isEmpty(); }

    const QList<GrantNode>& Nodes() const { return m_nodes; }
    int IndexOfTreeID(const QString& treeId) const;

    // Selecting a node: the choice to show. A change of the shown choice
    // gives the node that state, as ticking the button does.
    Choice Select(int index);
    Choice Shown() const { return m_shown; }
    // The user ticks a state for the selected node: the subtree follows; a
    // refused parent of a granted node becomes partly granted.
    void Choose(Choice choice);

    // The GrantCtrl text a node would be saved with (empty: no row).
    QString GrantTextOf(int index) const;
    // Replaces the target's grant rows in one transaction; false leaves the
    // stored rows as they were.
    bool Save();
    // Back to the stored grants.
    void Reload();

    bool Modified = false;

private:
    void loadTree();
    void loadStates();
    void setState(int index, int state, bool mark);

    QString m_code;
    QString m_suffix;
    QList<GrantNode> m_nodes;
    int m_selected = -1;
    Choice m_shown = NoChoice;
};
