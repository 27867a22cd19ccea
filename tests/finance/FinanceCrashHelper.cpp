// Posts and unposts a payables adjustment record and a payment in turn,
// with automatic vouchers, until FinanceCrashDbTest kills it. Arguments:
// those of CrashHelperArgs(), then "opening" to post and undo the opening
// balances in turn instead.

#include "CrashHarness.h"
#include "DbSession.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PayMonthData.h"
#include "SqlServices.h"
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
    const bool opening = app.arguments().value(6) == QLatin1String("opening");
    // Read-only work that the first round would pay otherwise (the catalogue
    // the row writer checks names against), so kills fall in posting itself.
    if (opening) {
        PayMonthData::ReadOpeningState();
        if (!IsKnownColumn(QStringLiteral("PayMonth"), QStringLiteral("YearMonth")))
            return 3;
    }
    if (!WaitForCrashStart())
        return 2;
    if (opening) {
        // Each turn one of the two is refused, unseen, and the other goes through.
        SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDOK); });
        for (;;)
            if (!PayMonthData::PostOpeningBalances(QStringLiteral("202605"))
                && !PayMonthData::UnpostOpeningBalances())
                return 4;
    }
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
