// Two workstations take steps of one supply bill's road at the same instant,
// released together: the step decided first stands, the other is refused
// with its message, and every table the steps write equals the picture of
// the step that stood, compared table by table by checksum. An issue and the
// data clearing released together leave no business row: the issue is
// cleared with the rest, or finds its bill gone.

#include "RaceWorkstations.h"
#include "SupplySignData.h"
#include "SupplySignFixture.h"
#include "TableChecksum.h"

#include <functional>

namespace {

constexpr int kRounds = 20;

const QStringList kTables{"Stock", "Supply", "SupplyList", "MatOut", "MatOutList", "MatIN", "MatINList"};

} // namespace

class SupplyRaceDbTest : public SupplySignFixture {
protected:
    void SetUp() override
    {
        SupplySignFixture::SetUp();
        if (IsSkipped())
            return;
        ExecuteSQL(QStringLiteral("INSERT INTO LocateSet (UserID, Locateid) VALUES ('007', '102')"));
        audited("P1");
    }

    // The generated bills under fixed numbers (there is at most one of each
    // kind at a time), so that a picture does not depend on the numbering.
    static void fixNumbers()
    {
        for (const char* sql : {"UPDATE MatOut SET MatIOID = 'OUT'", "UPDATE MatOutList SET MatIOID = 'OUT'",
                                "UPDATE MatIN SET MatIOID = 'IN'", "UPDATE MatINList SET MatIOID = 'IN'",
                                "UPDATE Supply SET MatOutID = 'OUT' WHERE COALESCE(MatOutID, '') <> ''",
                                "UPDATE Supply SET Matinid = 'IN' WHERE COALESCE(Matinid, '') <> ''"})
            ExecuteSQL(QString::fromLatin1(sql));
    }
    static QStringList picture()
    {
        fixNumbers();
        return TableChecksums(kTables);
    }
    static bool issue()
    {
        return !SupplySignData::Issue({QStringLiteral("P1"), QDate::currentDate(), QStringLiteral("李四"), QString()})
                    .isEmpty();
    }
    static bool sign()
    {
        return !SupplySignData::Sign({QStringLiteral("P1"), QDate::currentDate(), QStringLiteral("李四"), QString()})
                    .isEmpty();
    }
    // Back to a bill just issued from wherever a round left it. Undoing the
    // signing clears the issue's date too, so a signed bill goes back through
    // the undoing of its issue.
    static void backToIssued()
    {
        SupplySignData::SignBill b = SupplySignData::ReadBill(QStringLiteral("P1"));
        if (b.signedIn)
            ASSERT_TRUE(SupplySignData::Unsign(QStringLiteral("P1")));
        b = SupplySignData::ReadBill(QStringLiteral("P1"));
        if (b.issued && signDate().isEmpty())
            ASSERT_TRUE(SupplySignData::Unissue(QStringLiteral("P1")));
        if (!SupplySignData::ReadBill(QStringLiteral("P1")).issued) {
            ExecuteSQL(QStringLiteral("UPDATE Supply SET State = ? WHERE POID = 'P1'"), {SupplyState::Audited});
            ASSERT_TRUE(issue());
        }
    }
    static QString signDate()
    {
        return SQLFirstValue(QStringLiteral("SELECT SignDate FROM Supply WHERE POID = 'P1'")).trimmed();
    }
};

TEST_F(SupplyRaceDbTest, TwoStepsOfOneBillAtOnceLeaveOneOfThem)
{
    MsgRecorder msgs;
    // Once along the road so that every later picture holds the signer.
    ASSERT_TRUE(issue());
    ASSERT_TRUE(sign());
    backToIssued();
    const QStringList issued = picture();
    ASSERT_FALSE(signDate().isEmpty());
    ASSERT_TRUE(sign());
    const QStringList signedIn = picture();
    ASSERT_TRUE(SupplySignData::Unsign(QStringLiteral("P1")));
    EXPECT_TRUE(signDate().isEmpty());
    backToIssued();
    ASSERT_EQ(picture(), issued);
    ASSERT_TRUE(SupplySignData::Unissue(QStringLiteral("P1")));
    const QStringList unissued = picture();
    backToIssued();
    ASSERT_TRUE(sign());
    ASSERT_TRUE(SupplySignData::Unsign(QStringLiteral("P1")));
    const QStringList unsignedIn = picture();
    backToIssued();
    ASSERT_EQ(picture(), issued);
    ASSERT_EQ(msgs.count(), 0) << qPrintable(msgs.last());

    // A signed bill keeps its stock-out, also one step after the other.
    ASSERT_TRUE(sign());
    EXPECT_FALSE(SupplySignData::Unissue(QStringLiteral("P1")));
    EXPECT_EQ(msgs.last(), QStringLiteral("当前配送单未审核或已签收，不能签发和撤消签发！"));
    EXPECT_EQ(picture(), signedIn);
    backToIssued();

    const QString notIssued = QStringLiteral("配货单尚未签发,不能签收!");
    const QString signedRefusal = QStringLiteral("当前配送单未审核或已签收，不能签发和撤消签发！");
    struct Pair {
        QByteArray first, second;
        // The picture and the loser's message when the first stands, and when the second does.
        QStringList firstStands;
        QString secondRefused;
        QStringList secondStands;
        QString firstRefused;
        std::function<void()> start = {}; // from the bill just issued to where both steps begin
    };
    const QString issuedRefusal = QStringLiteral("配货单已经签发,不能重复签发!");
    const QString notSigned = QStringLiteral("配货单尚未签收,不能撤消签收!");
    const Pair pairs[] = {
        {"sign P1", "unissue P1", signedIn, signedRefusal, unissued, notIssued},
        {"unissue P1", "unissue P1", unissued, QStringLiteral("配货单尚未签发,不能撤消签发!"), unissued,
         QStringLiteral("配货单尚未签发,不能撤消签发!")},
        {"sign P1", "sign P1", signedIn, QStringLiteral("配货单已经签收,不能重复签收!"), signedIn,
         QStringLiteral("配货单已经签收,不能重复签收!")},
        {"issue P1", "issue P1", issued, issuedRefusal, issued, issuedRefusal,
         [] {
             ASSERT_TRUE(SupplySignData::Unissue(QStringLiteral("P1")));
             ExecuteSQL(QStringLiteral("UPDATE Supply SET State = ? WHERE POID = 'P1'"), {SupplyState::Audited});
         }},
        {"unsign P1", "unsign P1", unsignedIn, notSigned, unsignedIn, notSigned, [] { ASSERT_TRUE(sign()); }},
    };
    RaceWorkstation a(QStringLiteral("SupplyRaceHelper")), b(QStringLiteral("SupplyRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    int broken = 0;
    for (const Pair& p : pairs) {
        SCOPED_TRACE((p.first + " / " + p.second).constData());
        for (int round = 1; round <= kRounds; ++round) {
            if (p.start)
                p.start();
            RaceOutcome first, second;
            RaceOnce(a, p.first, b, p.second, first, second);
            ASSERT_GE(first.result, 0);
            ASSERT_GE(second.result, 0);
            const bool ok = first.done() != second.done() &&
                            (first.done() ? second.messages == QStringList{p.secondRefused} &&
                                                first.messages.isEmpty() && picture() == p.firstStands
                                          : first.messages == QStringList{p.firstRefused} &&
                                                second.messages.isEmpty() && picture() == p.secondStands);
            if (!ok) {
                ++broken;
                ADD_FAILURE() << "round " << round << ": " << first.result << " " << qPrintable(first.messages.join('/'))
                              << " | " << second.result << " " << qPrintable(second.messages.join('/'));
            }
            backToIssued();
            ASSERT_EQ(picture(), issued) << "round " << round;
        }
    }
    EXPECT_EQ(broken, 0);
}

TEST_F(SupplyRaceDbTest, AClearingAndAnIssueAtOnceLeaveNoBusinessRow)
{
    MsgRecorder quiet;
    const QStringList cleared{"Stock", "Supply", "SupplyList", "MatOut", "MatOutList", "MatIN", "MatINList", "MatCard"};
    RaceWorkstation a(QStringLiteral("SupplyRaceHelper")), b(QStringLiteral("SupplyRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    EXPECT_EQ(RaceClearing(a, b, "issue P1", cleared, kRounds, [] {
        stock("M1", "101", "10", {{"Model", QStringLiteral("红")}});
        stock("M2", "101", "10", {{"Model", QStringLiteral("蓝")}});
        audited("P1");
    }), 0);
}

TEST_F(SupplyRaceDbTest, ARefusedIssueWhoseBoxStandsHoldsNoOtherWorkstation)
{
    // P2 sends 50 M1 of the 10 held: refused. While its box stands, P1 is
    // issued from the same stock rows.
    MsgRecorder msgs;
    supply("P2", SupplyState::Audited, {{"M1", "50"}});
    RaceWorkstation a(QStringLiteral("SupplyRaceHelper")), b(QStringLiteral("SupplyRaceHelper"));
    ASSERT_TRUE(a.started() && b.started());
    for (int round = 1; round <= 5; ++round) {
        const StandingBoxOutcome o = RaceWhileBoxStands(a, "issue P2", b, "issue P1");
        EXPECT_TRUE(o.box.contains("库存不足")) << "round " << round << ": " << qPrintable(o.box);
        EXPECT_TRUE(o.secondInTime) << "round " << round << ": the other workstation waited on the box";
        EXPECT_TRUE(o.second.done()) << "round " << round << ": " << qPrintable(o.second.messages.join('/'));
        EXPECT_EQ(o.first.result, 5) << "round " << round;
        ASSERT_TRUE(SupplySignData::Unissue(QStringLiteral("P1")));
        ExecuteSQL(QStringLiteral("UPDATE Supply SET State = ? WHERE POID = 'P1'"), {SupplyState::Audited});
    }
}
