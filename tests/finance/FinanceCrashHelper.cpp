// Posts and unposts a payables adjustment record and a payment in turn,
// with automatic vouchers, until FinanceCrashDbTest kills it. Arguments:
// those of CrashHelperArgs(), then the mode: "save" saves a payment with its
// companion prepayment row through PayBillData and deletes it again in turn;
// "opening" posts and undoes the opening balances in turn.

#include "CrashHarness.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PayBillData.h"
#include "PayMonthData.h"
#include "SqlServices.h"
#include "UPayBill.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Payment PAYK of 100 writing 40 off each of two bills: a companion row of 20.
PayBillData::PayBill payment()
{
    PayBillData::PayBill bill;
    bill.providerId = QStringLiteral("P01");
    bill.total = QStringLiteral("100");
    bill.prepayUsable = QStringLiteral("0");
    bill.payDate = QDate(2026, 12, 10);
    bill.subjectId = QStringLiteral("100201");
    for (const char* no : {"IN1", "IN2"})
        bill.lines << PayBillData::PayLine{QString::fromLatin1(no), QStringLiteral("2026-12-01"), QStringLiteral("60"),
                                           QString(), QStringLiteral("60"), QStringLiteral("√"), QStringLiteral("40"),
                                           QString()};
    bill.number = QStringLiteral("PAYK");
    return bill;
}

bool deletePayment(const QString& number)
{
    DbTransaction unit;
    ExecuteSQL(QStringLiteral("DELETE FROM PayList WHERE PayID = ?"), {number});
    ExecuteSQL(QStringLiteral("DELETE FROM Pay WHERE PayID IN (?, ?)"), {number, number + QStringLiteral("P")});
    return unit.commit();
}

bool warmUp(const QString& number)
{
    PayBillData::PayBill b = payment();
    b.number = number;
    return PayBillData::Save(b, true, QString()) == PayBillData::Check::Ok && deletePayment(number);
}

int saveAndDeleteLoop()
{
    const PayBillData::PayBill bill = payment();
    // Saved and deleted in turn, so a kill finds either state as often.
    for (;;) {
        if (!KeyValueExists(QStringLiteral("Pay"), QStringLiteral("PayID"), bill.number)) {
            PayBillData::PayBill b = bill;
            if (PayBillData::Save(b, true, QString()) != PayBillData::Check::Ok)
                return 4;
            CrashRoundDone();
            continue;
        }
        if (!deletePayment(bill.number))
            return 5;
    }
}

} // namespace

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
    const bool saving = app.arguments().value(6) == QLatin1String("save");
    const bool opening = app.arguments().value(6) == QLatin1String("opening");
    // A refusal or an error of the save is a failure of the loop, not a kill.
    if (saving)
        SetMsgBoxPresenter([](const MsgBoxRequest& r) -> int {
            std::fprintf(stderr, "%s\n", r.text.toUtf8().constData());
            std::exit(6);
        });
    // The first save prepares its statements: done before the kills start,
    // under a number of this run's own.
    if (saving && !warmUp(QStringLiteral("PAYW%1").arg(QCoreApplication::applicationPid())))
        return 7;
    // Read-only work that the first round would pay otherwise (the catalogue
    // the row writer checks names against), so kills fall in posting itself.
    if (opening) {
        PayMonthData::ReadOpeningState();
        if (!IsKnownColumn(QStringLiteral("PayMonth"), QStringLiteral("YearMonth")))
            return 3;
    }
    if (!WaitForCrashStart())
        return 2;
    if (saving)
        return saveAndDeleteLoop();
    if (opening) {
        // Each turn one of the two is refused, unseen, and the other goes through.
        SetMsgBoxPresenter([](const MsgBoxRequest&) { return int(IDOK); });
        for (;;)
            if (!PayMonthData::PostOpeningBalances(QStringLiteral("202605"))
                && !PayMonthData::UnpostOpeningBalances())
                return 4;
            else
                CrashRoundDone();
    }
    PostingPrompt silent;
    TUPayBill bill(&silent);
    for (;;)
        for (const char* id : {"调付0001", "Pay0001"}) {
            const QString payId = QString::fromUtf8(id);
            // Whichever the row's state, one of the two goes through.
            if (!bill.PostBill(payId, true) && !bill.UnpostBill(payId, true))
                return 4;
            else
                CrashRoundDone();
        }
}
