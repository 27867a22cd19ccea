#pragma once
// Posting of the distribution stock-out that the sending warehouse writes
// when it issues a supply bill: the goods leave its stock rows (a red bill
// puts them back), which keep their cost. Unposting (the issue withdrawn)
// puts them back.

#include "BillStates.h"
#include "Globals.h"
#include "SupplyPostingBill.h"

class TUOutBillSupply : public TSupplyPostingBill {
public:
    explicit TUOutBillSupply(PostingPrompt* prompt = nullptr);

    // Issuing a supply bill writes the stock-out inside the caller's unit, so
    // its pre-check runs over the supply bill's lines as the stock-out will
    // carry them (each line's warehouse the out warehouse, quantities as
    // absolute values), dated issueDate: the shortage refusal or its one
    // question and the month-close test. Never inside a transaction. Nothing
    // after a refusal that has been shown, or without lines (no message).
    std::optional<PostingConsent> CheckBeforeIssue(const QString& supplyId, const QString& issueDate);
    // Posts the stock-out generated from supplyId in the caller's unit with
    // the consent CheckBeforeIssue gave for that supply bill; asks nothing.
    bool PostIssuedBill(const QString& MatIOID, const QString& supplyId, const PostingConsent& consent);

protected:
    QString KindName() const override { return QStringLiteral("配货出库单"); }
    QString NotPostedRefusal() const override { return QStringLiteral("此单未入帐,不能撤消入帐"); }
    QString UnpostedState() const override { return BillState::Unaudited; }
    QVariantMap HeaderColumns(PostingAction action) const override;
    bool TestsLoss(const Group&) const override { return !gSettings.OptOutWithoutStock; }
    ShortageTexts ShortageMessages(int group, PostingAction action, const Money& stock,
                                   bool insideTransaction) const override;
    // The rows keep their cost; a new one takes the group's cost price.
    CostRule GroupCost(const Group& g, int) const override { return CostRule{CostRule::Keep, {}, {}, g.Price}; }
    bool WritesSOID() const override { return true; }
};
