/*
 * Cuts a test's database connection from the server's side and tells whether that worked.
 * DropConnection picks the way: it has a second, administrative connection end the process behind
 * the current session, or it restarts the whole cluster through pg_ctl. Either way true comes back
 * only after the drop is complete, so a test can go straight on with a dead connection.
 */
#include "ServerDrop.h"

#include "SqlServices.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace TestDb {

int BackendPid(DbSession& session)
{
    QSqlQuery q(session.db());
    // Zero stands for a failed query; EndBackend refuses it, so the failure comes out as false
    // there.
    return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
}

bool EndBackend(int pid)
{
    ConnectionProfile server = CurrentProfile();
    server.database = QStringLiteral("postgres");
    auto admin = DbSession::open(server, nullptr, QStringLiteral("testadmin"));
    if (!admin || pid <= 0)
        return false;
    QSqlQuery q(admin->db());
    if (!q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)) || !q.next() || !q.value(0).toBool())
        return false;
    // pg_terminate_backend only signals the process, so it is watched until it has left
    // pg_stat_activity: 200 tries 10 ms apart, about 2 seconds, then false.
    for (int i = 0; i < 200; ++i) {
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) && q.next() &&
            q.value(0).toInt() == 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

bool RestartServer(QString* why)
{
    const QString data = QDir(qEnvironmentVariable("KOVI_TEST_PGHOST")).filePath(QStringLiteral("data"));
    QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted as numbers, since as text "9" would come after "16"; last() is then the highest
    // version installed.
    std::sort(bins.begin(), bins.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    if (bins.isEmpty() || !QFile::exists(data)) {
        *why = QStringLiteral("no cluster folder ") + data;
        return false;
    }
    const QString pgCtl = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(bins.last());
    const QString log = QDir(qEnvironmentVariable("KOVI_TEST_PGHOST")).filePath(QStringLiteral("server.log"));
    QStringList args{pgCtl, QStringLiteral("-D"), data, QStringLiteral("-l"), log, QStringLiteral("-m"), QStringLiteral("fast"),
                     QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("restart")};
    QString program = args.takeFirst();
    // PostgreSQL will not run as root: as root the cluster belongs to postgres.
    if (getuid() == 0) {
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    p.start(program, args);
    // Longer than the 60 seconds pg_ctl itself is given, so that its own error text arrives before
    // this wait gives up.
    if (!p.waitForFinished(90000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
        return false;
    }
    return true;
}

const char* ServerDropName(ServerDrop drop)
{
    return drop == ServerDrop::Restart ? "the server restarted" : "the backend ended";
}

bool DropConnection(ServerDrop drop)
{
    if (drop == ServerDrop::EndBackend)
        return EndBackend(BackendPid(RequireSession()));
    QString why;
    const bool restarted = RestartServer(&why);
    if (!restarted)
        ADD_FAILURE() << qPrintable(why);
    return restarted;
}

} // namespace TestDb
