#pragma once
// The rows of one statement with bound values, read a page at a time: on
// PostgreSQL as a cursor on a connection of the stream's own (opened with the
// session's settings), because the driver would otherwise read the whole
// result at once and the server would plan for the whole result; inside an
// open transaction the session's connection runs it, so the reader sees the
// unit's own rows. On SQLite the statement steps as rows are read.

#include "SqlServices.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <memory>

class DbSession;
class PgCursor;

class RowStream {
public:
    RowStream();
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Runs the statement on the current session; a failure is reported the
    // way OpenQuerySQL reports it and leaves the stream at its end. On a
    // server cursor the first round trip brings firstFetch rows: a list asks
    // for one screen, so its first page costs no more than a screen.
    bool start(const QString& sql, const SqlParams& params, int firstFetch = MinFetch);
    // Reads up to n rows, handing each to row; returns how many came.
    int read(int n, const std::function<void(const QSqlQuery&)>& row);
    // Closes the statement (the stream is at its end).
    void stop();
    // Statements started later are planned for reading every row (a grouped
    // summary computes all its groups before its first row anyway), still
    // read a page at a time.
    void setWholeResultPlan(bool whole) { m_wholeResult = whole; }
    // Statements started later are planned for their first page of rows.
    void setFirstPagePlan(bool firstPage) { m_firstPage = firstPage; }
    bool atEnd() const { return m_atEnd; }
    // The columns of the statement started last.
    QSqlRecord record() const { return m_record; }

    // Rows the first read of a page asks the cursor for at least.
    static constexpr int MinFetch = 256;

private:
    bool fetchFromCursor(int n);
    void dropOwnConnection();
    DbSession* ownSession(DbSession& session);

    QString m_sql;
    SqlParams m_params;
    QSqlQuery m_query;
    QSqlRecord m_record;
    std::unique_ptr<PgCursor> m_cursor;     // PostgreSQL: the statement's cursor on m_own
    int m_asked = 0;                        // rows the last FETCH asked for
    int m_came = 0;                         // rows read from it so far
    bool m_atEnd = true;
    bool m_wholeResult = false;
    bool m_firstPage = false;
    std::unique_ptr<DbSession> m_own;       // PostgreSQL: the stream's own connection
    QString m_servedSession;                // connection name of the session m_own serves
};
