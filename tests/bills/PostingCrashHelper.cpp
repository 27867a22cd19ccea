// Posts bills in a loop until it is killed, for the crash check of
// PostingCrashDbTest: M1 moves the goods from 01 to 02, M2 moves them back,
// then both are set unposted again in one statement, and the round repeats;
// a run starts where a killed one left off. The loops print "ready" once the
// database is open and begin on the harness's go line.
// Arguments: engine ("sqlite" or "postgres"), server, database, user, port;
// then "in" to post and unpost the stock-in I1 in turn instead, "out" the
// stock-out O1, "supin" the distribution stock-in I1, "supout" the
// distribution stock-out O1, "check" the stocktaking K1 ("checkover" the
// same bill by the posting that overwrites the stock; "checkone" and a
// number: post that stocktaking once, as a second workstation), "bom" to post the
// split S1 and the assembly S2 (which puts it back) in turn and then set both
// unposted without their card rows, or a bill number to post that transfer
// once, as a second workstation (exit 0 when posted, 5 when refused);
// "race": serve race calls "<kind> <post|unpost|ask> <bill>" (kinds move, in,
// out, supin, supout, check, bom; "ask" posts with negative stock allowed, so
// that a shortage is a question) as RaceWorkstations.h describes.

#include "CrashHarness.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "RaceWorkstations.h"
#include "SqlServices.h"
#include "UCheckBill.h"
#include "UInBill.h"
#include "UInBillSupply.h"
#include "UMoveBill.h"
#include "UMoveBillBOM.h"
#include "UOutBill.h"
#include "UOutBillSupply.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>

namespace {

// Posts and unposts one bill in turn, forever; 4 when a call fails.
int postInTurn(const QString& table, const QString& key, const QString& bill,
               const std::function<bool(bool post)>& call)
{
    for (int round = 1;; ++round) {
        const bool posted = LookupFieldValue(table, key, bill, QStringLiteral("State")).trimmed() == QStringLiteral("已入帐");
        if (!call(!posted))
            return 4;
        std::printf("round %d\n", round);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto session = OpenCrashHelperSession(args);
    if (!session)
        return 3;
    DbScope scope(session.get());
    SetDefaultGlobals();
    // The same user and warehouse as the tests' own workstation.
    gLogin.CurrentUserName = QStringLiteral("tester");
    gLogin.CurrentLocateId = QStringLiteral("01");
    gSettings.OptSizeWidth = 3;
    gSettings.OptAllowNegativeStock = args.size() <= 6;
    // Messages go to stderr, where the test reports them if the helper stops.
    SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return int(IDYES);
    });

    // The loops the kill checks run start when the harness says so.
    const QString mode = args.value(6);
    const QStringList loops{"", "in", "bom", "out", "supin", "supout", "check", "checkover"};
    if (loops.contains(mode) && !WaitForCrashStart())
        return 2;

    if (args.size() > 6 && args.at(6) == QLatin1String("race")) {
        TUMoveBill move;
        TUInBill in;
        TUOutBill out;
        TUInBillSupply supin;
        TUOutBillSupply supout;
        TUCheckBill check;
        TUMoveBillBOM bom;
        return ServeRaceCalls([&](const QStringList& call) -> std::optional<bool> {
            if (call.size() != 3)
                return std::nullopt;
            const QString& kind = call.at(0);
            const bool ask = call.at(1) == QLatin1String("ask");
            const bool post = ask || call.at(1) == QLatin1String("post");
            const QString& bill = call.at(2);
            struct Allow {
                bool was = gSettings.OptAllowNegativeStock;
                ~Allow() { gSettings.OptAllowNegativeStock = was; }
            } allow;
            gSettings.OptAllowNegativeStock = ask || allow.was;
            if (kind == QLatin1String("move"))
                return move.PostBill(bill);
            if (kind == QLatin1String("bom"))
                return bom.PostBill(bill);
            if (kind == QLatin1String("in"))
                return post ? in.PostBill(bill, true) : in.UnpostBill(bill, true);
            if (kind == QLatin1String("out"))
                return post ? out.PostBill(bill, true) : out.UnpostBill(bill, true);
            if (kind == QLatin1String("supin"))
                return post ? supin.PostBill(bill, true) : supin.UnpostBill(bill, true);
            if (kind == QLatin1String("supout"))
                return post ? supout.PostBill(bill, true) : supout.UnpostBill(bill, true);
            if (kind == QLatin1String("check"))
                return post ? check.PostBill(bill) : check.UnpostBill(bill);
            return std::nullopt;
        });
    }
    if (args.size() > 6 && args.at(6) == QLatin1String("in")) {
        TUInBill in;
        const QString bill = QStringLiteral("I1");
        for (int round = 1;; ++round) {
            const bool posted =
                LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), bill, QStringLiteral("State"))
                    .trimmed() == QStringLiteral("已入帐");
            if (!(posted ? in.UnpostBill(bill, true) : in.PostBill(bill, true)))
                return 4;
            std::printf("round %d\n", round);
            std::fflush(stdout);
        }
    }
    if (args.size() > 6 && args.at(6) == QLatin1String("bom")) {
        TUMoveBillBOM bom;
        for (int round = 1;; ++round) {
            for (const QString bill : {QStringLiteral("S1"), QStringLiteral("S2")}) {
                const QString state = LookupFieldValue(QStringLiteral("POS_MatMove"), QStringLiteral("MatIOID"),
                                                       bill, QStringLiteral("State"));
                if (state.trimmed() != QStringLiteral("已入帐") && !bom.PostBill(bill))
                    return 4;
            }
            // Back to the start, card rows included, in one unit.
            DbTransaction reset;
            ExecuteSQL(QStringLiteral("DELETE FROM MatCard"));
            ExecuteSQL(QStringLiteral("UPDATE POS_MatMove SET State = ''"));
            if (!reset.commit())
                return 4;
            std::printf("round %d\n", round);
            std::fflush(stdout);
        }
    }
    if (args.size() > 6 && args.at(6) == QLatin1String("out")) {
        TUOutBill out;
        const QString bill = QStringLiteral("O1");
        for (int round = 1;; ++round) {
            const bool posted =
                LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), bill, QStringLiteral("State"))
                    .trimmed() == QStringLiteral("已入帐");
            if (!(posted ? out.UnpostBill(bill, true) : out.PostBill(bill, true)))
                return 4;
            std::printf("round %d\n", round);
            std::fflush(stdout);
        }
    }
    if (args.size() > 6 && args.at(6) == QLatin1String("supin")) {
        TUInBillSupply in;
        const QString bill = QStringLiteral("I1");
        return postInTurn(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), bill,
                          [&](bool post) { return post ? in.PostBill(bill, true) : in.UnpostBill(bill, true); });
    }
    if (args.size() > 6 && args.at(6) == QLatin1String("supout")) {
        TUOutBillSupply out;
        const QString bill = QStringLiteral("O1");
        return postInTurn(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), bill,
                          [&](bool post) { return post ? out.PostBill(bill, true) : out.UnpostBill(bill, true); });
    }
    if (args.size() > 7 && args.at(6) == QLatin1String("checkone"))
        return TUCheckBill().PostBill(args.at(7)) ? 0 : 5;
    if (args.size() > 6 && args.at(6) == QLatin1String("check")) {
        TUCheckBill check;
        const QString bill = QStringLiteral("K1");
        return postInTurn(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), bill,
                          [&](bool post) { return post ? check.PostBill(bill) : check.UnpostBill(bill); });
    }
    if (args.size() > 6 && args.at(6) == QLatin1String("checkover")) {
        TUCheckBill check;
        const QString bill = QStringLiteral("K1");
        return postInTurn(QStringLiteral("CheckBill"), QStringLiteral("CheckID"), bill,
                          [&](bool post) { return post ? check.PostBillOverwrite(bill) : check.UnpostBill(bill); });
    }
    TUMoveBill move;
    if (args.size() > 6)
        return move.PostBill(args.at(6)) ? 0 : 5;
    for (int round = 1;; ++round) {
        // A killed run may have left M1 posted: go on from there.
        for (const QString bill : {QStringLiteral("M1"), QStringLiteral("M2")}) {
            const QString state =
                LookupFieldValue(QStringLiteral("MatMove"), QStringLiteral("MatIOID"), bill, QStringLiteral("State"));
            if (state.trimmed() != QStringLiteral("已入帐") && !move.PostBill(bill))
                return 4;
        }
        ExecuteSQL(QStringLiteral("UPDATE MatMove SET State = '未审核'"));
        std::printf("round %d\n", round);
        std::fflush(stdout);
    }
}
