/*
 * Supplies what a fee bill does differently within the posting run of its base class: its
 * numbering, an extra month check, the column naming the poster and the closing steps. The closing
 * steps turn an amount paid at once into a payment row and one write-off line, and may end with a
 * voucher.
 */
#include "UInBillFee.h"

#include "BillNumbering.h"
#include "BillStates.h"
#include "DbSession.h"
#include "Globals.h"
#include "PayablesMonth.h"
#include "SqlServices.h"
#include "Vouchers.h"

#include <QSqlQuery>

namespace {

const QString kPaidAtOnce = QStringLiteral("进货即付");

} // namespace

TUInBillFee::TUInBillFee(PostingPrompt* prompt)
    : TPostingBill(QStringLiteral("MatIN"), QStringLiteral("MatINList"), QStringLiteral("MatIOID"), QStringLiteral("F"),
                   prompt)
{
}

QString TUInBillFee::NextBillNo() const
{
    return GetNewBillNoWithPrefix(HeaderTable(), KeyField(), BillKind());
}

bool TUInBillFee::PostBill(const QString& MatIOID, bool OwnTransaction)
{
    return Perform(MatIOID, PostingAction::Post, OwnTransaction);
}

// The base's refusal has been dealt with when it returns true, so the payables month is asked only
// after it passes. The date comes from the stored bill.
bool TUInBillFee::MonthRefuses(PostingAction action)
{
    if (TPostingBill::MonthRefuses(action))
        return true;
    const QString date =
        SQLFirstValue(QStringLiteral("SELECT FillDate FROM MatIN WHERE MatIOID = ?"), {CurrentBill()}).trimmed();
    if (!PayablesMonth::StockInLocked(CurrentBill(), date))
        return false;
    prompt().inform(PayablesMonth::PostRefusal);
    return true;
}

QVariantMap TUInBillFee::HeaderColumns(PostingAction) const
{
    return ConfirmedBy(QStringLiteral("Manager"));
}

bool TUInBillFee::ClosingSteps(const QString& MatIOID, PostingAction)
{
    Money paid;
    {
        QSqlQuery& q = Run(QStringLiteral("SELECT PayTotal FROM MatIN WHERE MatIOID = ?"), {MatIOID});
        if (q.next())
            paid = Money::fromVariant(q.value(0));
        // q is a reference to a query that Run hands out, so it is finished before the next Run.
        q.finish();
    }
    if (paid.isZero())
        return true;

    // The write-off covers the sum of the bill's lines, summed as Money.
    Money lines;
    {
        QSqlQuery& q = Run(QStringLiteral("SELECT Total FROM MatINList WHERE MatIOID = ?"), {MatIOID});
        while (q.next())
            lines += Money::fromVariant(q.value(0));
        q.finish();
    }

    // The payment number follows from the bill number, so rows left under it are deleted before
    // the new ones go in.
    const QString payId = PaymentId(MatIOID);
    const QString user = gLogin.CurrentUserName;
    // This is SQL text put into the statements through %1, not a value to bind.
    const QString now = RequireSession().dialect().now();
    Run(QStringLiteral("DELETE FROM Pay WHERE PayID = ?"), {payId});
    Run(QStringLiteral("DELETE FROM PayList WHERE PayID = ?"), {payId});
    Run(QStringLiteral("INSERT INTO Pay (PayID, ISPrePay, ProviderID, PayTypeID, Total, PrePay, PayDate, PayNM, TabNM, "
                       "Operator, EditDate, State, Des, SubjectIDOther) "
                       "SELECT ?, 0, ProviderID, PayTypeID, PayTotal, 0, FillDate, Purchaser, TabNM, ?, %1, ?, ?, "
                       "SubjectIDOther FROM MatIN WHERE MatIOID = ?")
            .arg(now),
        {payId, user, BillState::Posted, kPaidAtOnce, MatIOID});
    // InTotal takes the sum of the lines and Total the amount paid: lines of 100 and 50 with 120
    // paid store 150 and 120.
    Run(QStringLiteral("INSERT INTO PayList (PayID, MatIOID, InTotal, Total, PayDate, FillDate, Operator, EditDate, Des) "
                       "SELECT ?, ?, ?, PayTotal, FillDate, FillDate, ?, %1, ? FROM MatIN WHERE MatIOID = ?")
            .arg(now),
        {payId, MatIOID.trimmed(), QVariant::fromValue(lines), user, kPaidAtOnce, MatIOID});
    return !gSettings.OptAutoVoucher || MakePaymentVoucher(payId);
}
