#pragma once
// Where the program keeps its files. What the original kept beside the program
// or in "c:\" lives in the per-user data folder.

#include <QString>

// The per-user data folder (created on first use).
QString AppDataDir();
// A file in that folder, e.g. AppDataFile("SQLErrIni.ini").
QString AppDataFile(const QString& name);
// The folder of the running program.
QString ProgramDir();
