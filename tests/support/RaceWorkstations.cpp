/*
 * Races two child processes so that a test can see what each one's call returned and which
 * messages it showed. The child side reads calls from stdin and answers on stdout, and the test
 * side drives it through RaceWorkstation. A call is a fixed exchange: the call line, "ready" back,
 * one line as the go, then "msg" lines and a "result" line. A "hold" prefix also stops the call at
 * each message box until the test sends a line. Both sides must keep this order, because a line
 * sent out of turn is taken for whatever is awaited next.
 */
#include "RaceWorkstations.h"

#include "CrashHarness.h"
#include "DbSession.h"
#include "EmptyData.h"
#include "Globals.h"
#include "MsgBox.h"
#include "TableChecksum.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Returns 0 on "quit", a blank line or end of input, and 2 when input ends at the barrier or run
// gives no value; in that last case no result line is printed.
int ServeRaceCalls(const std::function<std::optional<bool>(const QStringList& call)>& run)
{
    // Static, so the presenter can read it without a capture, even after this function has
    // returned.
    static bool holding = false;
    // Messages go to stdout, one line each, before the call's result.
    SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        QString text = r.text;
        // Escaped line breaks keep one message on one line of the exchange.
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        std::printf("msg %s\n", text.toUtf8().constData());
        if (holding) {
            std::printf("box %s\n", text.toUtf8().constData());
            // Output to a pipe is buffered: without the flush both sides would wait, the test for
            // the box and this process for its answer.
            std::fflush(stdout);
            char answer[64];
            if (!std::fgets(answer, sizeof answer, stdin))
                std::exit(2);
        }
        return int(IDYES);
    });
    // A call must fit in 511 bytes with its newline; the rest of a longer one would be read as the
    // barrier.
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        QStringList call = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        holding = !call.isEmpty() && call.first() == QLatin1String("hold");
        if (holding)
            call.removeFirst();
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
        // A call that returned false gives 5, so it differs from the -1 of a call that never
        // reported.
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
    // If "quit" is consumed as a go or a box answer, the end of input still stops the loop.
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

QString RaceWorkstation::readLine(int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    // At least 1 ms is passed, since a negative timeout of -1 would make Qt wait without limit.
    while (!m_process.canReadLine())
        if (waited.elapsed() >= waitMs || !m_process.waitForReadyRead(int(qMax<qint64>(1, waitMs - waited.elapsed()))))
            return QString();
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

namespace {

// Reads ws's lines into outcome until its result, a standing box (its text
// into box, when asked for) or waitMs without a line.
void collect(RaceWorkstation& ws, RaceOutcome& outcome, QString* box = nullptr, int waitMs = 60000)
{
    for (;;) {
        const QString line = ws.readLine(waitMs);
        // The box's "msg" line came just before, so its text is already in the messages. Without a
        // box pointer these lines are skipped.
        if (box && line.startsWith(QLatin1String("box "))) {
            *box = line.mid(4);
            return;
        }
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
    // Neither gets its go until both have parsed their calls, so process start-up does not decide
    // the race.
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
        // The other call may be refused: a result of 5 passes, and only a missing one (-1) breaks
        // the round.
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

StandingBoxOutcome RaceWhileBoxStands(RaceWorkstation& first, const QByteArray& firstCall, RaceWorkstation& second,
                                      const QByteArray& secondCall, int patienceMs)
{
    StandingBoxOutcome out;
    first.send("hold " + firstCall);
    if (first.readLine() != QLatin1String("ready"))
        return out;
    first.send("go");
    collect(first, out.first, &out.box);
    if (out.box.isEmpty())
        return out; // no box stood: the call ended (or the workstation stopped)
    second.send(secondCall);
    if (second.readLine() == QLatin1String("ready")) {
        QElapsedTimer timer;
        timer.start();
        second.send("go");
        // The patience applies to each line awaited, not to the whole call.
        collect(second, out.second, nullptr, patienceMs);
        if (out.second.result != -1) {
            out.secondInTime = true;
            out.secondMs = timer.elapsed();
        }
    }
    first.send("ok");
    // Every further box of the held call is answered as it comes.
    for (;;) {
        QString more;
        collect(first, out.first, &more);
        if (more.isEmpty())
            break;
        first.send("ok");
    }
    // A late result is still collected, but secondInTime stays false.
    if (!out.secondInTime)
        collect(second, out.second);
    return out;
}
