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
    // In the caller's transaction, after CheckBeforePost.
    bool PostBill(const QString& MatIOID, const PostingConsent& consent)
    {
        return PostJoined(MatIOID, consent, PostingAction::Post);
    }

    struct Group {
        QString MatID, Code, Model, Model3, SOIDOut, SOIDIn, LocateIDOut, LocateIDIN, FillDate;
        Money Qty, PackQty, CostPrice;
        QList<Money> Sizes;
    };
    // The bill's lines, one group per stock key (the goods, plus the size pack
    // and the orders when those are part of the key), ordered by goods.
    QList<Group> ReadGroups(const QString& MatIOID) const;

protected:
    bool HasUnposting() const override { return false; }
    QString KindName() const override { return QStringLiteral("调拨单"); }
    QVariantMap HeaderColumns(PostingAction action) const override;
    bool ReadCheckedGroups(const QString& MatIOID, PostingAction action) override;
    int GroupCount() const override { return int(m_groups.size()); }
    QString GroupCode(int group) const override { return m_groups.at(group).Code; }
    // The sending side loses a positive quantity, the receiving side a negative one.
    std::optional<StockLoss> GroupLoss(int group, PostingAction action) const override;
    ShortageTexts ShortageMessages(int group, PostingAction action, const Money& stock,
                                   bool insideTransaction) const override;
    QString BillDate() const override { return m_groups.first().FillDate; }
    bool ChangeGroup(int group, PostingAction action) override;

private:
    // The bill's lines grouped, after the check when one is given.
    std::optional<QList<Group>> ReadLines(const QString& MatIOID, LineCheck* check) const;
    void MoveGroup(const Group& g, const StockRows& sending) const;

    QList<Group> m_groups;
};
