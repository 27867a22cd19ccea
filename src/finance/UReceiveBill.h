#pragma once
// Posting of receivables rows: the month lock (RecMonth), the stock-out
// record of a "调收" adjustment, the vouchers when automatic vouchers are on,
// and the state, in one transaction. Receivables have no unposting. As for
// payables, only a row in "未入帐" is posted; others give false silently.

#include "PostingBill.h"

class TUReceiveBill : public TPostingBill {
public:
    explicit TUReceiveBill(PostingPrompt* prompt = nullptr);

    // Outcomes as TUPayBill::PostBill.
    bool PostBill(const QString& ReceiveID, bool OwnTransaction);

    // The stock-out record of a "调收" row: one MatOut row "已入帐" and one
    // MatOutList row whose MatID is "已入帐". In the caller's transaction.
    bool MakeAdjustOutRecord(const QString& ReceiveID);
    // Voucher 记ReceiveID of an adjustment.
    bool MakeAdjustVoucher(const QString& ReceiveID);
};
