// Killed at random points while issuing and undoing the issue (or signing
// and undoing the signing), the database holds the supply bill either wholly
// issued (signed) or wholly not.

#include "CrashHarness.h"
#include "SupplySignData.h"
#include "SupplySignFixture.h"

// Both tests take a picture of the bill first, let another program step it back and forth until it
// is killed, and compare the whole picture after each kill.
class SupplySignCrashDbTest : public SupplySignFixture {};

TEST_F(SupplySignCrashDbTest, KilledAtRandomPointsLeavesTheBillIssuedOrNot)
{
    audited("P1");
    // Taken before the loop program starts, so it holds nothing from an interrupted step.
    const QString unissued = snapshot("P1");
    int issuedSeen = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("SupplySignCrashLoop")), {}, [&](int kill) {
        const QString now = snapshot("P1");
        // The flag only chooses which picture is expected. The whole picture must then match, so a
        // flag set without its stock-out, or the reverse, fails.
        if (bill("P1", "DeliverState") == QLatin1String("1")) {
            ++issuedSeen;
            // The number is read from the bill because a later issue may draw another one.
            const QString no = bill("P1", "MatOutID");
            EXPECT_EQ(now, QStringList({"5", "7", "1", "2", SupplyState::Issued, "1", no}).join('|')) << "kill " << kill;
            EXPECT_EQ(LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), no, QStringLiteral("State")),
                      QStringLiteral("已入帐"))
                << "kill " << kill;
        } else {
            // Not issued: back where it began, audited again or not yet.
            QString expected = unissued;
            // A kill can fall between undoing the issue and auditing again. Only the state's text
            // may differ then, and the rest must equal the start.
            if (bill("P1", "State") == SupplyState::Unaudited)
                expected.replace(SupplyState::Audited, SupplyState::Unaudited);
            EXPECT_EQ(now, expected) << "kill " << kill;
        }
    });
    // Where the kills fall is left to chance, so the number of issued bills seen is recorded, not
    // checked.
    RecordProperty("issuedSeen", issuedSeen);
}

TEST_F(SupplySignCrashDbTest, KilledAtRandomPointsLeavesTheBillSignedOrNot)
{
    audited("P1");
    // Signing books the goods into warehouse 102, while the fixture allows user 007 only 101.
    ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '102')"));
    ExecuteSQL(QStringLiteral("UPDATE Supply SET TranSportTag = '√' WHERE POID = 'P1'"));
    ExecuteSQL(QStringLiteral("UPDATE SupplyList SET TranSportTag = '√' WHERE POID = 'P1'"));
    // An unissued bill cannot be signed, so the issue is done once here, before the loop.
    ASSERT_FALSE(SupplySignData::Issue({QStringLiteral("P1"), QDate::currentDate(), QStringLiteral("李四"), QString()})
                     .isEmpty());
    // The shop's stock, the stock-in rows, the bill's state, flag and number.
    auto shop = [] {
        // Stock is summed over all rows of the goods at the shop, and the stock-in tables are
        // counted whole. A stock-in left without its bill would therefore show up too.
        QStringList v;
        for (const char* matId : {"M1", "M2"})
            v << Money::fromString(value(QStringLiteral("SELECT SUM(Qty) FROM Stock WHERE MatID = ? AND LocateID = '102'"),
                                         {QString::fromLatin1(matId)}))
                     .toPlainString();
        v << value(QStringLiteral("SELECT COUNT(*) FROM MatIN")) << value(QStringLiteral("SELECT COUNT(*) FROM MatINList"))
          << bill("P1", "State") << bill("P1", "SignState") << bill("P1", "Matinid");
        return v.join(QLatin1Char('|'));
    };
    const QString unsignedState = shop();
    int signedSeen = 0;
    killAtRandomPoints(CrashProgramPath(QStringLiteral("SupplySignCrashLoop")), {QStringLiteral("shop")}, [&](int kill) {
        // The transport tags of header and lines move together.
        const QString tag = bill("P1", "TranSportTag");
        // The smallest and the largest tag both equal the header's, so no tagged line can differ
        // from it.
        EXPECT_EQ(value(QStringLiteral("SELECT MIN(TranSportTag) FROM SupplyList WHERE POID = 'P1'")), tag) << "kill " << kill;
        EXPECT_EQ(value(QStringLiteral("SELECT MAX(TranSportTag) FROM SupplyList WHERE POID = 'P1'")), tag) << "kill " << kill;
        if (bill("P1", "SignState") != QLatin1String("1")) {
            EXPECT_EQ(shop(), unsignedState) << "kill " << kill;
            // Leaves only this check, and the next kill is still examined.
            return;
        }
        ++signedSeen;
        const QString no = bill("P1", "Matinid");
        // Five M1 and three M2 in the shop, one stock-in with two lines. Goods booked twice would
        // show as 10 and 6.
        EXPECT_EQ(shop(), QStringList({"5", "3", "1", "2", SupplyState::Signed, "1", no}).join('|')) << "kill " << kill;
        // Header and lines began with a single √, and the signing adds the second.
        EXPECT_EQ(tag, QStringLiteral("√√")) << "kill " << kill;
        EXPECT_EQ(value(QStringLiteral("SELECT State || '/' || INKind FROM MatIN WHERE MatIOID = ?"), {no}),
                  QStringLiteral("已入帐/正式入库"))
            << "kill " << kill;
    });
    RecordProperty("signedSeen", signedSeen);
}
