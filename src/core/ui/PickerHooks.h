#pragma once
// How the administration and options windows pick a warehouse, department or
// subject. Each hook returns the picked code, empty when nothing was picked.
// Until the tree pickers are wired in, a plain list of code and name stands in.
#include <QString>
#include <functional>

class QWidget;

using CodePicker = std::function<QString(QWidget* parent)>;

CodePicker& LocatePicker();
CodePicker& DeptPicker();
CodePicker& SubjectPicker();

// The stand-in: a modal list over a code table; empty when cancelled.
QString PickCodeFromList(QWidget* parent, const QString& caption, const QString& table, const QString& keyField,
                         const QString& nameField);
