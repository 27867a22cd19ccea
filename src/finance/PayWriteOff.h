#pragma once
// How a payment is written off against a provider's unpaid stock-in bills,
// without a window: the rows of the payment bill's grid (bill number, unpaid
// rest, tick, amount written off) with the amount paid, the usable
// prepayment and the write-off total, all as the texts the window shows.
// The window copies its cells in, calls one rule and copies them back.
// Amounts are read as Money (blank or bad text is 0) and written "0.00".

#include "Money.h"

#include <QList>
#include <QString>

struct PayWriteOffLine {
    QString bill;   // stock-in bill number; the first blank one ends the bills
    QString rest;   // unpaid rest before this payment
    QString tick;   // "√" when this payment writes the bill off
    QString amount; // written off by this payment
};

class PayWriteOff {
public:
    static const QString Tick;

    QList<PayWriteOffLine> lines;
    QString paid;   // the amount paid
    QString prepay; // the usable prepayment
    QString total;  // the write-off total: the sum of every line's amount
    // A ticked line beyond a negative pool gets the pool; the adjustment
    // bill knows no such case and gives the whole rest there too.
    bool negativePoolLimits = true;

    // Lines down to the first one without a bill number.
    int BillCount() const;

    // The total from the amounts of every line.
    void RecalcTotal();

    // 自动冲帐: the pool (amount paid + usable prepayment) goes first to
    // the negative rests, then to the positive ones, in line order, each
    // ticked; once the pool is used up a positive rest is left unticked and
    // empty. Rests of 0 stay as they are. A negative amount paid is told, nothing is ticked
    // and the result is false (the window selects 手工匹配).
    bool AutoWriteOff();
    // 全部取消 and 手工匹配: every tick and amount emptied, total "0.00".
    void ClearWriteOff();

    // A ticked line takes the whole rest while the pool covers it beside the
    // other lines' amounts, else what is left of the pool (which may be 0
    // or negative); a negative pool that covers the rest is given itself
    // unless negativePoolLimits is off. An unticked line is emptied. The
    // line's own amount does not count as taken from the pool, so
    // recomputing twice changes nothing.
    void RecomputeLine(int i);
    // Flips the tick between "√" and blank and recomputes the line.
    void ToggleTick(int i);

    // An amount typed into a line. Blank: the total follows. Larger than the
    // rest (by absolute value): told, total unchanged, false. Otherwise a
    // non-zero amount ticks its line and the total follows.
    bool TakeTypedAmount(int i);

    // The usable prepayment may not exceed limit (the prepayment balance
    // without this bill's own companion row). A larger value is told and
    // replaced by limit; false then.
    static bool PrepayWithinLimit(QString& usable, const Money& limit);

private:
    bool isTicked(int i) const;
    Money pool() const;
};
