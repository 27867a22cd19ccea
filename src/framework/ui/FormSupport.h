#pragma once
// Steps that the window bases take alike, on any window.

#include "SqlCondition.h"

#include <QString>
#include <QStringList>
#include <functional>

class TFormBase;

// The button-rights test of a button that any one of words grants (as
// TFormBase::CheckButtonRight tests one): a refusal shows "你无此按钮的权限!".
bool CheckAnyButtonRight(const TFormBase& form, const QStringList& words);
// 页面设置 of form's print titled reportName, with the right "打印".
void RunPageSetup(TFormBase& form, const QString& reportName);

// A find dialog's 确认: keeps the condition build makes of its inputs for
// the list (gDialog.FindConditionSql). False after a failed lookup, told by
// the service, which keeps the dialog open.
bool TakeFindCondition(const std::function<SqlCondition()>& build);
