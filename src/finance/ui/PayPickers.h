#pragma once
// The pickers the payables windows open from their header edits: the
// provider list and the pay types. Each runs through exec, the window's
// picker runner that tests answer.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

using PickerExec = std::function<void(QDialog*)>;

// The code of the provider picked, empty when none: the list titled 编号 and
// 供应商名称 (and 拼音代码 where withPinyin), filtered by initFilter.
QString PickProviderCode(QWidget* parent, const PickerExec& exec, bool withPinyin = false,
                         const QString& initFilter = QString());
// The name of the pay type picked, empty when none.
QString PickPayTypeName(QWidget* parent, const PickerExec& exec);
