#pragma once
// TfrmDept "部门": the department tree. Users point to a department; the user
// editor opens it as its department picker (function "Dept"). On the tree
// editor base it adds the manager and telephone, shows the department's
// operating warehouse in hidden boxes (the window never sets it, so a saved
// department keeps its warehouse) and refuses to delete a department whose
// subtree a user belongs to. A code changed by 修改 follows into the users.

#include "fBaseTree.h"

class TfrmDept : public TfrmBaseTree {
    Q_OBJECT
public:
    explicit TfrmDept(QWidget* parent = nullptr);

    TZEdit* edtManager;
    TZEdit* edtTel;
    // The operating warehouse, shown to no one.
    QLabel* lblLocate;
    TZEdit* edtLocateID;
    TZEdit* edtLocateNM;

    void btnDelClick() override;

protected:
    void ShowFields(const RowValues& record) override;
    void ClearFields() override;
    void SaveFields(QVariantMap& record) override;
};
