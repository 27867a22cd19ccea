#pragma once
// Creating, probing and replacing an account set's database, without windows.
// Profiles are the connectable form (ConnectableProfile). On PostgreSQL the
// administrative work runs on the maintenance database "postgres"; database
// names reach CREATE/DROP DATABASE only as checked plain identifiers.

#include "DbSession.h"

#include <QString>

namespace DatabaseAdmin {

// Whether the database exists. False with error when the server (or, for
// SQLite, the data folder) cannot be reached.
bool DatabaseExists(const ConnectionProfile& profile, bool* exists, QString* error);
// Where the data lives, for messages: the SQLite file, or server/database.
QString DataLocation(const ConnectionProfile& profile);

bool CreateEmptyDatabase(const ConnectionProfile& profile, QString* error);
bool DropDatabase(const ConnectionProfile& profile, QString* error);
// Brings the database to the delivered schema with its default rows.
bool FillWithDefaults(const ConnectionProfile& profile, QString* error);
// SQLite only: the existing file is a sound database that can be used as it is.
bool CheckAttachable(const ConnectionProfile& profile, QString* error);

// Creates the database and fills it, from the delivered rows when backupFile
// is empty, else from that backup. An existing database is replaced only when
// replaceExisting is set. A database this call created is removed again when
// filling it fails, so a half-built database is never left behind.
bool CreateDatabase(const ConnectionProfile& profile, const QString& backupFile, bool replaceExisting,
                    QString* error);

} // namespace DatabaseAdmin
