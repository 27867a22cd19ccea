#pragma once
// Shows ShowMsgBox requests in a QMessageBox.
void InstallWidgetMsgBox();
