#pragma once
// What the two distribution kinds share: the stock bills that the signing of
// a supply bill writes (the sending warehouse's stock-out, the shop's
// stock-in). A posting group is one goods item at one warehouse (plus the size
// pack and the sales order by option); colour is never part of it, and the
// group carries the goods' own colour, which a new stock row takes. No orders,
// receipts, invoices, vouchers or bins.

#include "PostingBill.h"

class TSupplyPostingBill : public TPostingBill {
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
    // priceColumn: the line column whose largest value a group carries.
    TSupplyPostingBill(QString headerTable, QString lineTable, QString billKind, QString priceColumn,
                       PostingPrompt* prompt);

    static bool IsRed(const Group& head) { return head.RedBill == QStringLiteral("√"); }
    // "货号:<code>,颜色:<colour>", as both kinds name a group.
    static QString Goods(const Group& g);
    // The stock sum of each group, read before the transaction.
    static QList<Money> StockSums(const QList<Group>& groups);
    // The group's stock rows, locked.
    StockRows LockRows(const Group& g) const;
    // Changes the group's stock row by its quantities times sign.
    void ChangeStock(const Group& g, int sign, const CostRule& cost, bool writeSOID, const StockRows& locked) const;

private:
    QString m_priceColumn;
};
