#pragma once
// Moving a one-record editor through its table in key order, and the INI
// sections in which the editor stashes or copies its inputs.

#include "SqlCondition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

enum class NavMove { First, Prior, Next, Last };

// "First", "Prior", "Next", "Last" in any case; false for anything else.
bool ParseNavMove(const QString& where, NavMove& move);

// The key the move reaches from currentKey (for a new record: Prior goes to the
// last key), over the rows that meet filter (every row when it is empty).
// Empty when there is none. Table and key field are checked; a failing
// statement passes on (SqlError).
QString NavTargetKey(const QString& table, const QString& keyField, NavMove move, const QString& currentKey,
                     bool isNewRecord, const SqlCondition& filter = {});

// What a window lends one step of its browse: the snapshot it takes once the
// move is valid, and the switches of its backward (first, prior) and forward
// (next, last) commands.
struct BrowseHooks {
    std::function<void()> beforeMove;
    std::function<void(bool)> enableBack;
    std::function<void(bool)> enableForward;
};
// One browse step of an editor window by where ("FIRST", "PRIOR", "NEXT",
// "LAST"): refuses an unset table or key with the message naming them, sets
// the commands as the move goes and returns the key to show. Empty when there
// is nothing to show; the reason (a new record going forward, an end of the
// table, a failing statement) has been shown and the commands of that end
// switched off.
QString BrowseStep(const QString& table, const QString& keyField, const QString& where, const QString& currentKey,
                   bool isNewRecord, const SqlCondition& filter, const BrowseHooks& hooks);

// The checks before a copied record or bill (noun "数据" or "单据") is pasted
// into a window: a copy of that window in copySection, a window that may be
// changed, and the user's Yes. A refusal is shown; false then.
bool PasteConfirmed(const QString& copySection, bool editable, const QString& noun);

// The editor's inputs as (name, value) pairs in a section of
// "单据中间文件.ini"; writing erases the section first.
inline const QString RecordIniName = QStringLiteral("单据中间文件");
void WriteRecordSection(const QString& section, const QList<QPair<QString, QString>>& values);
// Value of name in the section; missing gives ok false.
QString ReadRecordValue(const QString& section, const QString& name, bool* ok = nullptr);
// The same, none when the section lacks name.
std::optional<QString> StoredRecordValue(const QString& section, const QString& name);
