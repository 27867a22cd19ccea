#include "BackgroundRead.h"

#include "DbSession.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace BackgroundRead {

namespace {

QString profileKey(const ConnectionProfile& p)
{
    return QStringLiteral("%1|%2|%3|%4|%5").arg(int(p.type)).arg(p.server, p.database, p.user).arg(p.port);
}

// The reads' connections, one per database, opened on the reading thread and
// kept for the next read: every window's reads share them, so a window opened
// again starts no new server connection. Touched on the reading thread only.
QHash<QString, QString>& connections()
{
    static auto* names = new QHash<QString, QString>; // outlives every session
    return *names;
}

void closeConnection(const QString& key)
{
    const QString name = connections().take(key);
    if (name.isEmpty())
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void closeAll()
{
    const QStringList keys = connections().keys();
    for (const QString& key : keys)
        closeConnection(key);
}

// The sessions that started reads, by database; touched on the UI thread.
QHash<QString, QSet<QString>>& readers()
{
    static auto* sessions = new QHash<QString, QSet<QString>>; // sessions close at exit too
    return *sessions;
}

// One reading thread that lives as long as the program, so the kept
// connections stay on the thread that opened them. Reads run one at a time,
// in the order they were started.
class Reader {
public:
    Reader()
    {
        m_thread.setObjectName(QStringLiteral("BackgroundRead"));
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    void post(std::function<void()> task)
    {
        {
            QMutexLocker lock(&m_mutex);
            ++m_pending;
        }
        QMetaObject::invokeMethod(
            &m_context,
            [this, task = std::move(task)] {
                task();
                QMutexLocker lock(&m_mutex);
                if (--m_pending == 0)
                    m_idle.wakeAll();
            },
            Qt::QueuedConnection);
    }
    void waitForAll()
    {
        QMutexLocker lock(&m_mutex);
        while (m_pending > 0)
            m_idle.wait(&m_mutex);
    }

private:
    QThread m_thread;
    QObject m_context;
    QMutex m_mutex;
    QWaitCondition m_idle;
    int m_pending = 0;
};

Reader& reader()
{
    // Never destroyed: sessions still close (and wait) while the program exits.
    static auto* r = [] {
        auto* made = new Reader;
        // A database's connection closes with the last session that read
        // through it (other connections of the program, such as a list's
        // own, come and go meanwhile).
        DbSession::AddCloseListener([made](const DbSession& closing) {
            const QString key = profileKey(closing.profile());
            auto users = readers().find(key);
            if (users == readers().end() || !users->remove(closing.connectionName()))
                return;
            made->waitForAll();
            if (!users->isEmpty())
                return;
            readers().erase(users);
            made->post([key] { closeConnection(key); });
            made->waitForAll();
        });
        qAddPostRoutine([] {
            WaitForAll();
            reader().post(closeAll);
            WaitForAll();
        });
        return made;
    }();
    return *r;
}

Result run(const ConnectionProfile& profile, const QString& sql, const SqlParams& params)
{
    Result r;
    const QString key = profileKey(profile);
    QString name = connections().value(key);
    if (name.isEmpty() || !QSqlDatabase::database(name, false).isOpen()) {
        closeConnection(key);
        QString error;
        name = DbSession::OpenThreadConnection(profile, &error);
        if (name.isEmpty())
            return r;
        connections().insert(key, name);
    }
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.setForwardOnly(true);
        if (q.prepare(sql)) {
            // Bound as every other read binds them (dates and flags as stored), so
            // the totals cover the same rows as the list.
            for (const QVariant& v : params)
                q.addBindValue(BindableValue(v));
            if (q.exec()) {
                const int columns = q.record().count();
                while (q.next()) {
                    QVariantList row;
                    row.reserve(columns);
                    for (int c = 0; c < columns; ++c)
                        row << q.value(c);
                    r.rows << row;
                }
                r.ok = true;
            }
        }
    }
    // A failed read may have lost its connection: the next read opens a new one.
    if (!r.ok)
        closeConnection(key);
    return r;
}

} // namespace

bool Start(const QString& sql, const SqlParams& params, QObject* context, std::function<void(const Result&)> done)
{
    DbSession* session = CurrentSession();
    if (!session || session->txDepth > 0 || !QCoreApplication::instance())
        return false;
    const ConnectionProfile profile = session->profile();
    if (profile.type == DbType::SQLite) {
        const QString file = profile.sqliteFilePath();
        if (file.isEmpty() || file.contains(QLatin1String(":memory:")) || file.startsWith(QLatin1String("file:")))
            return false;
    }
    readers()[profileKey(profile)].insert(session->connectionName());
    // Checked on the UI thread only, where context lives.
    auto deliver = [context = QPointer<QObject>(context), done = std::move(done)](const Result& r) {
        if (context)
            done(r);
    };
    reader().post([profile, sql, params, deliver = std::move(deliver)]() mutable {
        Result r = run(profile, sql, params);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [deliver = std::move(deliver), r = std::move(r)] { deliver(r); },
            Qt::QueuedConnection);
    });
    return true;
}

void WaitForAll()
{
    reader().waitForAll();
}

} // namespace BackgroundRead
