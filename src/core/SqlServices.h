#pragma once
// The shared SQL services. Every window and posting routine reads and writes
// through these. Values are always bound ('?' placeholders, in order); table
// and column names handed to the generic routines are checked against the
// database catalogue and refused when unknown, before anything runs.
//
// Each routine has one failure policy, which callers rely on:
//  - passed on: the failure is shown (where noted) and logged in the SQL
//    error log, then an SqlError is thrown for the caller's rollback path;
//  - swallowed: shown and logged, and the routine returns false;
//  - silent: no report of its own; the SqlError passes on unchanged.

#include "SqlCondition.h"
#include "SqlError.h"

#include <QSqlQuery>
#include <functional>
#include <QString>
#include <QStringList>
#include <QVariantList>

using SqlParams = QVariantList;

// A fresh query on the current session (Database1 unless a DbScope says otherwise).
QSqlQuery NewQuery();
// The text of column i of the query's current row, one form for every reader
// and both engines: NULL and empty alike, numbers without trailing zeros,
// date-times as "yyyy-MM-dd HH:mm:ss".
QString FieldText(const QSqlQuery& query, int column);
// The same text for a value already read.
QString VariantText(const QVariant& v);
QString FieldText(const QSqlQuery& query, const QString& column);
// A value ready to bind: dates as text, Money as exact decimal text, bool as 0/1,
// a NUL in text as U+FFFD (every bound value passes here).
QVariant BindableValue(const QVariant& v);

// True when name is a plain SQL identifier (letters, digits, '_'; no digit first).
// The one check of every name that is put into SQL text.
bool IsPlainIdentifier(const QString& name);
// True when name is a plain identifier naming a table (or view) of the database.
bool IsKnownTable(const QString& table);
// True when both names are plain identifiers and the table has that column.
bool IsKnownColumn(const QString& table, const QString& column);

// Refuse a name that is not a table (a column of the table) of the database,
// before anything runs: passed on as SqlError ("未知的表: T", "未知的字段: T.C").
// With a message the refusal is also shown and logged, as a failed statement.
void RequireTable(const QString& table, const QString& message = QString());
void RequireColumn(const QString& table, const QString& column, const QString& message = QString());

// One statement prepared once on the current session and executed again for
// each row: many rows go through one of these, not a statement each.
class SqlStatement {
public:
    explicit SqlStatement(const QString& sql);
    // Binds the values in order and runs. Passed on ("SQL语句执行失败!").
    void exec(const SqlParams& params);
    QSqlQuery& query() { return m_query; }
    const QString& sql() const { return m_sql; }

private:
    QString m_sql;
    QSqlQuery m_query;
    bool m_prepared = false;
};

// While one lives (on this thread), a statement that fails on a unique key
// passes on as SqlError with isUniqueViolation() set, neither shown nor logged:
// a save that tested for the key first tells its own "...已存在" for the
// workstation that lost the race. Every other failure is reported as usual.
class UniqueKeyExpected {
public:
    UniqueKeyExpected();
    ~UniqueKeyExpected();
    UniqueKeyExpected(const UniqueKeyExpected&) = delete;
    UniqueKeyExpected& operator=(const UniqueKeyExpected&) = delete;
};

// Runs a statement without result set. Passed on ("SQL语句执行失败!"); with
// reportError false the failure passes on without message or log.
bool ExecuteSQL(const QString& sql, const SqlParams& params = {}, bool reportError = true);
// Opens sql on query (re-bound to the current session if it has no connection).
// False at once for an empty statement; a failure is swallowed.
bool OpenQuerySQL(QSqlQuery& query, const QString& sql, const SqlParams& params = {});
// How OpenQuerySQL reports a statement that failed to open: shown and logged.
void ReportOpenFailure(const QString& sql, const SqlParams& params, const QString& error);
// As OpenQuerySQL on the report connection ADOCnt (the main one when there is none).
bool OpenADOQuerySQL(QSqlQuery& query, const QString& sql, const SqlParams& params = {});
// Opens and moves to the first row; true when there is one. Swallowed.
bool OpenQueryHasRows(QSqlQuery& query, const QString& sql, const SqlParams& params = {});
// True when sql returns a row. Swallowed ("查找出错!").
bool SQLHasRows(const QString& sql, const SqlParams& params = {});

// Look-ups by key; passed on ("查找出错!").
bool KeyValueExists(const QString& table, const QString& keyField, const QString& keyValue);
bool KeyPrefixExists(const QString& table, const QString& keyField, const QString& prefix);
QString LookupFieldValue(const QString& table, const QString& keyField, const QString& keyValue,
                         const QString& resultField);
QString SQLFirstValue(const QString& sql, const SqlParams& params = {});
// Opens sql and returns the query before its first row. Passed on, with the
// message given ("查找出错!" when none).
QSqlQuery OpenPassedOn(const QString& sql, const SqlParams& params = {}, const QString& message = QString());
// For reads that repeat: runs sql on the session's prepared statement for it
// and hands the query to read, then resets it. Passed on as OpenPassedOn.
void ReadPrepared(const QString& sql, const SqlParams& params, const std::function<void(QSqlQuery&)>& read,
                  const QString& message = QString());
// Every element of values is emptied, then filled from the first row's columns.
// True whether or not a row came back.
bool SQLFirstValues(const QString& sql, const SqlParams& params, QStringList& values);
// Catalogue look-up; silent.
bool ColumnExists(const QString& table, const QString& column);

// Passed on ("删除表记录失败!"); true also when no row matched.
bool DeleteByKey(const QString& table, const QString& keyField, const QString& keyValue);
// Insert or update one row from names and text values; "True"/"False"
// (trimmed, any case) are stored as 1/0. Silent.
bool SaveRecordBySQL(const QString& table, const QString& keyField, const QString& keyValue, bool isInsert,
                     const QStringList& fieldNames, const QStringList& values);
// Reads the named fields of the row with the key; false when there is none. Silent.
bool ReadRecordFields(const QString& table, const QString& keyField, const QString& keyValue,
                      const QStringList& fieldNames, QStringList& values);
// Each element of fields holds a field name on entry and its value on return.
bool TableFindKeyValues(const QString& table, const QString& indexField, const QString& keyValue,
                        QStringList& fields);

// The message of a statement that failed to run; the statement follows it.
inline const QString kRunError = QStringLiteral("SQL语句执行有错,请重试!\rSQL语句:");

// List fillers. FillComboFromTable passes on (kRunError).
bool FillComboFromTable(const QString& table, const QString& field, QStringList& items);
// Trimmed first column of every row into gDialog.PickValues; false (untouched) when no row.
bool FillPickValues(const QString& sql, const SqlParams& params = {});
// Trimmed first column of every row; false and items untouched when no row.
bool FillComboFromSQL(const QString& sql, const SqlParams& params, QStringList& items);

// Sets column to newValue where it holds oldValue in every base table of the
// database that has a column of that name (any meaning), except skipTable
// (compared without case). Names come only from the catalogue and are quoted.
// Runs as one unit: it joins the caller's transaction or is its own. False
// (nothing changed) when no table has the column; a failing catalogue read
// passes on silently, a failing update as ExecuteSQL's.
bool RenameCodeEverywhere(const QString& skipTable, const QString& column, const QString& oldValue,
                          const QString& newValue);

// A LIKE on a pattern is written only through these, which give the comparison
// and its escape clause together, so "\" escapes the same way on both engines
// (PostgreSQL's default escape is "\" too, SQLite has none) and no statement
// can leave the clause out.
// "expr LIKE ? ESCAPE '\'" ("NOT LIKE" with negate), for a statement that binds
// its values in order itself.
QString LikeSql(const QString& expr, bool negate = false);
// The same with the pattern bound.
SqlCondition LikeCondition(const QString& expr, const QString& pattern, bool negate = false);
// "(a LIKE ? ... OR b LIKE ? ...)": one of the expressions matches pattern.
SqlCondition LikeAnyCondition(const QStringList& exprs, const QString& pattern);

// Typed text in a LIKE pattern.
// The text matched literally: its "\", "%" and "_" escaped.
QString LikeLiteral(const QString& text);
// The text as typed wildcards: "%" and "_" count, a "\" is a plain character.
QString LikeTypedPattern(const QString& pattern);
// "Starts with prefix" and "contains text", matched literally.
QString LikePrefixPattern(const QString& prefix);
QString LikeContainsPattern(const QString& text);
// "column contains text", matched literally as LikeContainsPattern does,
// served by the table's contains index on the column where it has one (see
// TableDef::containsIndex); alias qualifies the table in the statement. Empty
// text gives an empty condition.
SqlCondition ContainsCondition(const QString& table, const QString& column, const QString& text,
                               const QString& alias = QString());
