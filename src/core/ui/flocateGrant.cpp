/*
 * Adapts the shared warehouse tick list to a user's viewing rights: the base class shows the
 * ticks, this class supplies the stored codes and saves the ticked ones.
 */
#include "flocateGrant.h"

#include <QToolButton>

TfrmlocateGrant::TfrmlocateGrant(QWidget* parent)
    : TfrmLocateChecks(QStringLiteral("说明:可查看的仓库和子仓库都要打勾选中,否则所做的单据不能显示"), true, parent)
{
    setObjectName(QStringLiteral("frmlocateGrant"));
    setWindowTitle(QStringLiteral("仓库权限控制"));
    btnSave->setText(QStringLiteral("确定"));
    connect(btnSave, &QToolButton::clicked, this, &TfrmlocateGrant::btnSaveClick);
}

QStringList TfrmlocateGrant::storedCodes(const QString& userCode) const
{
    return UserAdmin::ViewLocates(userCode);
}

void TfrmlocateGrant::btnSaveClick()
{
    // A failed save keeps the window open with its ticks and sends no signal.
    if (!UserAdmin::SaveViewLocates(UserCode(), CheckedCodes()))
        return;
    emit viewSaved(FirstCheckedName());
    accept();
}
