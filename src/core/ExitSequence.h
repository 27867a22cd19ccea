#pragma once
// What happens when the main window is closed, without its window:
// the confirmation, the log-out time of this login's LogFile row, the
// reminder to back up the database and the removal of the scratch files.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class ExitSequence {
public:
    enum class Outcome {
        Stay,       // the main window stays open
        Quit,       // every step ran; the program may end
        ForceQuit,  // the database is gone and the user chose to end at once
    };

    ExitSequence();

    // The clock (tests put a fixed time here).
    std::function<QDateTime()> Now;
    // Folder of the backup files; empty for the default "Bak".
    QString BakDir;

    Outcome Run();

    // The steps, in the order Run takes them.
    bool ConfirmExit() const;
    // Writes LogOutTime and TimeCount into the LogFile row of the last-login
    // record. Stay or ForceQuit when the table cannot be reached; Quit otherwise.
    Outcome WriteLogOut() const;
    // Offers the backup when it is due; false when a backup was wanted and failed.
    bool OfferBackup() const;
    void DeleteScratchFiles() const;

    // Date of the last backup of this account set ("yyyy-MM-dd"; empty when none).
    static QString LastBackupDate();
    static void StoreLastBackupDate(const QDate& day);
    // Whether automatic backup is on and the last one is at least the
    // configured number of days old (or there was none).
    bool BackupDue() const;
    // The files removed when the program ends.
    static QStringList ScratchFiles();
};
