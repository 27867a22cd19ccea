#pragma once
// Posting of stock-out bills (wholesale and POS sales; a red bill is a return
// from the customer): the quantities leave the stock rows of the bill's
// warehouses, the delivered quantities go onto the customer's sales-order
// lines, the amount received on delivery becomes a posted receipt, the invoice
// number is registered, and a POS bill gets its vouchers. Unposting reverses
// all of it. CreateSupplyStockIn writes the receiving shop's stock-in copy.

#include "BillStates.h"
#include "PostingBill.h"

#include <functional>

class TUOutBill : public TReversiblePostingBill {
public:
    explicit TUOutBill(PostingPrompt* prompt = nullptr);
    // PostBill's false also follows a voucher writer's false, without a message.

    // Allocates the bill to the customer's approved sales-order lines, oldest
    // order first: Direction 1 delivers (posting), 0 gives back (unposting).
    // Runs in the caller's transaction.
    void UpdateOrderQuantities(const QString& MatIOID, int Direction);

    // Writes the unposted stock-in "IN" + MatIOID of warehouse LocateID, a copy
    // of the stock-out's lines, replacing an unposted one written before. Joins
    // the caller's transaction. False, after the message, when that stock-in
    // has been posted already; the third argument is not used.
    bool CreateSupplyStockIn(const QString& MatIOID, const QString& LocateID, bool OwnTransaction = true);

    struct Group {
        QString ID; // the group's largest line ID (posting only)
        QString MatID, Code, Model, LocateID, Model3, SOID;
        Money Qty, PackQty, Total, CostPrice;
        QList<Money> Sizes;
        // The header's values, the same in every group.
        QString RedBill, FillDate, SourID, TaxBillNo, TabNM, DeliverNM, CustomerID, PayTypeID, SubjectIDOther, IsPos;
        Money TaxRate, ReceiveTotal, OutTotal;
    };
    // The bill's lines, one group per stock key; posting orders them by their
    // largest line ID, unposting by goods.
    QList<Group> ReadGroups(const QString& MatIOID, bool posting = true) const;

    // The voucher writers; tests replace them.
    struct VoucherWriters {
        std::function<bool(const QString&)> Sales, Receipt, Delete;
    };
    VoucherWriters Vouchers;

protected:
    QString KindName() const override { return QStringLiteral("出货单"); }
    QString NotPostedRefusal() const override { return QStringLiteral("此单未入帐,不能撤消入帐"); }
    QString UnpostedState() const override { return BillState::Unaudited; }
    QVariantMap HeaderColumns(PostingAction action) const override;
    bool KindRefuses(const QString& MatIOID, PostingAction action) override;
    bool ReadCheckedGroups(const QString& MatIOID, PostingAction action) override;
    int GroupCount() const override { return int(m_groups.size()); }
    QString GroupCode(int group) const override { return m_groups.at(group).Code; }
    std::optional<StockLoss> GroupLoss(int group, PostingAction action) const override;
    ShortageTexts ShortageMessages(int group, PostingAction action, const Money& stock,
                                   bool insideTransaction) const override;
    bool GroupsRefused(const QString& MatIOID, PostingAction action) override;
    QString BillDate() const override { return m_groups.first().FillDate; }
    bool ChangeGroup(int group, PostingAction action) override;
    bool ClosingSteps(const QString& MatIOID, PostingAction action) override;

private:
    // The bill's groups, after the check when one is given (nothing after its refusal, shown).
    std::optional<QList<Group>> ReadLines(const QString& MatIOID, bool posting, LineCheck* check) const;
    // The warehouse's stock-out bills are not tested against stock.
    bool WarehouseExempt(const QString& LocateID) const;
    // The per-size test of posting: true when one stock row holds every size
    // the group takes.
    bool SizesCovered(const Group& g) const;
    StockChange GroupChange(const Group& g, bool posting) const;
    // The group's own sales order, updated line by line; sign +1 delivers.
    void UpdateOrderDirect(const Group& g, int sign) const;
    // The order allocation of the closing steps applies to the bill.
    bool AllocatesOrders(const Group& head, bool posting) const;
    void WriteReceipt(const QString& MatIOID, const Group& head) const;
    bool WriteInvoice(const Group& head);

    mutable QHash<QString, bool> m_warehouseExempt;
    QList<Group> m_groups;
};
