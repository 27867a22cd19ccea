#include "DbSession.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include "SqlError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <vector>

namespace {
// Per thread: a worker thread works on a session of its own.
thread_local DbSession* g_current = nullptr;
std::atomic<int> g_counter{0};

std::vector<std::function<void(const DbSession&)>>& closeListeners()
{
    // Never destroyed: sessions still close while the program exits.
    static auto* listeners = new std::vector<std::function<void(const DbSession&)>>;
    return *listeners;
}
} // namespace

void DbSession::AddCloseListener(std::function<void(const DbSession&)> listener)
{
    closeListeners().push_back(std::move(listener));
}

QString ConnectionProfile::sqliteFilePath() const
{
    QString file = database.trimmed();
    if (file.isEmpty())
        return QString();
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".db");
    if (QDir::isAbsolutePath(file) || server.trimmed().isEmpty())
        return QDir::cleanPath(file);
    return QDir::cleanPath(QDir(server.trimmed()).filePath(file));
}

QString ConnectionProfile::describe() const
{
    if (type == DbType::SQLite)
        return sqliteFilePath();
    QString s = server.isEmpty() ? QStringLiteral("localhost") : server;
    if (port > 0)
        s += QStringLiteral(":%1").arg(port);
    return s + QLatin1Char('/') + database;
}

namespace {
// Adds and opens the Qt connection name with the profile's settings and runs
// the dialect's session set-up; removes it again when it does not open.
bool configure(const ConnectionProfile& profile, const Dialect& dialect, const QString& name, QString* error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), name);
    if (profile.type == DbType::SQLite) {
        QString path = profile.sqliteFilePath();
        if (path.isEmpty()) {
            if (error)
                *error = QStringLiteral("数据库文件名为空");
            QSqlDatabase::removeDatabase(name);
            return false;
        }
        db.setDatabaseName(path);
    } else {
        if (!profile.server.isEmpty())
            db.setHostName(profile.server);
        if (profile.port > 0)
            db.setPort(profile.port);
        db.setDatabaseName(profile.database);
        if (!profile.user.isEmpty())
            db.setUserName(profile.user);
        // Without a typed password libpq reads its password file.
        if (!profile.password.isEmpty())
            db.setPassword(profile.password);
    }
    db.setConnectOptions(dialect.connectOptions());
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        // The driver speaks English: a Chinese line first, its text below.
        if (error)
            *error = QStringLiteral("数据库连接失败,请检查服务器、端口、数据库名和用户!") + QStringLiteral("\r\r") +
                     db.lastError().text().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    for (const QString& stmt : dialect.sessionSetup()) {
        QSqlQuery q(db);
        q.exec(stmt);
    }
    return true;
}
} // namespace

PGconn* PgConnectionOf(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

std::unique_ptr<DbSession> DbSession::open(const ConnectionProfile& profile, QString* error, const QString& purpose)
{
    if (!profile.refusal.isEmpty()) {
        if (error)
            *error = profile.refusal;
        return nullptr;
    }
    // Opening never makes a folder: settings naming a missing one would
    // otherwise start a new, empty account set there.
    if (profile.type == DbType::SQLite && !profile.sqliteFilePath().isEmpty() &&
        !QFileInfo(profile.sqliteFilePath()).absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("数据目录%1不存在,请检查!").arg(QFileInfo(profile.sqliteFilePath()).absolutePath());
        return nullptr;
    }
    std::unique_ptr<DbSession> s(new DbSession);
    s->m_profile = profile;
    s->m_dialect = MakeDialect(profile.type);
    s->m_purpose = purpose;
    s->m_name = QStringLiteral("kovi_%1_%2").arg(purpose).arg(++g_counter);

    if (profile.type == DbType::SQLite) {
        // Every sort, grouping and IN list opens a temporary page cache, and by
        // default each starts with a bulk allocation of about 90 KB: that cost
        // more than the small statements of a posting. Set once, before the
        // library starts; later calls change nothing.
        static const int configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        Q_UNUSED(configured);
    }
    if (!configure(profile, *s->m_dialect, s->m_name, error))
        return nullptr;
    s->m_pgconn = PgConnectionOf(s->db());
    return s;
}

bool DbSession::connectionLost() const
{
    auto* c = static_cast<PGconn*>(m_pgconn);
    if (!c)
        return false;
    // A server that ends the backend sends its reason, then closes; the
    // client library may report the reason and find the close only at the
    // next exchange: an empty statement makes it.
    if (PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) != PQTRANS_ACTIVE)
        PQclear(PQexec(c, ""));
    return PQstatus(c) == CONNECTION_BAD;
}

bool DbSession::reopen(QString* error)
{
    const QString name = QStringLiteral("kovi_%1_%2").arg(m_purpose).arg(++g_counter);
    if (!configure(m_profile, *m_dialect, name, error))
        return false;
    for (const QString& setting : m_settings)
        QSqlQuery(QSqlDatabase::database(name, false)).exec(setting);
    // What was opened for the old connection closes with it; queries still
    // held on it fail from now on instead of reaching the new one.
    for (const auto& listener : closeListeners())
        listener(*this);
    m_statements.clear();
    {
        QSqlDatabase old = QSqlDatabase::database(m_name, false);
        if (old.isOpen())
            old.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name = name;
    m_pgconn = PgConnectionOf(db());
    txDepth = 0;
    txPoisoned = false;
    return true;
}

bool DbSession::reopenIfLost()
{
    // At every statement: only what the client library knows already.
    if (!m_pgconn || PQstatus(static_cast<PGconn*>(m_pgconn)) != CONNECTION_BAD)
        return true;
    if (txDepth > 0)
        return false;
    // Once for an action: a server still down is not asked again at each of
    // its statements (each try may wait for the connect timeout).
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now < m_nextReopen)
        return false;
    if (reopen())
        return true;
    m_nextReopen = QDateTime::currentMSecsSinceEpoch() + 3000;
    return false;
}

bool DbSession::keepSetting(const QString& statement)
{
    m_settings << statement;
    return QSqlQuery(db()).exec(statement);
}

QString DbSession::OpenThreadConnection(const ConnectionProfile& profile, QString* error)
{
    if (!profile.refusal.isEmpty()) {
        if (error)
            *error = profile.refusal;
        return QString();
    }
    const QString name = QStringLiteral("kovi_thread_%1").arg(++g_counter);
    return configure(profile, *MakeDialect(profile.type), name, error) ? name : QString();
}

DbSession::~DbSession()
{
    for (const auto& listener : closeListeners())
        listener(*this);
    if (g_current == this)
        g_current = nullptr;
    m_statements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DbSession::db() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbSession::loadCatalog()
{
    m_catalog.clear();
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.exec(m_dialect->catalogueQuery())) {
        // Dropped by the server since the last action: read on the connection opened again.
        // (The failed read is let go first: it may hold the connection busy.)
        q = QSqlQuery();
        if (!connectionLost() || !reopenIfLost())
            return;
        q = QSqlQuery(db());
        q.setForwardOnly(true);
        if (!q.exec(m_dialect->catalogueQuery()))
            return;
    }
    if (m_dialect->catalogueNeedsPerTableColumns()) {
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        QSqlQuery c(db());
        c.setForwardOnly(true);
        c.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        for (const QString& t : tables) {
            QSet<QString>& cols = m_catalog[t.toLower()];
            c.bindValue(0, t);
            if (c.exec())
                while (c.next())
                    cols.insert(c.value(0).toString().toLower());
        }
    } else {
        while (q.next())
            m_catalog[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower());
    }
    m_catalogLoaded = true;
}

void DbSession::invalidateCatalog()
{
    m_catalogLoaded = false;
    m_statements.clear();
}

std::shared_ptr<QSqlQuery> DbSession::preparedStatement(const QString& sql, QString* error)
{
    // Enough for the statements of the busy paths (postings, numbering);
    // generated one-off texts beyond it are prepared per run.
    constexpr qsizetype kMaxStatements = 256;
    if (auto it = m_statements.constFind(sql); it != m_statements.constEnd())
        return *it;
    auto q = std::make_shared<QSqlQuery>(db());
    if (m_dialect->forwardOnlyReads())
        q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        if (error)
            *error = q->lastError().text();
        return nullptr;
    }
    if (m_statements.size() < kMaxStatements)
        m_statements.insert(sql, q);
    return q;
}

bool DbSession::hasTable(const QString& table)
{
    if (!m_catalogLoaded)
        loadCatalog();
    return m_catalog.contains(table.trimmed().toLower());
}

bool DbSession::hasColumn(const QString& table, const QString& column)
{
    if (!m_catalogLoaded)
        loadCatalog();
    auto it = m_catalog.constFind(table.trimmed().toLower());
    return it != m_catalog.constEnd() && it->contains(column.trimmed().toLower());
}

DbSession* CurrentSession()
{
    return g_current;
}

DbSession& RequireSession()
{
    if (!g_current)
        throw SqlError(QStringLiteral("没有数据库连接"), QString());
    // A connection the server dropped under an earlier action opens again at this one.
    g_current->reopenIfLost();
    return *g_current;
}

DbScope::DbScope(DbSession* session) : m_previous(g_current)
{
    g_current = session;
}

DbScope::~DbScope()
{
    g_current = m_previous;
}

TdtmSys& TdtmSys::instance()
{
    static TdtmSys module;
    return module;
}

bool TdtmSys::Connect(const ConnectionProfile& profile, QString* error)
{
    Disconnect();
    m_database1 = DbSession::open(profile, error, QStringLiteral("Database1"));
    if (!m_database1)
        return false;
    m_adoCnt = DbSession::open(profile, error, QStringLiteral("ADOCnt"));
    if (!m_adoCnt) {
        m_database1.reset();
        return false;
    }
    m_profile = profile;
    m_profile.password.clear();
    g_current = m_database1.get();
    return true;
}

void TdtmSys::Disconnect()
{
    if (g_current == m_database1.get() || g_current == m_adoCnt.get())
        g_current = nullptr;
    m_adoCnt.reset();
    m_database1.reset();
}
