#pragma once

class QWidget;

// Shows an open window on top of the others and makes it the active one: a
// child of the main window maximised in the work area, any other window raised.
void BringWindowForward(QWidget* window);
