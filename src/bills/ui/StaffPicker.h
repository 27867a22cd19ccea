#pragma once
// The staff picker the bill and record windows open from their people edits.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The staff picker over Personnel (codes and names, or names alone) run
// through exec (the dialog's own exec when none; tests answer it): the name
// picked, empty when none.
QString PickStaffName(QWidget* parent, bool withCodes = true, const std::function<void(QDialog*)>& exec = {});
