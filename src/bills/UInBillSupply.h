#pragma once
// Posting of the distribution stock-in that a shop writes when it signs for a
// supply bill: the goods go into the shop's stock rows at the weighted-average
// cost. A red bill (goods the shop sends back) must find them in its stock,
// whatever negative stock allows. Unposting (the signature withdrawn) takes
// them out again.

#include "SupplyPostingBill.h"

class TUInBillSupply : public TSupplyPostingBill {
public:
    explicit TUInBillSupply(PostingPrompt* prompt = nullptr);

    // True when posted (unposted) and, with OwnTransaction, committed (inside
    // a transaction the caller has open, joined to it); false after a refusal
    // that has been shown (a bill without lines: without a message); a failed
    // statement raises SqlError, rolled back when the call owns its
    // transaction.
    bool PostBill(const QString& MatIOID, bool OwnTransaction);
    bool UnpostBill(const QString& MatIOID, bool OwnTransaction);
    // In the caller's transaction, after CheckBeforePost / CheckBeforeUnpost.
    bool PostBill(const QString& MatIOID, const PostingConsent& consent)
    {
        return PostJoined(MatIOID, consent, PostingAction::Post);
    }
    bool UnpostBill(const QString& MatIOID, const PostingConsent& consent)
    {
        return PostJoined(MatIOID, consent, PostingAction::Unpost);
    }

protected:
    QString KindName() const override { return QStringLiteral("配货入库单"); }
    QVariantMap HeaderColumns(PostingAction action) const override;
    // A red bill (goods the shop sends back) is tested whatever the options say.
    bool TestsLoss(const Group&) const override { return true; }
    ShortageTexts ShortageMessages(int group, PostingAction action, const Money& stock,
                                   bool insideTransaction) const override;
    CostRule GroupCost(const Group& g, int sign) const override;
    bool WritesSOID() const override { return false; }
};
