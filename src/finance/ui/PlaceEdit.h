#pragma once
// The one-line edits of the finance windows, laid out by position.

#include <QString>

class QLineEdit;
class QWidget;

// A new edit named name on parent at x, y, w wide and one line high.
QLineEdit* PlaceEdit(QWidget* parent, const QString& name, int x, int y, int w);
