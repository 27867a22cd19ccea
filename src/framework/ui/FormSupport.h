#pragma once
// Steps that the window bases take alike, on any window.

#include <QString>
#include <QStringList>

class TFormBase;

// The button-rights test of a button that any one of words grants (as
// TFormBase::CheckButtonRight tests one): a refusal shows "你无此按钮的权限!".
bool CheckAnyButtonRight(const TFormBase& form, const QStringList& words);
// 页面设置 of form's print titled reportName, with the right "打印".
void RunPageSetup(TFormBase& form, const QString& reportName);
