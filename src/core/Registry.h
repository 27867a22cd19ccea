#pragma once
// The workstation's settings (per-user window layouts, last login, options of
// this workstation), over QSettings. Key paths keep their names ("KVSoft\<title>\FormFormat\<caption>");
// backslashes become settings groups. HKEY_CURRENT_USER and the data-source keys
// of HKEY_LOCAL_MACHINE are two separate files in the user's settings folder.

#include <QString>
#include <QStringList>

enum class RegRoot { LocalMachine, CurrentUser };

QString RegReadString(RegRoot root, const QString& key, const QString& name, const QString& defaultValue = {});
void RegWriteString(RegRoot root, const QString& key, const QString& name, const QString& value);
bool RegValueExists(RegRoot root, const QString& key, const QString& name);
void RegDeleteValue(RegRoot root, const QString& key, const QString& name);
// Every value name directly under key.
QStringList RegValueNames(RegRoot root, const QString& key);

// Reads (write false) or writes (write true) the named string values under one
// key. Reading fills values with one entry per name ("" when absent). The key is
// created when missing; the result says whether it existed before the call.
bool ReadWriteRegStrings(RegRoot root, const QString& key, const QStringList& names, QStringList& values,
                         bool write);
// True when the key exists (has values or sub-keys, or was created empty).
bool RegistryKeyExists(RegRoot root, const QString& key);

// Forces pending writes to disk (tests and shutdown).
void RegFlush();
