#pragma once
// The user administration ("用户管理"): users and groups, their editors, the
// rights editor, the warehouse editors and copying of rights.
#include "UserAdmin.h"

#include <QDialog>
#include <functional>

class QAction;
class QToolButton;
class TZListView;

class TfrmUserManager : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserManager(QWidget* parent = nullptr);

    // The rights string the window was opened with.
    QString RightsText;

    void ListUsers(const QString& groupCode);
    void PutGroupItem(const QStringList& values, bool append);
    QString SelectedUser() const;
    QString SelectedGroup() const;
    bool SelectUser(const QString& code);

    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnGrantClick();
    void btnOperateLocateClick();
    void btnViewLocateClick();
    void CopyRightsClick();
    void btnNewGroupClick();
    void btnEditGroupClick();
    void btnDeleteGroupClick();
    void btnGrantGroupClick();

    // Where the source of a copy of rights is chosen (a list dialog).
    std::function<QString(const QStringList& names)> ChooseCopySource;

    TZListView* lvGroup;
    TZListView* lvUser;
    QToolButton* btnExit;
    QToolButton* btnNewGroup;
    QToolButton* btnEditGroup;
    QToolButton* btnDeleteGroup;
    QToolButton* btnGrantGroup;
    QToolButton* btnNew;
    QToolButton* btnEdit;
    QToolButton* btnDelete;
    QToolButton* btnGrant;
    QToolButton* btnOperateLocate;
    QToolButton* btnViewLocate;
    QToolButton* btnCopyRights;
    QAction* popCopyRights;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    bool allowed(const QString& caption) const;
    void groupSelectionChanged();
    void userSelectionChanged();
    void fillGroups();
    void putUserRow(const UserListRow& row, bool append);
    void openUserEditor(bool isNew);
    void openGroupEditor(bool isNew);
    void openGrant(const QString& code, const QString& suffix, const QString& displayName);

    QList<QAction*> m_groupActions;
    QList<QAction*> m_userActions;
};
