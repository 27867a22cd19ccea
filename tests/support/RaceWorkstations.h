#pragma once
// Two workstations making a call at the same instant. A race program (declared
// with kovi_crash_loop) opens the test's database from CrashHelperArgs() and
// serves calls with ServeRaceCalls(); the test starts two of them as
// RaceWorkstation and hands both their call with RaceOnce(), which releases
// them together behind a barrier and collects what each was told.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// ---- in the race program

// Reads calls from stdin, one a line (words split at blanks): for each it
// prints "ready", waits for a line on stdin (the barrier), runs the call and
// prints every message box as "msg <text>" and then "result 0" when done or
// "result 5" when refused. Every program also serves "clear", the data
// clearing of its default groups (系统初始化). A call run does not know answers nullopt and ends
// the program with 2; "quit" or the end of stdin ends it with 0. Message
// boxes are answered Yes.
int ServeRaceCalls(const std::function<std::optional<bool>(const QStringList& call)>& run);
// The whole race program: opens the database of its arguments (those of
// CrashHelperArgs()), sets the default globals, lets workstation set the
// test's own user and options, and serves run. Its exit code.
int RunRaceProgram(int argc, char** argv, const std::function<void()>& workstation,
                   const std::function<std::optional<bool>(const QStringList& call)>& run);

// ---- in the test

// A race program kept running for many calls, with CrashHelperArgs() and extra.
class RaceWorkstation {
public:
    explicit RaceWorkstation(const QString& program, const QStringList& extra = {});
    ~RaceWorkstation();
    RaceWorkstation(const RaceWorkstation&) = delete;
    RaceWorkstation& operator=(const RaceWorkstation&) = delete;

    bool started() const { return m_started; }
    // Sends a line and waits until the program has it.
    void send(const QByteArray& line);
    // The next line it prints; empty when it stops or takes longer than waitMs.
    QString readLine(int waitMs = 60000);

private:
    QProcess m_process;
    bool m_started = false;
};

struct RaceOutcome {
    int result = -1; // 0 done, 5 refused, -1 the workstation stopped
    QStringList messages;
    bool done() const { return result == 0; }
};

// Hands each workstation its call, waits until both are ready, releases them
// together and waits for both results.
void RaceOnce(RaceWorkstation& first, const QByteArray& firstCall, RaceWorkstation& second,
              const QByteArray& secondCall, RaceOutcome& firstOutcome, RaceOutcome& secondOutcome);

// Races the data clearing ("clear") on first against call on second, rounds
// times. After each round no table of tables may hold a row (the posting was
// cleared with the rest, or found its rows gone), the clearing is done without
// a word and the other workstation has answered; a broken round is reported
// as a test failure. Then the test's own clearing runs and reseed lays the
// rows of the next round. The rounds broken.
int RaceClearing(RaceWorkstation& first, RaceWorkstation& second, const QByteArray& call, const QStringList& tables,
                 int rounds, const std::function<void()>& reseed);

// One workstation's box left standing while the other works: first makes its
// call with its boxes held; once its first box stands, second makes its call
// alone, given patienceMs to finish; then the box is answered and both
// results are collected.
struct StandingBoxOutcome {
    QString box;             // the text of the box that stood; empty when none did
    RaceOutcome first, second;
    bool secondInTime = false; // second's result came within the patience
    qint64 secondMs = -1;    // how long it took, when it came in time
};
StandingBoxOutcome RaceWhileBoxStands(RaceWorkstation& first, const QByteArray& firstCall,
                                      RaceWorkstation& second, const QByteArray& secondCall,
                                      int patienceMs = 1000);
