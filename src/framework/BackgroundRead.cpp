#include "BackgroundRead.h"

#include "DbSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>

namespace BackgroundRead {

namespace {

QThreadPool& pool()
{
    // Never destroyed: sessions still close (and wait) while the program exits.
    static auto* reads = [] {
        auto* p = new QThreadPool;
        DbSession::AddCloseListener([p](const DbSession&) { p->waitForDone(); });
        qAddPostRoutine([] { WaitForAll(); });
        return p;
    }();
    return *reads;
}

Result run(const ConnectionProfile& profile, const QString& sql, const SqlParams& params)
{
    Result r;
    QString error;
    const QString name = DbSession::OpenThreadConnection(profile, &error);
    if (name.isEmpty())
        return r;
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
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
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
    // Checked on the UI thread only, where context lives.
    auto deliver = [context = QPointer<QObject>(context), done = std::move(done)](const Result& r) {
        if (context)
            done(r);
    };
    pool().start([profile, sql, params, deliver = std::move(deliver)]() mutable {
        Result r = run(profile, sql, params);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [deliver = std::move(deliver), r = std::move(r)] { deliver(r); },
            Qt::QueuedConnection);
    });
    return true;
}

void WaitForAll()
{
    pool().waitForDone();
}

} // namespace BackgroundRead
