#pragma once
// How the administration and options windows pick a warehouse, department or
// subject: the code trees in picker mode. Each hook returns the picked code,
// empty when nothing was picked; tests replace the hooks.
#include <QString>
#include <functional>

class QWidget;

using CodePicker = std::function<QString(QWidget* parent)>;

CodePicker& LocatePicker();
CodePicker& DeptPicker();
CodePicker& SubjectPicker();
