#include "FormSupport.h"

#include "Globals.h"
#include "MsgBox.h"
#include "Rights.h"
#include "fBase.h"
#include "SqlError.h"
#include "fPageSetup.h"

bool CheckAnyButtonRight(const TFormBase& form, const QStringList& words)
{
    if (!form.CheckRights || gLogin.IsSuperUser)
        return true;
    for (const QString& w : words)
        if (HasButtonRight(form.RightsText, w))
            return true;
    ShowMsgBox(QStringLiteral("你无此按钮的权限!"));
    return false;
}

void RunPageSetup(TFormBase& form, const QString& reportName)
{
    if (!form.CheckButtonRight(QStringLiteral("打印")))
        return;
    TfrmPageSetup dlg(&form);
    dlg.ReportName = reportName;
    dlg.exec();
}

bool TakeFindCondition(const std::function<SqlCondition()>& build)
{
    try {
        gDialog.FindConditionSql = build();
    } catch (const SqlError&) {
        return false;
    }
    return true;
}
