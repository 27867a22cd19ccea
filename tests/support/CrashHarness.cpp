#include "CrashHarness.h"

#include "DbSession.h"
#include "SqlServices.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <random>

QStringList CrashHelperArgs()
{
    const ConnectionProfile p = TestDb::CurrentProfile();
    return {p.type == DbType::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite"), p.server,
            p.database, p.user, QString::number(p.port)};
}

std::unique_ptr<DbSession> OpenCrashHelperSession(const QStringList& args)
{
    if (args.size() < 6) {
        std::fprintf(stderr, "engine, server, database, user and port expected\n");
        return nullptr;
    }
    ConnectionProfile profile;
    profile.type = args.at(1) == QLatin1String("postgres") ? DbType::PostgreSQL : DbType::SQLite;
    profile.server = args.at(2);
    profile.database = args.at(3);
    profile.user = args.at(4);
    profile.port = args.at(5).toInt();
    QString why;
    auto session = DbSession::open(profile, &why, QStringLiteral("crash"));
    if (!session)
        std::fprintf(stderr, "%s\n", qPrintable(why));
    return session;
}

QString CrashProgramPath(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

bool WaitForCrashStart()
{
    // On PostgreSQL the server process of this connection, so the harness can
    // wait for it to end: a COMMIT it has received still lands after the kill.
    QString backend;
    if (DbSession* session = CurrentSession(); session && session->isPostgres()) {
        QSqlQuery q;
        if (OpenQuerySQL(q, QStringLiteral("SELECT pg_backend_pid()")) && q.next())
            backend = q.value(0).toString();
    }
    std::printf(backend.isEmpty() ? "ready\n" : "ready %s\n", qPrintable(backend));
    std::fflush(stdout);
    char line[16];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

void CrashRoundDone()
{
    std::printf("round\n");
    std::fflush(stdout);
}

namespace {

// Waits, a minute at most, for the program's first "round" line.
void waitForFirstRound(QProcess& process)
{
    for (;;) {
        while (process.canReadLine())
            if (process.readLine().startsWith("round"))
                return;
        if (!process.waitForReadyRead(60000))
            return;
    }
}

// A loop program's "ready": its database is open. False when it stops first;
// backend is the server process of its connection (PostgreSQL), or empty.
bool waitUntilReady(QProcess& process, QString& backend)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(30000))
            return false;
    const QList<QByteArray> words = process.readLine().trimmed().split(' ');
    backend = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
    return words.value(0) == "ready";
}

// Waits until the killed program's server process has ended, so whatever it
// was committing has landed or not before the check reads.
void waitForBackendEnd(const QString& backend)
{
    if (backend.isEmpty())
        return;
    for (int i = 0; i < 1000; ++i) {
        QSqlQuery q;
        if (!OpenQuerySQL(q, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {backend.toInt()}) ||
            !q.next() || q.value(0).toInt() == 0)
            return;
        QThread::msleep(10);
    }
    ADD_FAILURE() << "the server process " << qPrintable(backend) << " of the killed program did not end";
}

} // namespace

void killAtRandomPoints(const QString& program, const QStringList& extra, const std::function<void(int kill)>& check)
{
    constexpr int kKills = 20;
    constexpr int kAfterFirstRound = 5;
    std::mt19937 random(37);
    // A round of the slowest loop (a posting of 100 lines on PostgreSQL) takes
    // about 100 to 150 ms, so the kills fall at any point of its first rounds.
    std::uniform_int_distribution<int> delay(10, 250);
    // Runs start up (load and connect) three ahead, while earlier ones work.
    std::deque<std::unique_ptr<QProcess>> waiting;
    int started = 0;
    const auto startUpTo = [&](int count) {
        for (; started < kKills && int(waiting.size()) < count; ++started) {
            waiting.push_back(std::make_unique<QProcess>());
            waiting.back()->start(program, CrashHelperArgs() + extra);
        }
    };
    startUpTo(3);
    for (int kill = 0; kill < kKills; ++kill) {
        const std::unique_ptr<QProcess> process = std::move(waiting.front());
        waiting.pop_front();
        startUpTo(3);
        ASSERT_TRUE(process->waitForStarted()) << qPrintable(program) << ": " << qPrintable(process->errorString());
        QString backend;
        ASSERT_TRUE(waitUntilReady(*process, backend))
            << "the program stopped before its loop: " << process->readAllStandardError().toStdString();
        process->write("go\n");
        ASSERT_TRUE(process->waitForBytesWritten(30000));
        if (kill >= kKills - kAfterFirstRound)
            waitForFirstRound(*process);
        QThread::msleep(delay(random));
        process->kill();
        process->waitForFinished();
        ASSERT_EQ(process->exitStatus(), QProcess::CrashExit)
            << "the program stopped by itself with " << process->exitCode() << ": "
            << process->readAllStandardError().toStdString();
        waitForBackendEnd(backend);
        check(kill);
    }
}
