#pragma once
// Loading the option rows and the workstation options into gSettings.

#include <QString>

// The workstation options of "参数设置", the user's discount ceiling and the
// option rows SoftUserMsg "000", MatSysOption "001" and MatIOSysOption "001".
// A missing row keeps every option as it is; a missing column keeps that
// option's current value.
void LoadSystemParams();
// The LIKE wildcard from SoftMsg "000" ("%" when the row or its value is empty).
void LoadSoftMsg();

// The Boolean reading of a stored option ("1", "True", "-1" ... are true).
bool OptionFlag(const QString& stored);
