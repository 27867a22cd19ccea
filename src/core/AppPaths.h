#pragma once
// Where the program keeps its files: the shared INI files, logs and backups
// live in the per-user data folder, writable whoever installed the program.

#include <QString>

// The per-user data folder (created on first use).
QString AppDataDir();
// A file in that folder, e.g. AppDataFile("SQLErrIni.ini").
QString AppDataFile(const QString& name);
// The folder of the running program.
QString ProgramDir();
