#pragma once
// The warehouses a user may view ("仓库权限控制").
#include "fSelLocate.h"

class TfrmlocateGrant : public TfrmLocateChecks {
    Q_OBJECT
public:
    explicit TfrmlocateGrant(QWidget* parent = nullptr);
    void btnSaveClick();

signals:
    // After a save: the name of the first ticked warehouse (empty when none).
    void viewSaved(const QString& firstName);

protected:
    QStringList storedCodes(const QString& userCode) const override;
};
