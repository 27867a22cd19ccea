#pragma once
// What the database settings window does with its values, without widgets:
// the checks, the stored profile, the probe and the create / attach / restore
// questions. The window supplies the values and a file chooser and wires the
// buttons; every message goes through ShowMsgBox.

#include "DbSession.h"

#include <QString>
#include <functional>

class DatabaseSetup {
public:
    enum class Field { None, Server, Database, User, Other };

    // Asks for a backup file; false when the dialog was closed without a choice.
    using FileChooser = std::function<bool(const QString& title, const QString& folder, const QString& name,
                                           QString* chosen)>;

    explicit DatabaseSetup(FileChooser chooser);

    // The values the window shows on opening: the stored ones, or the defaults
    // of a new workstation; never a password (the session keeps a typed one).
    static ConnectionProfile InitialValues();

    // The required values and their form; shows the reason and returns the
    // field to focus, Field::None when the values may be used.
    Field check(const ConnectionProfile& typed) const;

    // 确认: probes the server and, for a missing database, offers to create
    // it; the values are stored only when the database was found or made (a
    // refused setting leaves the stored one as it was). True when the window
    // may close.
    bool confirm(const ConnectionProfile& typed);
    // 建立数据库: attach an existing SQLite file, or create the database from the
    // delivered rows or a chosen backup. True when a database is ready.
    bool createDatabase(const ConnectionProfile& typed);
    // 恢复数据库: a chosen backup over the existing database.
    bool restoreDatabase(const ConnectionProfile& typed);

    // Names the delivered data in the create question.
    static QString BuiltInDataName();

private:
    bool attach(const ConnectionProfile& p);
    bool chooseBackup(const QString& title, const ConnectionProfile& p, bool cancelIsError, QString* file);

    FileChooser m_chooser;
};
