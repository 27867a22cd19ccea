#pragma once
// Moving a one-record editor through its table in key order, and the INI
// sections in which the editor stashes or copies its inputs.

#include "SqlCondition.h"

#include <QList>
#include <QPair>
#include <QString>

enum class NavMove { First, Prior, Next, Last };

// "First", "Prior", "Next", "Last" in any case; false for anything else.
bool ParseNavMove(const QString& where, NavMove& move);

// The key the move reaches from currentKey (for a new record: Prior goes to the
// last key), over the rows that meet filter (every row when it is empty).
// Empty when there is none. Table and key field are checked; a failing
// statement passes on (SqlError).
QString NavTargetKey(const QString& table, const QString& keyField, NavMove move, const QString& currentKey,
                     bool isNewRecord, const SqlCondition& filter = {});

// The editor's inputs as (name, value) pairs in a section of
// "单据中间文件.ini"; writing erases the section first.
inline const QString RecordIniName = QStringLiteral("单据中间文件");
void WriteRecordSection(const QString& section, const QList<QPair<QString, QString>>& values);
// Value of name in the section; missing gives ok false.
QString ReadRecordValue(const QString& section, const QString& name, bool* ok = nullptr);
