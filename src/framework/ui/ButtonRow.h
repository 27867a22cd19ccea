#pragma once
// The row of buttons under a dialog's inputs.

#include <QList>

class QHBoxLayout;
class QWidget;

// The buttons of right at the right end of the row (确认, 取消, ...), those of
// left at its left end, in the order given.
QHBoxLayout* NewButtonRow(const QList<QWidget*>& right, const QList<QWidget*>& left = {});
