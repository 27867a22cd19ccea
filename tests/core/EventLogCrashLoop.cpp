// Writes two event-log rows per transaction, forever, until
// EventLogCrashDbTest kills it. Arguments: those of CrashHelperArgs().

#include "CrashHarness.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "Globals.h"

#include <QCoreApplication>

// Return codes tell the ways to end apart: 3 for no session, 2 for no start, 4 for a failed write
// or commit.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto session = OpenCrashHelperSession(app.arguments());
    if (!session)
        return 3;
    DbScope scope(session.get());
    SetDefaultGlobals();
    if (!WaitForCrashStart())
        return 2;
    for (int round = 1;; ++round) {
        // Both rows share this transaction, so a kill between the two writes leaves neither.
        DbTransaction unit;
        for (const char* half : {"first", "second"})
            if (!WriteSysEventLog(QStringLiteral("crash"), QString::fromLatin1(half), QString::number(round)))
                return 4;
        if (!unit.commit())
            return 4;
        // Comes after the commit, so a reported round is already stored.
        CrashRoundDone();
    }
}
