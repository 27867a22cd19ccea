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

    // Signing a supply bill writes the stock-in inside the caller's unit, so
    // its pre-check runs over the supply bill's lines as the stock-in will
    // carry them (each line at the receiving shop, quantities as absolute
    // values), dated signDate: the refusal of a red group and the month-close
    // test. Never inside a transaction. Nothing after a refusal that has been
    // shown, or without lines (no message).
    std::optional<PostingConsent> CheckBeforeSign(const QString& supplyId, const QString& signDate)
    {
        return CheckBeforeGenerated(supplyId, signDate, QStringLiteral("LocateIDIN"), QStringLiteral("签收"));
    }
    // Posts the stock-in generated from supplyId in the caller's unit with
    // the consent CheckBeforeSign gave for that supply bill; asks nothing.
    bool PostSignedBill(const QString& MatIOID, const QString& supplyId, const PostingConsent& consent)
    {
        return PostGenerated(MatIOID, supplyId, consent);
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
