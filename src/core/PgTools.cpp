/*
 * Runs PostgreSQL's command-line programs as child processes, blocks until each one ends and turns
 * its exit into a bool with an error text. A restore chains the two runners: ReadPgDump turns the
 * dump into an SQL script in a temporary folder, then RunPgTool hands that script to psql. The
 * connection options are built in one place and go only to RunPgTool, since reading a dump needs
 * no server. No state is kept between calls.
 */
#include "PgTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// 30 * 60 * 1000 = 1,800,000 ms, half an hour for one program run; a run that takes longer is
// killed and counts as failed.
constexpr int kToolTimeoutMs = 30 * 60 * 1000;

QStringList connectionArgs(const ConnectionProfile& p)
{
    QStringList args;
    // An option is added only for a field that is filled in; for a missing one the client program
    // falls back to its own default.
    if (!p.server.isEmpty())
        args << QStringLiteral("--host=") + p.server;
    if (p.port > 0)
        args << QStringLiteral("--port=") + QString::number(p.port);
    if (!p.user.isEmpty())
        args << QStringLiteral("--username=") + p.user;
    // Without this the program could stop to prompt for a password that nobody can type here, and
    // the call would hang until the timeout.
    args << QStringLiteral("--no-password");
    return args;
}

} // namespace

bool RunPgTool(const QString& tool, const ConnectionProfile& profile, const QStringList& extraArgs, QString* error)
{
    QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到程序 ") + tool;
        return false;
    }
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
    // A PGPASSWORD inherited from the parent's environment is dropped first, so a profile without
    // a password never logs in with an unrelated one.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!profile.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), profile.password);
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = connectionArgs(profile) + extraArgs;
    args << QStringLiteral("--dbname=") + profile.database;
    proc.start(program, args);
    // waitForFinished is reached only when the program started, so a failed start returns at once
    // instead of waiting out the timeout.
    bool finished = proc.waitForStarted() && proc.waitForFinished(kToolTimeoutMs);
    if (finished && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0)
        return true;
    if (!finished)
        proc.kill();
    if (error) {
        // With the channels merged this holds both normal and error output; when the program wrote
        // nothing, as when it never started, Qt's own error text is used instead.
        QString out = QString::fromLocal8Bit(proc.readAll()).trimmed();
        *error = tool + QStringLiteral(": ") + (out.isEmpty() ? proc.errorString() : out);
    }
    return false;
}

bool ReadPgDump(const QString& dumpFile, const QStringList& args, QByteArray* out, QString* error)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到程序 pg_restore");
        return false;
    }
    QProcess proc;
    // An absolute path never reads as an option.
    proc.start(program, args + QStringList{QFileInfo(dumpFile).absoluteFilePath()});
    bool finished = proc.waitForStarted() && proc.waitForFinished(kToolTimeoutMs);
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (finished && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0) {
        if (out)
            *out = proc.readAllStandardOutput();
        return true;
    }
    if (!finished)
        proc.kill();
    if (error)
        *error = QStringLiteral("pg_restore: ") + QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
    return false;
}

bool RestorePgDump(const ConnectionProfile& profile, const QString& dumpFile, QString* error)
{
    // The folder and the script in it are deleted when this object goes out of scope, so it has to
    // live until psql has finished.
    QTemporaryDir work;
    if (!work.isValid()) {
        if (error)
            *error = work.errorString();
        return false;
    }
    QString script = QDir(work.path()).filePath(QStringLiteral("restore.sql"));
    // pg_restore writes the statements without a connection; psql then runs
    // them after emptying the schema, all in one transaction, so a failure
    // leaves the database as it was. (pg_restore --clean cannot drop what the
    // backup does not know, e.g. a column using citext added since.)
    if (!ReadPgDump(dumpFile, {QStringLiteral("--no-owner"), QStringLiteral("--file=") + script}, nullptr, error))
        return false;
    // psql carries out its --command and --file options in the order given: drop, create, then the
    // script. ON_ERROR_STOP makes it stop at the first failing statement with a non-zero exit
    // code, which RunPgTool reports as false.
    return RunPgTool(QStringLiteral("psql"), profile,
                     {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--single-transaction"),
                      QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--command=DROP SCHEMA IF EXISTS public CASCADE"),
                      QStringLiteral("--command=CREATE SCHEMA public"), QStringLiteral("--file=") + script},
                     error);
}
