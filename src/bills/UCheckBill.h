#pragma once
// Posting of stocktaking bills (also the stock-initialisation bills): each
// counted line moves its stock row by counted minus book quantity, with the
// row's cost weighted by the line's cost; unposting takes the same difference
// out again. The bill's month is its MonthID, not its date. Always in a
// transaction of its own, which joins one the caller has open.

#include "PostingBill.h"

class TUCheckBill : public TPostingBill {
public:
    explicit TUCheckBill(PostingPrompt* prompt = nullptr);

    // True when posted (unposted) and committed; false after a refusal that
    // has been shown (a bill that does not exist: without a message); a failed
    // statement raises SqlError after the rollback.
    bool PostBill(const QString& CheckID);
    bool UnpostBill(const QString& CheckID);

    // The new cost of a row of quantity qty at cost, after diff more pieces
    // at lineCost came in (diff < 0: went out): the weighted average to 4
    // decimals; the old cost when the row comes to 0 or its value to 0.
    static Money WeightedCost(const Money& cost, const Money& qty, const Money& lineCost, const Money& diff);

private:
    bool Post(const QString& CheckID, bool posting);
};
