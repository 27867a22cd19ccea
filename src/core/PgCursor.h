#pragma once
// A server-side cursor on a PostgreSQL connection: the statement is declared
// once, its values bound (never spliced into the text), and its rows are
// fetched a page at a time. Declared as a cursor, the statement is planned to
// yield its first rows at once rather than to sort the whole result first.
// The cursor lives in a read-only transaction of the connection, so the
// connection must serve nothing else while it is open; the transaction ends
// when the cursor is closed (or destroyed).

#include "SqlServices.h"

#include <QSqlDatabase>
#include <QSqlQuery>

class PgCursor {
public:
    explicit PgCursor(QSqlDatabase db);
    ~PgCursor();
    PgCursor(const PgCursor&) = delete;
    PgCursor& operator=(const PgCursor&) = delete;

    // Begins the transaction and declares the statement (? placeholders, values
    // in order). On failure nothing stays open and error holds the server's text.
    // wholeResult plans the statement to yield every row, as a plain run does
    // (for a statement whose every row is read anyway, such as a grouped summary);
    // firstPage plans it for a page of its rows, where the server's default
    // plans for a tenth of them (a sort of thousands before the first).
    bool declare(const QString& sql, const SqlParams& params, QString* error, bool wholeResult = false,
                 bool firstPage = false);
    // Runs FETCH for the next n rows into query; false on failure.
    bool fetch(int n, QSqlQuery& query, QString* error);
    // Closes the cursor and ends its transaction; harmless when not open.
    void close();
    bool isOpen() const { return m_open; }

    // The statement with ? placeholders numbered $1, $2, ... (quoted text,
    // quoted names and comments left alone).
    static QString numberedPlaceholders(const QString& sql);

private:
    QSqlDatabase m_db;
    bool m_open = false;
};
