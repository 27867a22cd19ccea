#pragma once
// Backup and restore of one account set's database, without windows (used by
// the database settings window and by the exit sequence of the main window).
// SQLite: the engine's online backup, a consistent copy while others have the
// database open. PostgreSQL: pg_dump / pg_restore, run with argument lists.
// Files go to the folder "Bak", one file per database and day, each with its
// SHA-256 beside it ("<file>.sha256"), checked before a restore.

#include "DbSession.h"

#include <QDate>
#include <QString>

class DatabaseBackup {
public:
    enum class FileKind { Unknown, SQLite, PgDump };

    // bakDir defaults to the folder "Bak" of the data folder.
    explicit DatabaseBackup(const QString& bakDir = QString());

    const QString& bakDir() const { return m_bakDir; }
    // "<database>_<yyMMdd>" in the Bak folder, no extension; its checksum
    // beside it as "<database>_<yyMMdd>.sha256".
    QString backupFilePath(const ConnectionProfile& profile, const QDate& day = QDate::currentDate()) const;

    // Writes today's backup of the database (replacing an earlier one of the
    // same day only once the new copy is complete). Returns its path, or an
    // empty string with error filled.
    QString backup(const ConnectionProfile& profile, QString* error = nullptr) const;
    // Replaces the database's content by the backup, all or nothing (the
    // replaced content stays until the restore has succeeded). The database
    // must exist; the file must pass check().
    bool restore(const ConnectionProfile& profile, const QString& file, QString* error = nullptr) const;
    // Whether file may replace an account set on the profile's engine: a
    // backup of that engine, unchanged since written (its checksum), holding
    // an account set of this program (the version table names the core module).
    static bool check(const ConnectionProfile& profile, const QString& file, QString* error = nullptr);

    static FileKind fileKind(const QString& file);
    static QString checksumPath(const QString& file) { return file + QStringLiteral(".sha256"); }

private:
    QString m_bakDir;
};
