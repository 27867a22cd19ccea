#pragma once
// Backup and restore of one account set's database, without windows (used by
// the database settings window and by the exit sequence of the main window).
// SQLite: the engine's online backup, a consistent copy while others have the
// database open. PostgreSQL: pg_dump / pg_restore, run with argument lists.
// Files go to the folder "Bak", one file per database and day.

#include "DbSession.h"

#include <QDate>
#include <QString>

class DatabaseBackup {
public:
    enum class FileKind { Unknown, SQLite, PgDump };

    // bakDir defaults to the folder "Bak" of the data folder.
    explicit DatabaseBackup(const QString& bakDir = QString());

    const QString& bakDir() const { return m_bakDir; }
    // "<database>_<yyyyMMdd>.bak" in the Bak folder.
    QString backupFilePath(const ConnectionProfile& profile, const QDate& day = QDate::currentDate()) const;

    // Writes today's backup of the database (replacing an earlier one of the
    // same day only once the new copy is complete). Returns its path, or an
    // empty string with error filled.
    QString backup(const ConnectionProfile& profile, QString* error = nullptr) const;
    // Replaces the database's content by the backup, all or nothing. The
    // database must exist; the file must be a backup of the profile's engine.
    bool restore(const ConnectionProfile& profile, const QString& file, QString* error = nullptr) const;

    static FileKind fileKind(const QString& file);

private:
    QString m_bakDir;
};
