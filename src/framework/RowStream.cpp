#include "RowStream.h"

#include "DbSession.h"
#include "PgCursor.h"

#include <QSet>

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
        });
        return true;
    }();
    Q_UNUSED(listening);
    liveStreams().insert(this);
}

RowStream::~RowStream()
{
    liveStreams().remove(this);
    // Before the connection they run on goes.
    m_cursor.reset();
    m_query = QSqlQuery();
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
        m_own->db().isOpen())
        return m_own.get();
    m_cursor.reset();
    m_own.reset();
    m_servedSession = session.connectionName();
    QString error;
    m_own = DbSession::open(session.profile(), &error, QStringLiteral("list"));
    return m_own.get();
}

bool RowStream::start(const QString& sql, const SqlParams& params)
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
        if (!m_cursor->declare(m_sql, m_params, &error))
            ReportOpenFailure(m_sql, m_params, error);
        else
            ok = fetchFromCursor(MinFetch);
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
