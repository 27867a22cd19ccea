#include "CrashHarness.h"

#include "TestDb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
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

void killAtRandomPoints(const QString& program, const QStringList& extra, const std::function<void(int kill)>& check)
{
    std::mt19937 random(37);
    std::uniform_int_distribution<int> delay(20, 1500);
    for (int kill = 0; kill < 20; ++kill) {
        QProcess process;
        process.start(program, CrashHelperArgs() + extra);
        ASSERT_TRUE(process.waitForStarted()) << qPrintable(program) << ": " << qPrintable(process.errorString());
        QThread::msleep(delay(random));
        process.kill();
        process.waitForFinished();
        ASSERT_EQ(process.exitStatus(), QProcess::CrashExit)
            << "the program stopped by itself with " << process.exitCode() << ": "
            << process.readAllStandardError().toStdString();
        check(kill);
    }
}
