/*
 * Spreads a payment over unpaid bill rows whose cells are texts: the rules parse cells into Money,
 * compare there, and write ticks and amounts back as text. ToggleTick flips a mark and leaves the
 * amount to RecomputeLine, while AutoWriteOff fills the bill rows in one run. The total is added
 * up again from the lines, never adjusted by a difference, so it cannot drift from them.
 */
#include "PayWriteOff.h"

#include "MsgBox.h"

const QString PayWriteOff::Tick = QStringLiteral("√");

namespace {

Money amountOf(const QString& text)
{
    return Money::fromString(text.trimmed());
}

QString shown(const Money& m)
{
    return m.toString(2);
}

} // namespace

int PayWriteOff::BillCount() const
{
    int n = 0;
    while (n < lines.size() && !lines[n].bill.trimmed().isEmpty())
        ++n;
    return n;
}

bool PayWriteOff::isTicked(int i) const
{
    return lines[i].tick == Tick;
}

Money PayWriteOff::pool() const
{
    return amountOf(paid) + amountOf(prepay);
}

void PayWriteOff::RecalcTotal()
{
    Money sum;
    for (const PayWriteOffLine& line : lines)
        sum += amountOf(line.amount);
    total = shown(sum);
}

bool PayWriteOff::AutoWriteOff()
{
    // Only the sign of paid is tested, not that of the pool. ClearWriteOff also takes away ticks
    // set before this call.
    if (amountOf(paid) < Money()) {
        ShowMsgBox(QStringLiteral("付款金额为负数时，请手工在需要冲帐的单据上打勾!"));
        ClearWriteOff();
        return false;
    }
    Money left = pool();
    const int n = BillCount();
    // Returns first: each one enlarges what the positive rests can take.
    for (const bool negatives : {true, false}) {
        // Example: pool 100, rests 80, -30 and 70. The first pass writes off -30 and raises left
        // to 130; the second gives 80, leaving 50, so the last bill gets 50.00 of its 70. A rest
        // of 0 fails both tests and keeps its tick and amount.
        for (int i = 0; i < n; ++i) {
            PayWriteOffLine& line = lines[i];
            const Money rest = amountOf(line.rest);
            if (negatives ? !(rest < Money()) : !(rest > Money()))
                continue;
            // A bill the pool no longer reaches is not written off: no tick on it.
            if (!negatives && !(left > Money())) {
                line.tick.clear();
                line.amount.clear();
                continue;
            }
            line.tick = Tick;
            if (rest > left) {
                line.amount = shown(left);
                left = Money();
            } else {
                line.amount = line.rest;
                left -= rest;
            }
        }
    }
    RecalcTotal();
    return true;
}

void PayWriteOff::ClearWriteOff()
{
    const int n = BillCount();
    for (int i = 0; i < n; ++i) {
        lines[i].tick.clear();
        lines[i].amount.clear();
    }
    total = QStringLiteral("0.00");
}

void PayWriteOff::RecomputeLine(int i)
{
    if (i < 0 || i >= lines.size())
        return;
    PayWriteOffLine& line = lines[i];
    if (!isTicked(i)) {
        line.amount.clear();
    } else {
        Money others;
        for (int j = 0; j < lines.size(); ++j)
            if (j != i)
                others += amountOf(lines[j].amount);
        const Money rest = amountOf(line.rest);
        // Example: pool 100, others 70, rest 50: 100 < 120, so the line gets 30.00. A pool of
        // exactly 0 sets no limit and the line gets its whole rest. With pool -50, no others and
        // rest -80 it gets -50.00, or -80.00 when negativePoolLimits is off.
        const Money p = pool();
        if (!p.isZero() && p < others + rest)
            line.amount = shown(p - others);
        else if (p >= Money() || !negativePoolLimits)
            line.amount = line.rest;
        else
            line.amount = shown(p);
    }
    RecalcTotal();
}

void PayWriteOff::ToggleTick(int i)
{
    if (i < 0 || i >= lines.size())
        return;
    lines[i].tick = isTicked(i) ? QString() : Tick;
    RecomputeLine(i);
}

bool PayWriteOff::TakeTypedAmount(int i)
{
    if (i < 0 || i >= lines.size())
        return true;
    PayWriteOffLine& line = lines[i];
    if (line.amount.trimmed().isEmpty()) {
        RecalcTotal();
        return true;
    }
    const Money amount = amountOf(line.amount);
    const Money rest = amountOf(line.rest);
    // Both sides lose their sign, so a negative rest is limited too: -30 against -80 passes, -90
    // is refused. After a refusal the typed text stays in the line.
    if ((amount < Money() ? -amount : amount) > (rest < Money() ? -rest : rest)) {
        ShowMsgBox(QStringLiteral("冲帐金额不能大于本进货单的未付款金额，请重输!"));
        return false;
    }
    // A typed amount is written off: ticked, so that the total and the lines
    // saved agree.
    if (!amount.isZero())
        line.tick = Tick;
    RecalcTotal();
    return true;
}

bool PayWriteOff::PrepayWithinLimit(QString& usable, const Money& limit)
{
    if (!(amountOf(usable) > limit))
        return true;
    ShowMsgBox(QStringLiteral("预付款核销不能大于预付款余额!"));
    usable = shown(limit);
    return false;
}
