/*
 * Posts a receivables row in one pass: PostBill locks the row, tests its month, moves the state on
 * and writes what the kind of row calls for. The state moves before any record or voucher is
 * written, so a row that cannot be claimed leaves nothing behind. The Make methods do no locking
 * or state test of their own and count on PostBill's order.
 */
#include "UReceiveBill.h"

#include "FinancePosting.h"
#include "Globals.h"
#include "PayRows.h"
#include "SqlServices.h"
#include "Vouchers.h"

namespace {

const QString kReceive = QStringLiteral("Receive");
const QString kReceiveId = QStringLiteral("ReceiveID");

} // namespace

TUReceiveBill::TUReceiveBill(PostingPrompt* prompt)
    : TPostingBill(kReceive, QStringLiteral("ReceiveList"), kReceiveId, QStringLiteral("Receive"), prompt)
{
}

bool TUReceiveBill::PostBill(const QString& ReceiveID, bool OwnTransaction)
{
    // Set inside the unit but read after it, so a transaction owned by this call does not stay
    // open while the user reads the message.
    bool locked = false;
    const bool posted = RunInTransaction(OwnTransaction, [&] {
        const auto row = FinancePosting::LockRow(kReceive, kReceiveId, ReceiveID,
                                                 {QStringLiteral("PayDate"), QStringLiteral("Des"),
                                                  QStringLiteral("IsPreReceive"), QStringLiteral("PreReceive")});
        if (!row)
            return false;
        locked = RecMonthLocked(PayRowMonth(row->at(0)));
        if (locked || !FinancePosting::ChangeState(kReceive, kReceiveId, ReceiveID, PayRows::Unposted, PayRows::Posted))
            return false;
        const bool adjustment = IsRecAdjustmentRecord(ReceiveID);
        const bool billMatched = IsRecBillMatchedAdjustment(row->at(1));
        if (adjustment)
            MakeAdjustOutRecord(ReceiveID);
        // Without automatic vouchers the row still counts as posted: true keeps the new state and
        // any stock-out record.
        if (!gSettings.OptAutoVoucher)
            return true;
        // A bill-matched adjustment shares the adjustment voucher but gets no stock-out record.
        if (adjustment || billMatched) {
            MakeAdjustVoucher(ReceiveID);
        } else if (IsPayFlagSet(row->at(2))) {
            MakeAdvanceReceiptVoucher(ReceiveID);
        } else {
            // With PreReceive 30.00 the receipt gets two vouchers, this one and the write-off;
            // with 0 just this one.
            MakeReceiptVoucher(ReceiveID);
            if (Money::fromVariant(row->at(3)) > Money())
                MakeAdvanceWriteOffVoucher(ReceiveID);
        }
        return true;
    });
    if (locked)
        prompt().inform(QStringLiteral("本月已作月结或初始化,不能再入帐或撤消入帐!"));
    return posted;
}

bool TUReceiveBill::MakeAdjustOutRecord(const QString& ReceiveID)
{
    FinancePosting::WriteAdjustRecord(FinancePosting::StockOutRecord(), ReceiveID);
    return true;
}

bool TUReceiveBill::MakeAdjustVoucher(const QString& ReceiveID)
{
    return MakeReceiveAdjustVoucher(ReceiveID);
}
