// Posts a red stock-out bill with its customer's stock-in copy as one unit
// and takes all of it back in one transaction, in turn, until
// OutBillCrashDbTest kills it. Arguments: those of CrashHarness's
// CrashHelperArgs(), then the bill's number.

#include "CrashHarness.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "OutBillData.h"
#include "SqlServices.h"
#include "UInBill.h"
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
    const QString inNo = OutBillData::StockInCopyNo(no);
    if (!WaitForCrashStart())
        return 2;
    PostingPrompt silent;
    for (;;) {
        // Whichever state a kill left, the loop goes on from it.
        if (OutBillData::StoredState(no) != QStringLiteral("已入帐")) {
            if (!OutBillData::PostBill(no, &silent))
                return 4;
            CrashRoundDone();
            continue;
        }
        // The posted state lasts a moment, so kills find it as well as the other.
        QThread::msleep(100);
        DbTransaction tx;
        if (!TUInBill(&silent).UnpostBill(inNo, false) || !TUOutBill(&silent).UnpostBill(no, false))
            return 5;
        ExecuteSQL(QStringLiteral("DELETE FROM MatINList WHERE MatIOID = ?"), {inNo});
        ExecuteSQL(QStringLiteral("DELETE FROM MatIN WHERE MatIOID = ?"), {inNo});
        if (!tx.commit())
            return 6;
        CrashRoundDone();
    }
}
