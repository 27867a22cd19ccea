#pragma once
// Posting of fee bills: stock-in bills marked IsNotSale that owe a provider
// an amount that is no goods (freight and the like). Posting changes no
// stock; it marks the bill posted and, when an amount was paid at once
// (PayTotal not 0), writes the payment "付" + number with one write-off line
// against the bill and, with automatic vouchers, that payment's voucher, all
// in the posting's transaction. There is no unposting.

#include "PostingBill.h"

class TUInBillFee : public TPostingBill {
public:
    explicit TUInBillFee(PostingPrompt* prompt = nullptr);

    // The next fee number: "F" + period + serial, never with a warehouse code.
    QString NextBillNo() const;
    // The payment a fee bill paid at once owns.
    static QString PaymentId(const QString& MatIOID) { return QStringLiteral("付") + MatIOID.trimmed(); }

    // True when posted and, with OwnTransaction, committed; false after a
    // refusal that has been shown; a failed statement raises SqlError, rolled
    // back when the call owns its transaction.
    bool PostBill(const QString& MatIOID, bool OwnTransaction);
    // In the caller's transaction, after CheckBeforePost.
    bool PostBill(const QString& MatIOID, const PostingConsent& consent)
    {
        return PostJoined(MatIOID, consent, PostingAction::Post);
    }

protected:
    QString KindName() const override { return QStringLiteral("费用单"); }
    bool HasUnposting() const override { return false; }
    bool LinesNeedGoods() const override { return false; }
    QVariantMap HeaderColumns(PostingAction action) const override;
    // Nothing of the stock book: every fee bill has its (empty) set of groups.
    bool ReadPostingGroups(const QString&, PostingAction) override { return true; }
    bool ClosingSteps(const QString& MatIOID, PostingAction action) override;
    // A fee bill owes its provider as a stock-in does: a locked payables month takes none.
    bool MonthRefuses(PostingAction action) override;
};
