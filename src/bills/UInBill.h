#pragma once
// Posting of stock-in bills: the received quantities go into the stock rows
// of the bill's warehouses (a red bill, a return to the provider, takes them
// out), the rows' cost follows the cost rule, and the quantities received are
// recorded on the purchase-order lines and, for lines bought for a sales
// order, on that order's lines. Unposting reverses all of it.

#include "PostingBill.h"
#include "RowStatement.h"

class TUInBill : public TReversiblePostingBill {
public:
    explicit TUInBill(PostingPrompt* prompt = nullptr);

    // The pre-check of the stock-in copy "IN" + MatIOID that
    // TUOutBill::CreateSupplyStockIn will write for warehouse LocateID, run
    // before the unit that writes and posts it: the stock-out's lines as the
    // copy will carry them, the shortage test (refusal or one question) and
    // the month. Never inside a transaction. The consent for posting the copy,
    // or nothing after a refusal that has been shown.
    std::optional<PostingConsent> CheckBeforePostCopy(const QString& MatIOID, const QString& LocateID);

    struct Group {
        QString MatID, Code, Model, LocateID, Model3, POID, SOID, RedBill, FillDate, SourID, TabNM, ProviderID;
        QString Locate1; // as stored, untrimmed
        Money Qty, PackQty, Total, Price, MMFPrice;
        QList<Money> Sizes;
    };
    // The bill's lines, one group per stock key, ordered by goods.
    QList<Group> ReadGroups(const QString& MatIOID) const;

    // Shares a signed quantity out over order lines in their order: an amount
    // received fills each line's open quantity (room[i], what is still to come),
    // an amount taken back empties what each line has received (room[i]); what
    // is left over goes to the last line. The result is the signed change of
    // each line.
    static QList<Money> ShareOut(const QList<Money>& room, const Money& amount);

    // A fee bill (IsNotSale "√"): posted by its own kind, refused here.
    static bool IsFeeBill(const QString& MatIOID);

protected:
    QString KindName() const override { return QStringLiteral("入库单"); }
    QVariantMap HeaderColumns(PostingAction action) const override;
    bool KindRefuses(const QString& MatIOID, PostingAction action) override;
    bool ReadCheckedGroups(const QString& MatIOID, PostingAction action) override;
    int GroupCount() const override { return int(m_groups.size()); }
    QString GroupCode(int group) const override { return m_groups.at(group).Code; }
    std::optional<StockLoss> GroupLoss(int group, PostingAction action) const override;
    ShortageTexts ShortageMessages(int group, PostingAction action, const Money& stock,
                                   bool insideTransaction) const override;
    QString BillDate() const override { return m_groups.first().FillDate; }
    // The stock month, then the payables month: a bill the payables month
    // close folds in may not change a closed month's balance.
    bool MonthRefuses(PostingAction action) override;
    bool ChangeGroup(int group, PostingAction action) override;
    bool ClosingSteps(const QString& MatIOID, PostingAction action) override;

private:
    // The groups of the stock-in or, with copyLocate, those its copy of the
    // stock-out MatIOID will hold in that warehouse; after the check when
    // one is given (nothing after its refusal, shown).
    std::optional<QList<Group>> readGroups(const QString& MatIOID, const QString* copyLocate, LineCheck* check) const;
    // What one line or group brings to order lines.
    struct Amounts {
        Money Qty, PackQty;
        QList<Money> Sizes;
    };
    enum class OrderKind { Purchase, Sales };

    // The group's stock change; the cost follows the shop's cost rule.
    StockChange GroupChange(const Group& g, bool posting) const;
    // True when the provider has approved orders that the closing update may use.
    bool ProviderHasOrders(const QString& ProviderID, bool posting) const;
    // The stock-in's lines against their order lines; purchase orders only
    // when withPurchase (the direct road has done those by group).
    void UpdateOrderLines(const QString& MatIOID, int Direction, bool withPurchase);
    // Adds (sign +1) or takes back (sign -1) amounts on the order lines that
    // where (" WHERE ... ORDER BY ...") picks, locked, and writes each changed
    // one through the shared statement. InDate follows fillDate when set and
    // there is exactly one line.
    void ApplyToOrderLines(OrderKind kind, const QString& where, const SqlParams& params, const Amounts& amounts,
                           int sign, const QString& fillDate);

    QList<Group> m_groups;
    // A bill made from one order is recorded on that order's lines group by group.
    bool m_direct = false;
};
