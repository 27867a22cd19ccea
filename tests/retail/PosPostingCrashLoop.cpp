// Posts a POS bill of a customer whose shop takes its stock-in at once, then
// takes the posting and the shop's stock-in back in one unit, in turn, until
// PosPostingCrashDbTest kills it. Arguments: those of CrashHarness's
// CrashHelperArgs(), then the bill's number.

#include "CrashHarness.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "OutBillPosData.h"
#include "SqlServices.h"
#include "UOutBill.h"

#include <QCoreApplication>
#include <QThread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto session = OpenCrashHelperSession(args);
    if (!session || args.size() < 7)
        return 3;
    DbScope scope(session.get());
    SetDefaultGlobals();
    gSettings.OptSizeWidth = 5;
    gLogin.CurrentUserName = QStringLiteral("李四");
    const QString no = args.at(6);
    const QString inId = QStringLiteral("IN") + no;
    if (!WaitForCrashStart())
        return 2;
    PostingPrompt silent;
    TUOutBill poster(&silent);
    for (;;) {
        // Whichever state a kill left, the loop goes on from it.
        if (LookupFieldValue(QStringLiteral("MatOut"), QStringLiteral("MatIOID"), no, QStringLiteral("State")) !=
            QStringLiteral("已入帐")) {
            if (!OutBillPosData::Post(poster, no))
                return 4;
            CrashRoundDone();
            continue;
        }
        // The posted state lasts a moment, so kills find it as well as the other.
        QThread::msleep(100);
        const std::optional<PostingConsent> consent = poster.CheckBeforeUnpost(no);
        if (!consent)
            return 5;
        DbTransaction tx;
        if (!poster.UnpostBill(no, *consent))
            return 6;
        ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {inId});
        ExecuteSQL(QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {inId});
        if (!tx.commit())
            return 7;
        CrashRoundDone();
    }
}
