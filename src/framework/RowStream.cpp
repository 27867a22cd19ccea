#include "RowStream.h"

#include "DbSession.h"
#include "PgCursor.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

bool sameProfile(const ConnectionProfile& a, const ConnectionProfile& b)
{
    return a.type == b.type && a.server == b.server && a.database == b.database && a.user == b.user &&
           a.port == b.port && a.password == b.password;
}

QSet<RowStream*>& liveStreams()
{
    // Never destroyed: sessions still close (and ask) while the program exits.
    static auto* streams = new QSet<RowStream*>;
    return *streams;
}

// Connections of closed lists, kept per served session for the next list: a
// new server connection and its cold catalogue cost more than a first page.
constexpr int kIdlePerSession = 4;

std::vector<std::pair<QString, std::unique_ptr<DbSession>>>& idleConnections()
{
    static auto* idle = new std::vector<std::pair<QString, std::unique_ptr<DbSession>>>;
    return *idle;
}

void dropIdleConnections(const QString& servedSession)
{
    auto& idle = idleConnections();
    for (auto it = idle.begin(); it != idle.end();) {
        if (it->first == servedSession) {
            it->second->db().close();
            it = idle.erase(it);
        } else {
            ++it;
        }
    }
}

std::unique_ptr<DbSession> takeIdleConnection(const DbSession& session)
{
    auto& idle = idleConnections();
    for (auto it = idle.begin(); it != idle.end(); ++it) {
        if (it->first == session.connectionName() && sameProfile(it->second->profile(), session.profile()) &&
            it->second->db().isOpen() && !it->second->connectionLost()) {
            std::unique_ptr<DbSession> own = std::move(it->second);
            idle.erase(it);
            return own;
        }
    }
    return nullptr;
}

void keepIdleConnection(const QString& servedSession, std::unique_ptr<DbSession> own)
{
    auto& idle = idleConnections();
    const auto kept = std::count_if(idle.begin(), idle.end(), [&](const auto& e) { return e.first == servedSession; });
    if (kept >= kIdlePerSession || !own->db().isOpen() || own->connectionLost())
        return;
    idle.emplace_back(servedSession, std::move(own));
}

} // namespace

RowStream::RowStream()
{
    // A stream's own connection lives no longer than the session it serves, so
    // closing the account set (or dropping its database) finds nobody left on it.
    static const bool listening = [] {
        DbSession::AddCloseListener([](const DbSession& closing) {
            for (RowStream* s : liveStreams())
                if (s->m_own && s->m_servedSession == closing.connectionName())
                    s->dropOwnConnection();
            dropIdleConnections(closing.connectionName());
        });
        return true;
    }();
    Q_UNUSED(listening);
    liveStreams().insert(this);
}

RowStream::~RowStream()
{
    liveStreams().remove(this);
    // Before the connection they run on goes (the cursor's unit ends with it).
    m_cursor.reset();
    m_query = QSqlQuery();
    if (m_own)
        keepIdleConnection(m_servedSession, std::move(m_own));
}

void RowStream::dropOwnConnection()
{
    m_cursor.reset();
    m_query = QSqlQuery();
    m_own->db().close();
    m_atEnd = true;
    m_own.reset();
}

DbSession* RowStream::ownSession(DbSession& session)
{
    if (m_own && m_servedSession == session.connectionName() && sameProfile(m_own->profile(), session.profile()) &&
        m_own->db().isOpen() && !m_own->connectionLost())
        return m_own.get();
    m_cursor.reset();
    m_own.reset();
    m_servedSession = session.connectionName();
    if ((m_own = takeIdleConnection(session)))
        return m_own.get();
    QString error;
    m_own = DbSession::open(session.profile(), &error, QStringLiteral("list"));
    return m_own.get();
}

bool RowStream::start(const QString& sql, const SqlParams& params, int firstFetch)
{
    stop();
    m_sql = sql;
    m_params = params;
    m_record = QSqlRecord();
    DbSession& session = RequireSession();
    bool ok = false;
    // Inside a transaction only the session's connection sees the unit's rows.
    DbSession* own = session.isPostgres() && session.txDepth == 0 ? ownSession(session) : nullptr;
    if (own) {
        if (!m_cursor)
            m_cursor = std::make_unique<PgCursor>(own->db());
        QString error;
        bool declared = m_cursor->declare(m_sql, m_params, &error, m_wholeResult, m_firstPage);
        // A connection the server dropped since the last read opens again, once.
        if (!declared && own->connectionLost() && own->reopenIfLost()) {
            m_cursor = std::make_unique<PgCursor>(own->db());
            declared = m_cursor->declare(m_sql, m_params, &error, m_wholeResult, m_firstPage);
        }
        if (!declared)
            ReportOpenFailure(m_sql, m_params, error);
        else
            ok = fetchFromCursor(std::max(firstFetch, 1));
    } else {
        QSqlQuery q(session.db());
        // SQLite steps the statement as rows are read; PostgreSQL on the session's
        // connection must read the whole result, or the next statement on the
        // connection would drop the rest.
        q.setForwardOnly(!session.isPostgres());
        ok = OpenQuerySQL(q, m_sql, m_params);
        if (ok)
            m_query = std::move(q);
    }
    if (!ok) {
        stop();
        return false;
    }
    m_record = m_query.record();
    m_atEnd = false;
    return true;
}

bool RowStream::fetchFromCursor(int n)
{
    if (!m_cursor || !m_cursor->isOpen())
        return false;
    QString error;
    if (!m_cursor->fetch(n, m_query, &error)) {
        ReportOpenFailure(m_sql, m_params, error);
        return false;
    }
    m_asked = n;
    m_came = 0;
    return true;
}

void RowStream::stop()
{
    if (m_cursor)
        m_cursor->close();
    m_query = QSqlQuery();
    m_atEnd = true;
}

int RowStream::read(int n, const std::function<void(const QSqlQuery&)>& row)
{
    int got = 0;
    while (got < n && !m_atEnd) {
        if (!m_query.next()) {
            // A FETCH that filled what it asked for may have more behind it.
            if (m_cursor && m_cursor->isOpen() && m_came == m_asked && fetchFromCursor(std::max(n - got, MinFetch)))
                continue;
            stop();
            break;
        }
        row(m_query);
        ++m_came;
        ++got;
    }
    return got;
}
