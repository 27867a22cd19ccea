#pragma once
// The SQL error log and other append-only INI logs. Each entry is one section
// named by its time stamp, holding a separator line, the statement under the
// key "{" + time stamp + "}", and the values bound to it.

#include <QString>
#include <QVariantList>

// Appends one entry to FileName (a path, or a bare name in the data folder).
// Section defaults to the current date and time with milliseconds; a section
// that already exists in the file gets a counter, so no entry overwrites another.
void WriteIniLog(const QString& section, const QString& fileName, const QString& text,
                 const QVariantList& params = {}, const QString& errorText = {});

// Path of "SQLErrIni.ini".
QString SqlErrorLogPath();

// Appends a failed statement to the SQL error log.
void LogSqlFailure(const QString& statement, const QVariantList& params, const QString& errorText);
