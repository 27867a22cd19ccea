#pragma once
// Posting of transfer bills: moves the quantities of a bill from the sending
// warehouse to the receiving one in the stock book and marks the bill posted.
// Transfers have no unposting (a posted transfer is corrected by a new bill)
// and always run in a transaction of their own, which joins one the caller
// has open.

#include "PostingBill.h"

class TUMoveBill : public TPostingBill {
public:
    explicit TUMoveBill(PostingPrompt* prompt = nullptr);

    // True when posted and committed; false after a refusal that has been
    // shown (a bill without lines: without a message); a failed statement
    // raises SqlError after the rollback.
    bool PostBill(const QString& MatIOID);

    struct Group {
        QString MatID, Code, Model, Model3, SOIDOut, SOIDIn, LocateIDOut, LocateIDIN, FillDate;
        Money Qty, PackQty, CostPrice;
        QList<Money> Sizes;
    };
    // The bill's lines, one group per stock key (the goods, plus the size pack
    // and the orders when those are part of the key), ordered by goods.
    QList<Group> ReadGroups(const QString& MatIOID) const;

private:
    // The shortage test of a group against the stock it sends: read plainly
    // before the transaction, under the rows' lock inside it.
    Shortage TestGroup(const Group& g, const Money& stock, bool insideTransaction, const QString& MatIOID);
    void MoveGroup(const Group& g, const StockRows& sending) const;
};
