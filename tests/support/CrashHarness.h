#pragma once
// Kills a loop program at random points and looks at the database after each
// kill. A loop program (declared with kovi_crash_loop) repeats its work on the
// test's database until it is killed; it is handed the database with
// CrashHelperArgs(), opens it with OpenCrashHelperSession() and calls
// WaitForCrashStart() before its loop.

#include "DbSession.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The fixture's database as the first five arguments of a loop program:
// engine ("sqlite" or "postgres"), server, database, user, port.
QStringList CrashHelperArgs();

// In the loop program: opens the database of CrashHelperArgs from its
// arguments (args.at(0) is the program); null, with the reason on stderr,
// when it cannot.
std::unique_ptr<DbSession> OpenCrashHelperSession(const QStringList& args);

// In the loop program, once its database is open and before its loop: prints
// "ready" and waits for the harness's go line; false when stdin closes.
bool WaitForCrashStart();

// In the loop program, after each round it committed: prints "round", so the
// harness can let the last runs get past their first round.
void CrashRoundDone();

// A loop program built beside the test executable.
QString CrashProgramPath(const QString& name);

// Starts the program with CrashHelperArgs() and extra 20 times, lets it loop
// once it is ready, kills it (SIGKILL) at a random point of its first rounds
// and calls check after each kill. Each run starts up while the ones before
// work, so the kills cost little more than the loops' own time. The last runs
// are killed only after their first round, so a loaded machine whose first
// rounds outlast every delay still has kills that find work done.
// A program that stops by itself fails the test with its stderr.
void killAtRandomPoints(const QString& program, const QStringList& extra, const std::function<void(int kill)>& check);
