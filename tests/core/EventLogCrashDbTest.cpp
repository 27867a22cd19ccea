// The kill harness on a minimal loop program: it is found beside the test,
// killed at random points, and each kill leaves whole transactions only.

#include "CrashHarness.h"
#include "SqlServices.h"
#include "TestDb.h"

using EventLogCrash = DbTest;

TEST_F(EventLogCrash, KilledAtRandomPointsLeavesWholeTransactions)
{
    const auto rows = [](const char* event) {
        return SQLFirstValue(QStringLiteral("SELECT COUNT(*) FROM sysEventslog WHERE MatIOID = 'crash' AND EventName = ?"),
                             {QString::fromLatin1(event)})
            .toInt();
    };
    int last = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("EventLogCrashLoop")), {}, [&](int kill) {
        EXPECT_EQ(rows("first"), rows("second")) << "kill " << kill;
        EXPECT_GE(rows("first"), last) << "kill " << kill;
        last = rows("first");
    });
    EXPECT_GT(last, 0) << "the loop committed nothing before its kills";
}
