// Posts and unposts a payables adjustment record and a payment in turn,
// with automatic vouchers, until FinanceCrashDbTest kills it. Arguments:
// those of CrashHelperArgs().

#include "CrashHarness.h"
#include "DbSession.h"
#include "Globals.h"
#include "UPayBill.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto session = OpenCrashHelperSession(app.arguments());
    if (!session)
        return 3;
    DbScope scope(session.get());
    SetDefaultGlobals();
    gSettings.OptAutoVoucher = true;
    gSettings.OptAutoConfirmVoucher = QStringLiteral("已入帐");
    if (!WaitForCrashStart())
        return 2;
    PostingPrompt silent;
    TUPayBill bill(&silent);
    for (;;)
        for (const char* id : {"调付0001", "Pay0001"}) {
            const QString payId = QString::fromUtf8(id);
            // Whichever the row's state, one of the two goes through.
            if (!bill.PostBill(payId, true) && !bill.UnpostBill(payId, true))
                return 4;
        }
}
