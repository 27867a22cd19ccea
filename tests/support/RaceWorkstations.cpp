#include "RaceWorkstations.h"

#include "CrashHarness.h"
#include "DbSession.h"
#include "EmptyData.h"
#include "Globals.h"
#include "MsgBox.h"
#include "TableChecksum.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>

int ServeRaceCalls(const std::function<std::optional<bool>(const QStringList& call)>& run)
{
    // Messages go to stdout, one line each, before the call's result.
    SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        QString text = r.text;
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        std::printf("msg %s\n", text.toUtf8().constData());
        return int(IDYES);
    });
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        const QStringList call = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (call.isEmpty() || call.first() == QLatin1String("quit"))
            return 0;
        std::printf("ready\n");
        std::fflush(stdout);
        if (!std::fgets(line, sizeof line, stdin)) // the barrier
            return 2;
        const std::optional<bool> done =
            call.first() == QLatin1String("clear") ? std::optional<bool>(EmptyData(EmptyDataGroups())) : run(call);
        if (!done)
            return 2;
        std::printf("result %d\n", *done ? 0 : 5);
        std::fflush(stdout);
    }
    return 0;
}

int RunRaceProgram(int argc, char** argv, const std::function<void()>& workstation,
                   const std::function<std::optional<bool>(const QStringList& call)>& run)
{
    QCoreApplication app(argc, argv);
    const auto session = OpenCrashHelperSession(app.arguments());
    if (!session)
        return 3;
    DbScope scope(session.get());
    SetDefaultGlobals();
    workstation();
    return ServeRaceCalls(run);
}

RaceWorkstation::RaceWorkstation(const QString& program, const QStringList& extra)
{
    m_process.start(CrashProgramPath(program), CrashHelperArgs() + extra);
    m_started = m_process.waitForStarted();
}

RaceWorkstation::~RaceWorkstation()
{
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

void RaceWorkstation::send(const QByteArray& line)
{
    // Written at once: a line left in the buffer reaches the program only when
    // the test next waits on it, after the other workstation has run alone.
    m_process.write(line + '\n');
    m_process.waitForBytesWritten();
}

QString RaceWorkstation::readLine()
{
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(60000))
            return QString();
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

namespace {

void collect(RaceWorkstation& ws, RaceOutcome& outcome)
{
    outcome = RaceOutcome{};
    for (;;) {
        const QString line = ws.readLine();
        if (line.isEmpty())
            return; // stopped: result stays -1
        if (line.startsWith(QLatin1String("msg ")))
            outcome.messages << line.mid(4);
        else if (line.startsWith(QLatin1String("result "))) {
            outcome.result = line.mid(7).toInt();
            return;
        }
    }
}

} // namespace

void RaceOnce(RaceWorkstation& first, const QByteArray& firstCall, RaceWorkstation& second,
              const QByteArray& secondCall, RaceOutcome& firstOutcome, RaceOutcome& secondOutcome)
{
    first.send(firstCall);
    second.send(secondCall);
    const bool ready = first.readLine() == QLatin1String("ready") && second.readLine() == QLatin1String("ready");
    firstOutcome = secondOutcome = RaceOutcome{};
    if (!ready)
        return;
    first.send("go");
    second.send("go");
    collect(first, firstOutcome);
    collect(second, secondOutcome);
}

int RaceClearing(RaceWorkstation& first, RaceWorkstation& second, const QByteArray& call, const QStringList& tables,
                 int rounds, const std::function<void()>& reseed)
{
    int broken = 0;
    for (int round = 1; round <= rounds; ++round) {
        RaceOutcome clearing, other;
        RaceOnce(first, "clear", second, call, clearing, other);
        const QStringList left = TablesWithRows(tables);
        if (!clearing.done() || !clearing.messages.isEmpty() || other.result < 0 || !left.isEmpty()) {
            ++broken;
            ADD_FAILURE() << "round " << round << ": " << qPrintable(left.join(' ')) << " | " << clearing.result << " "
                          << qPrintable(clearing.messages.join('/')) << " | " << other.result << " "
                          << qPrintable(other.messages.join('/'));
        }
        EXPECT_TRUE(EmptyData(EmptyDataGroups()));
        reseed();
    }
    return broken;
}
