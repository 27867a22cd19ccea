#pragma once
// Account sets (账套): the names listed in "DB.ini", the data source each one
// uses (KVPOSTY, KVPOSTY1 .. KVPOSTY9) and the connection profile stored under
// that data source's key. The database password is never written: it lives in
// memory for the session (typed in the settings window or asked at connect),
// or PostgreSQL reads it from libpq's password file.

#include "DbSession.h"

#include <QString>
#include <QStringList>

inline constexpr int kMaxAccountSets = 10;

// The caption of the default set; always the first entry of the chooser.
QString DefaultAccountSetName();

// The non-empty names of section "DBName", keys "0" to "9", in key order.
QStringList ReadDbIniNames(const QString& iniPath);
// The "DB.ini" in effect: the one in the data folder, else the one beside the program.
QString DbIniPath();
// The chooser's list: the names of DB.ini with the first shown as the default set.
QStringList AccountSetList(const QStringList& iniNames);

// Data source of the set at position (0 the default set).
QString DataSourceForPosition(int position);
// Position of the chosen set in list: by text, else by the selected index; -1 when none.
int AccountSetPosition(const QStringList& list, const QString& text, int selectedIndex);
// Makes the set at position current: ProjectName and OdbcKeyPath.
void SelectAccountSet(int position);
// Checks the chooser's choice, shows the reason when it is refused, else selects
// the set and remembers its name as the workstation's current set.
bool ApplyAccountSetChoice(const QStringList& list, const QString& text, int selectedIndex);

// Workstation values under RegBasePath + "\参数设置".
QString WorkstationSettingsKey();
QString CurrentAccountSetName();              // "账套名称", the default set's name when empty
void StoreCurrentAccountSetName(const QString& name);
bool ShowAccountSetPath();                    // "是否显示帐套路径" is "Yes"

// The profile stored under a data-source key ("Server", "Database", "LastUser",
// "Port", "Driver"). hasServer tells whether "Server" was set.
ConnectionProfile ReadStoredProfile(const QString& odbcKeyPath, bool* hasServer = nullptr);
// Writes the values as given; never the password.
void WriteStoredProfile(const QString& odbcKeyPath, const ConnectionProfile& profile);
// The trimmed "Database" of the key.
QString StoredDatabaseName(const QString& odbcKeyPath);
// Registers the data source in the list of data sources and writes its
// "Database" and "Driver".
void AddOdbcDataSource(const QString& dsn, const QString& database, DbType type);

// The embedded default: an SQLite file named after the data source in the data folder.
QString DefaultSqliteFolder();
ConnectionProfile EmbeddedDefaultProfile(const QString& dataSource);
// The values the settings window shows for a data source with nothing stored.
ConnectionProfile NewWorkstationProfile(DbType type);
// The name the settings window shows for the local PostgreSQL server.
QString LocalServerName();

// Password for this session only, per data source.
void SetSessionPassword(const QString& dataSource, const QString& password);
QString SessionPassword(const QString& dataSource);

// True when the typed values may reach a connection, a file name or a tool's
// arguments; otherwise why not (a message for the user).
bool CheckProfileInput(const ConnectionProfile& profile, QString* why);
// The profile as it is opened: PostgreSQL names folded to lower case (we never
// quote identifiers), "(local)" as the default socket, the login of the settings
// when none is stored, and the session's password.
ConnectionProfile ConnectableProfile(const ConnectionProfile& stored, const QString& dataSource);

// The maker's support web address, ending the welcome line and set-up failures.
QString SupportWebAddress();
