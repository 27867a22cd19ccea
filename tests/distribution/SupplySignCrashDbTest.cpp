// Killed at random points while issuing and undoing the issue, the database
// holds the supply bill either wholly issued or wholly not.

#include "CrashHarness.h"
#include "SupplySignFixture.h"

class SupplySignCrashDbTest : public SupplySignFixture {};

TEST_F(SupplySignCrashDbTest, KilledAtRandomPointsLeavesTheBillIssuedOrNot)
{
    audited("P1");
    const QString unissued = snapshot("P1");
    int issuedSeen = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("SupplySignCrashLoop")), {}, [&](int kill) {
        const QString now = snapshot("P1");
        if (bill("P1", "DeliverState") == QLatin1String("1")) {
            ++issuedSeen;
            const QString no = bill("P1", "MatOutID");
            EXPECT_EQ(now, QStringList({"5", "7", "1", "2", SupplyState::Issued, "1", no}).join('|')) << "kill " << kill;
            EXPECT_EQ(LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), no, QStringLiteral("State")),
                      QStringLiteral("已入帐"))
                << "kill " << kill;
        } else {
            // Not issued: back where it began, audited again or not yet.
            QString expected = unissued;
            if (bill("P1", "State") == SupplyState::Unaudited)
                expected.replace(SupplyState::Audited, SupplyState::Unaudited);
            EXPECT_EQ(now, expected) << "kill " << kill;
        }
    });
    RecordProperty("issuedSeen", issuedSeen);
}
