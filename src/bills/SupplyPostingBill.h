#pragma once
// What the two distribution kinds share: the stock bills that the signing of
// a supply bill writes (the sending warehouse's stock-out, the shop's
// stock-in). A posting group is one goods item at one warehouse (plus the size
// pack and the sales order by option); colour is never part of it, and the
// group carries the goods' own colour, which a new stock row takes. No orders,
// receipts, invoices, vouchers or bins.

#include "PostingBill.h"

class TSupplyPostingBill : public TReversiblePostingBill {
public:
    struct Group {
        QString MatID, Code, Model, LocateID, Model3, SOID;
        Money Qty, PackQty, Total;
        Money Price; // the group's largest line price (stock-in) or cost price (stock-out)
        QList<Money> Sizes;
        // The header's values, the same in every group.
        QString RedBill, FillDate;
    };
    // The bill's lines, one group per goods and warehouse (and size pack and
    // order by option), ordered by goods; lines whose goods is missing drop out.
    QList<Group> ReadGroups(const QString& MatIOID) const;

protected:
    // The stock-in kind raises the stock when posting (+1), the stock-out kind lowers it (-1).
    TSupplyPostingBill(QString headerTable, QString lineTable, QString billKind, QString priceColumn, int postingSign,
                       PostingPrompt* prompt);

    // The skeleton's hooks both kinds fill alike.
    bool ReadCheckedGroups(const QString& MatIOID, PostingAction action) override;
    int GroupCount() const override { return int(m_groups.size()); }
    QString GroupCode(int group) const override { return m_groups.at(group).Code; }
    QString BillDate() const override { return m_groups.first().FillDate; }
    std::optional<StockLoss> GroupLoss(int group, PostingAction action) const override;
    bool ChangeGroup(int group, PostingAction action) override;
    // Whether a group that takes stock away is tested (both test unless the options say otherwise).
    virtual bool TestsLoss(const Group& g) const = 0;
    // The cost rule of a group's stock change by sign, and whether it sets the row's order.
    virtual CostRule GroupCost(const Group& g, int sign) const = 0;
    virtual bool WritesSOID() const = 0;
    const Group& GroupAt(int group) const { return m_groups.at(group); }
    // Where a bill's lines are read from: the FROM and WHERE clause (lines
    // l, header h, goods m joined on the left), the expressions of the
    // warehouse, SOID, RedBill, FillDate, price, quantity and amount, and
    // whether the SOID is a key by option.
    struct LineSource {
        QString from, warehouse, soid, redBill, fillDate, price, qty, total;
        bool soidKey = true;
    };
    // The groups of the lines (goods and warehouse, plus Model3 and SOID by
    // option), summed here from the lines read once; with a check, the
    // lines pass it first (nothing after its refusal, shown).
    std::optional<QList<Group>> GroupLines(const LineSource& source, const SqlParams& params, LineCheck* check) const;
    // Groups read elsewhere than from the kind's own lines (a bill not written yet).
    void UseGroups(QList<Group> groups) { m_groups = std::move(groups); }
    // "货号:<code>,颜色:<colour>", as both kinds name a group.
    static QString Goods(const Group& g);

    // The pre-check of a bill the caller will generate from supply bill
    // supplyId inside its unit: the supply lines grouped as the generated
    // bill's lines will be (each line at the warehouse the supply column
    // names, quantities as absolute values, dated billDate), then the
    // shortage test and the month-close test. Never inside a transaction
    // (what names the check raises). Nothing after a refusal that has been
    // shown, or without lines (no message).
    std::optional<PostingConsent> CheckBeforeGenerated(const QString& supplyId, const QString& billDate,
                                                       const QString& warehouseColumn, const QString& what);
    // Posts the bill generated from supplyId in the caller's unit with the
    // consent CheckBeforeGenerated gave for that supply bill; asks nothing.
    bool PostGenerated(const QString& MatIOID, const QString& supplyId, const PostingConsent& consent);

private:
    // The bill's own lines grouped, after the check when one is given.
    std::optional<QList<Group>> ReadLines(const QString& MatIOID, LineCheck* check) const;

    QString m_priceColumn;
    int m_postingSign;
    QList<Group> m_groups;
};
