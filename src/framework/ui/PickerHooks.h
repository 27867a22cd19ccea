#pragma once
// How the administration and options windows pick a warehouse, department or
// subject. The program binds the hooks to the code trees in picker mode; each
// returns the picked code, empty when nothing was picked (so, until bound).
// Tests set their own.
#include <QString>
#include <functional>

class QWidget;

using CodePicker = std::function<QString(QWidget* parent)>;

CodePicker& LocatePicker();
CodePicker& DeptPicker();
CodePicker& SubjectPicker();
