#pragma once
// The terminal window run for an import, and its rows read afterwards.

#include "BillLookups.h"

class QWidget;

// Shows the terminal window (BillImportUi::CKMachineDialog) and, once it is
// confirmed, reads the workstation's terminal rows. False when there is no
// window, it was not confirmed, or the rows cannot be read ("没有盘点机数据" told).
bool TerminalRowsFromDialog(QWidget* parent, const QString& computerName, QList<TerminalData::Row>& rows);
