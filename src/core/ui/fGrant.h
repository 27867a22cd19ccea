#pragma once
// The rights editor ("授权管理"): the function tree of one user or group with
// a grant state per node. GrantEditor holds the states and saves them.
#include "GrantEditor.h"
#include "fBaseModal.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TZRadioButton;

class TfrmGrant : public TFormBaseModal {
    Q_OBJECT
public:
    explicit TfrmGrant(QWidget* parent = nullptr);

    // "g" for a group, empty for a user; set before SetTarget.
    QString Suffix;
    // Loads the tree and the target's grants; false for the administrator "000".
    bool SetTarget(const QString& code, const QString& displayName);

    GrantEditor& editor() { return m_editor; }
    QTreeWidgetItem* ItemOf(const QString& treeId) const;

    void btnSaveClick();
    void btnRefreshClick();
    void SelectNode(const QString& treeId);

    QTreeWidget* tvwData;
    QWidget* PanelGrant;
    TZRadioButton* rbnGrant;
    TZRadioButton* rbnRefuse;
    TZRadioButton* rbnPartial;
    QToolButton* btnExpand;
    QToolButton* btnShrink;

protected:
    void FormShow() override;
    bool FormCloseQuery() override;

private:
    void fillTree();
    void paintNodes();
    void selectionChanged();
    void showChoice(GrantEditor::Choice c);
    void userTicked(GrantEditor::Choice c);

    GrantEditor m_editor;
    QList<QTreeWidgetItem*> m_items;
    bool m_loading = false;
};
