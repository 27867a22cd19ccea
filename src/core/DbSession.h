#pragma once
// Database connections. The data module TdtmSys holds the program's main
// connection Database1 and its twin ADOCnt (used by report windows); every
// service routine runs on the current session, which a DbScope can switch
// (a second workstation in tests, a maintenance connection in database set-up).

#include "Dialect.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct ConnectionProfile {
    DbType type = DbType::SQLite;
    QString server;    // SQLite: data folder; PostgreSQL: host name or socket folder
    QString database;  // SQLite: file name in the data folder (or a full path); PostgreSQL: database
    QString user;      // PostgreSQL login
    int port = 0;      // PostgreSQL port, 0 for the default
    QString password;  // kept in memory only; never written to settings
    QString refusal;   // why the stored settings may not be opened (an unknown driver); open refuses

    // SQLite only: the file the profile names ("<database>.db" when no suffix).
    QString sqliteFilePath() const;
    QString describe() const; // for the status bar and messages; never shows the password
};

// The client library's connection under a PostgreSQL connection; null for
// another driver.
struct pg_conn;
pg_conn* PgConnectionOf(const QSqlDatabase& db);

class DbSession {
public:
    // Opens a connection under a unique Qt connection name. Returns null and
    // fills error when the server or file cannot be opened.
    static std::unique_ptr<DbSession> open(const ConnectionProfile& profile, QString* error,
                                           const QString& purpose = QStringLiteral("main"));
    // Opens a bare connection with a session's settings for the calling
    // thread, which is not the UI thread (a Qt connection serves the thread
    // that opened it): no catalogue, no statements kept, never current. Its
    // connection name, empty (error filled) when it does not open; the caller
    // closes and removes it.
    static QString OpenThreadConnection(const ConnectionProfile& profile, QString* error);
    ~DbSession();
    DbSession(const DbSession&) = delete;
    DbSession& operator=(const DbSession&) = delete;

    QSqlDatabase db() const;
    const QString& connectionName() const { return m_name; }
    const Dialect& dialect() const { return *m_dialect; }
    const ConnectionProfile& profile() const { return m_profile; }
    bool isPostgres() const { return m_dialect->type() == DbType::PostgreSQL; }

    // Catalogue of tables and columns, cached until the next DDL statement.
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    // Also drops the prepared statements: a changed table may change their plans.
    void invalidateCatalog();

    // A statement prepared once on this connection and executed again with
    // new values (PostgreSQL's driver otherwise prepares and drops a statement
    // for every run). Null, with the driver's error, when it does not prepare. The cache keeps a bounded
    // number; beyond it each call prepares anew. Kept until the next DDL
    // statement or until the session closes.
    std::shared_ptr<QSqlQuery> preparedStatement(const QString& sql, QString* error);
    // Drops one after a failure, so the next use prepares it again.
    void forgetStatement(const QString& sql) { m_statements.remove(sql); }

    // Called with each session just before it closes: what was opened for a
    // session (a list's own connection) closes with it. A connection opened
    // again (reopen) closes the old one first, under the old name.
    static void AddCloseListener(std::function<void(const DbSession&)> listener);

    // Whether the server has dropped the connection (it restarted, or ended
    // the backend): PostgreSQL's client library finds it broken at the first
    // statement after. A file does not drop: always false on SQLite.
    bool connectionLost() const;
    // Opens the connection again with the session's profile, under a new Qt
    // connection name, with its settings (keepSetting); the statements kept
    // for the old one go with it. No unit survives: the transaction state is
    // reset. False (error filled, the old connection kept) when the server
    // cannot be reached.
    bool reopen(QString* error = nullptr);
    // Opens a dropped connection again where no unit is open on it, quietly;
    // true when the connection can be used.
    bool reopenIfLost();
    // Runs a session setting now and again after every reopen.
    bool keepSetting(const QString& statement);

    // Transaction state (see DbTrans.h).
    int txDepth = 0;
    bool txPoisoned = false;

private:
    DbSession() = default;
    void loadCatalog();

    QString m_name;
    QString m_purpose;
    QStringList m_settings;
    void* m_pgconn = nullptr; // the client library's connection, to ask its state
    qint64 m_nextReopen = 0;  // after a reopen that failed, no other try before
    ConnectionProfile m_profile;
    std::unique_ptr<Dialect> m_dialect;
    bool m_catalogLoaded = false;
    QHash<QString, QSet<QString>> m_catalog; // lower-case table -> lower-case columns
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};

// The session the service routines use; null before the connection.
DbSession* CurrentSession();
// Same, but throws SqlError("没有数据库连接") when there is none.
DbSession& RequireSession();

// Makes another session current for its lifetime.
class DbScope {
public:
    explicit DbScope(DbSession* session);
    ~DbScope();
    DbScope(const DbScope&) = delete;
    DbScope& operator=(const DbScope&) = delete;

private:
    DbSession* m_previous;
};

// The data module: the program's connection and its report twin.
class TdtmSys {
public:
    static TdtmSys& instance();

    // Opens Database1, then ADOCnt on the same database. On failure both are closed.
    bool Connect(const ConnectionProfile& profile, QString* error);
    void Disconnect();
    bool Connected() const { return m_database1 != nullptr; }

    DbSession* Database1() const { return m_database1.get(); }
    DbSession* ADOCnt() const { return m_adoCnt.get(); }
    const ConnectionProfile& Profile() const { return m_profile; }

private:
    std::unique_ptr<DbSession> m_database1;
    std::unique_ptr<DbSession> m_adoCnt;
    ConnectionProfile m_profile;
};

inline TdtmSys& dtmSys() { return TdtmSys::instance(); }
