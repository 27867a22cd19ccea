#pragma once
// PostgreSQL's client programs (pg_dump, pg_restore, psql), run with argument
// lists and the connection given as --option=value, so no typed text is ever
// read as a shell word or another option. A password typed for the session
// reaches the child through its environment only.

#include "DbSession.h"

#include <QString>
#include <QStringList>

// Runs tool with the profile's connection options and extra arguments (the
// database goes last). False with the tool's message in error.
bool RunPgTool(const QString& tool, const ConnectionProfile& profile, const QStringList& extraArgs,
               QString* error);
// Runs pg_restore on a dump without a connection (e.g. --list); its standard
// output in out. False with the tool's message in error.
bool ReadPgDump(const QString& dumpFile, const QStringList& args, QByteArray* out, QString* error);
// Replaces every table of the database by the dump's content in one transaction.
bool RestorePgDump(const ConnectionProfile& profile, const QString& dumpFile, QString* error);
