#pragma once
// Posting of the distribution stock-out that the sending warehouse writes
// when it issues a supply bill: the goods leave its stock rows (a red bill
// puts them back), which keep their cost. Unposting (the issue withdrawn)
// puts them back.

#include "SupplyPostingBill.h"

class TUOutBillSupply : public TSupplyPostingBill {
public:
    explicit TUOutBillSupply(PostingPrompt* prompt = nullptr);

    // True when posted (unposted) and, with OwnTransaction, committed; false
    // after a refusal that has been shown (a bill without lines: without a
    // message); a failed statement raises SqlError, rolled back when the call
    // owns its transaction. Without OwnTransaction the caller rolls back after
    // false or an error.
    bool PostBill(const QString& MatIOID, bool OwnTransaction);
    bool UnpostBill(const QString& MatIOID, bool OwnTransaction);

private:
    bool Post(const QString& MatIOID, bool own, bool posting);
    // Whether the group takes stock away and is tested at all.
    bool Tested(const Group& g, bool posting) const;
    Shortage TestGroup(const Group& g, const Money& stock, bool posting, bool insideTransaction,
                       const QString& MatIOID);
};
