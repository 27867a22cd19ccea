// Posts a fee bill paid at once, with its voucher, and takes the posting back
// in one transaction of its own, whichever its state, in turn, until FeePostingCrashDbTest kills
// it. Arguments: those of CrashHarness's CrashHelperArgs(), then the bill's number.

#include "CrashHarness.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "SqlServices.h"
#include "UInBillFee.h"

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
    gSettings.OptAutoVoucher = true;
    gLogin.CurrentUserName = QStringLiteral("李四");
    const QString no = args.at(6);
    const QString payId = TUInBillFee::PaymentId(no);
    if (!WaitForCrashStart())
        return 2;
    PostingPrompt silent;
    TUInBillFee fee(&silent);
    for (;;) {
        // Whichever state a kill left, the loop goes on from it.
        if (LookupFieldValue(QStringLiteral("MatIN"), QStringLiteral("MatIOID"), no, QStringLiteral("State")) !=
            QStringLiteral("已入帐")) {
            if (!fee.PostBill(no, true))
                return 4;
            CrashRoundDone();
            continue;
        }
        // The posted state lasts a moment, so kills find it as well as the other.
        QThread::msleep(100);
        // Fee bills have no unposting: the loop takes everything back at once.
        DbTransaction tx;
        ExecuteSQL(QStringLiteral("UPDATE MatIN SET State = ? WHERE MatIOID = ?"), {QStringLiteral("未入帐"), no});
        ExecuteSQL(QStringLiteral("DELETE FROM Pay WHERE PayID = ?"), {payId});
        ExecuteSQL(QStringLiteral("DELETE FROM PayList WHERE PayID = ?"), {payId});
        ExecuteSQL(QStringLiteral("DELETE FROM VoucherList WHERE VoucherID = ?"), {QStringLiteral("记") + payId});
        ExecuteSQL(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {QStringLiteral("记") + payId});
        if (!tx.commit())
            return 5;
        CrashRoundDone();
    }
}
