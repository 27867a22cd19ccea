/*
 * Keeps one sale in memory and does its arithmetic: goods and deposits are appended as lines, and
 * edits, discounts and promotions then rewrite the price, percentage and total of those lines.
 * Bill totals are summed from the lines on request, so there is no running sum to keep in step.
 * Discount commands settle the rate and the limit before they touch a line, which is why a refusal
 * leaves the lines unchanged. Value gifts use up the promotion fields line by line, so the order
 * of calls matters there until NewBill clears them.
 */
#include "PosSale.h"

#include "MoneyRead.h"

namespace {

const Money kHundred = Money::fromInt(100);
const QString kSizeColumn = QStringLiteral("Size");

// The member pointer picks the column to add, so amount and quantity share the rule that a line
// with a remark is left out.
QString sumText(const QList<PosLine>& lines, bool round, Money PosLine::*field)
{
    Money sum;
    for (const PosLine& l : lines)
        if (l.Des.trimmed().isEmpty())
            sum += l.*field;
    return PosSale::AmountText(sum, round);
}

} // namespace

Money PosLine::sizeQty(int n) const
{
    // With SizeField "Size3" and Qty 2, column 3 gives 2 and the other columns give 0.
    return SizeField.compare(kSizeColumn + QString::number(n), Qt::CaseInsensitive) == 0 ? Qty : Money();
}

bool PosSale::IsDepositText(const QString& text)
{
    // Tests the prefix only; "DJ" alone passes here and is turned down by AddDeposit for want of a
    // "/".
    const QString upper = text.trimmed().toUpper();
    return upper.startsWith(QLatin1String("DJ")) || upper.startsWith(QLatin1String("-DJ"));
}

bool PosSale::AddDeposit(const QString& text, const QString& matId)
{
    const QString upper = text.trimmed().toUpper();
    if (!IsDepositText(upper))
        return false;
    // "/" must follow the prefix: "DJ/50" or "-DJ/50".
    const int slash = upper.indexOf(QLatin1Char('/'));
    // The "/" is at 2 in "DJ/50" and at 3 in "-DJ/50"; a missing one gives -1.
    if (slash < 2)
        return false;
    const QString amountText = upper.mid(slash + 1).trimmed();
    const std::optional<Money> amount = Money::parse(amountText);
    if (amountText.isEmpty() || !amount)
        return false;
    const bool back = upper.startsWith(QLatin1Char('-'));
    PosLine line;
    line.Code = kDepositCode;
    line.MatID = matId;
    line.Name = QStringLiteral("订金");
    line.Unit = QStringLiteral("元");
    line.DisCount = kHundred;
    line.Price = *amount;
    line.QuotePrice = *amount;
    line.RetailPrice = *amount;
    line.Size = QStringLiteral("无");
    line.SizeField = QStringLiteral("Size1");
    // The sign goes into the quantity while the price stays as typed: "-DJ/50" gives -1 x 50 =
    // -50.
    line.Qty = back ? Money::fromInt(-1) : Money::fromInt(1);
    line.Total = back ? -*amount : *amount;
    Lines << line;
    return true;
}

void PosSale::priceLine(PosLine& line)
{
    // Tag price 200 and price 150 give 75. Without a tag price there is nothing to divide by, so
    // 100 stands.
    line.DisCount = line.QuotePrice.isZero() ? kHundred : (line.Price / line.QuotePrice * kHundred).rounded(2);
    line.Total = (line.Qty * line.Price).rounded(2);
}

int PosSale::AddGoods(const PosGoods& goods, Money qty, const QString& sizeField, const QString& sizeCaption,
                      Money locateQty, bool custDiscount)
{
    PosLine line;
    line.Code = goods.Code;
    line.MatID = goods.MatID;
    line.Name = goods.Name;
    line.Model = goods.Model;
    line.Unit = goods.Unit;
    line.SaleQtyRate = goods.SaleQtyRate;
    line.QuotePrice = goods.QuotePrice;
    line.RetailPrice = goods.RetailPrice.rounded(2);
    line.Price = line.RetailPrice;
    line.Qty = qty;
    line.SizeField = sizeField.isEmpty() ? QStringLiteral("Size1") : sizeField;
    line.Size = sizeCaption.toUpper();
    line.LocateQty = locateQty;
    // The member's discount applies to the tag price.
    const Money memberDiscount = Money::fromString(VipDiscount.trimmed());
    // Discount 90 on a tag price of 200 gives 180, replacing the retail price set above. This must
    // come before priceLine, which derives percentage and total from Price.
    if (custDiscount && !memberDiscount.isZero() && line.Des != kSpecialPrice && !line.QuotePrice.isZero())
        line.Price = memberDiscount * line.QuotePrice / kHundred;
    priceLine(line);
    Lines << line;
    return int(Lines.size()) - 1;
}

void PosSale::SetQty(int row, Money qty)
{
    if (row < 0 || row >= Lines.size())
        return;
    PosLine& line = Lines[row];
    line.Qty = qty;
    // The percentage depends on the unit price alone and stays. A total set earlier by a discount
    // or fixed total is replaced by quantity x price.
    line.Total = (line.Qty * line.Price).rounded(2);
}

void PosSale::SetPrice(int row, Money price)
{
    if (row < 0 || row >= Lines.size())
        return;
    Lines[row].Price = price;
    priceLine(Lines[row]);
}

void PosSale::RemoveLine(int row)
{
    if (row >= 0 && row < Lines.size())
        Lines.removeAt(row);
}

PosTotals PosSale::Totals() const
{
    // Blank rows are counted as well, and goods taken back lower both sums through their negative
    // quantity.
    PosTotals t;
    t.count = int(Lines.size());
    for (const PosLine& l : Lines) {
        t.qty += l.Qty;
        t.total += l.Total;
    }
    return t;
}

QString PosSale::UnmarkedLinesTotal(bool round) const
{
    return sumText(Lines, round, &PosLine::Total);
}

QString PosSale::UnmarkedLinesQty(bool round) const
{
    return sumText(Lines, round, &PosLine::Qty);
}

Money PosSale::BillPoints(Money total, Money unit, bool wholePoints)
{
    if (unit.isZero())
        return Money();
    const Money points = total / unit;
    // Cut toward zero, as a returned sale loses whole points too.
    return wholePoints ? Money::fromUnits(points.units() / Money::Scale * Money::Scale) : points;
}

QString PosSale::AmountText(Money value, bool round)
{
    return value.toString(round ? 0 : 2);
}

std::optional<Money> PosSale::ParseQty(const QString& text)
{
    const QString t = text.trimmed();
    // Sign and point count toward the four characters: "-1.5" fits, "-1000" does not.
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    // As typed: "1,5" is no quantity, never 15.
    return ReadMoneyText(t);
}

// DiscountFactor is not reset, so the last rate entered outlasts the bill.
void PosSale::NewBill()
{
    Lines.clear();
    CustomerID.clear();
    CustomerNM.clear();
    VipDiscount.clear();
    MemberPoints = Money();
    PromoKind.clear();
    PromoNote.clear();
    PromoAmount.clear();
    PromoAddMoney.clear();
    ReadOnce.clear();
    IsNewBill = true;
}

namespace {

Money lineAmount(Money value, bool round)
{
    return value.rounded(round ? 0 : 2);
}

bool changes(const PosLine& line, bool skipSpecial)
{
    // Blank rows are always passed over, special-price lines only on request. LineDiscount does
    // not ask this test.
    return !line.isBlank() && !(skipSpecial && line.Des.trimmed() == PosSale::kSpecialPrice);
}

} // namespace

QString PosSale::LimitMessage(Money userMax)
{
    return QStringLiteral("折扣不能小于操作员可用折扣") + userMax.toPlainString();
}

// A member record starts with a discount of 0, which means none was set: it
// must not let the cashier below the limit.
Money PosSale::memberDiscount() const
{
    const std::optional<Money> m = Money::parse(VipDiscount.trimmed());
    return !m || m->isZero() ? kHundred : *m;
}

QString PosSale::MemberDiscountText() const
{
    const std::optional<Money> m = Money::parse(VipDiscount.trimmed());
    // Returns the text as stored, not a reformatted number; "0.00" counts as no discount.
    return m && !m->isZero() ? VipDiscount.trimmed() : QString();
}

void PosSale::applyOnPrice(PosLine& line, Money rate, bool round)
{
    line.DisCount = rate;
    // Price stays as it was: 80 x 90% x 2 gives a total of 144 with Price still 80. Giving the
    // same rate again therefore yields the same total instead of stacking.
    line.Total = lineAmount(line.Price * rate * line.Qty / kHundred, round);
}

std::optional<Money> PosSale::enteredRate(const QString& rateText, Outcome& refused)
{
    const QString text = rateText.trimmed();
    // Filled in before parsing; callers read it only when no rate comes back.
    refused = text.isEmpty() ? Outcome::Empty : Outcome::NotNumber;
    const std::optional<Money> rate = text.isEmpty() ? std::nullopt : Money::parse(text);
    // Taken before the callers test the limit, so a rate refused as too low is remembered too.
    if (rate)
        DiscountFactor = *rate;
    return rate;
}

// The rate of the tag price; without one, of the price already on the line.
void PosSale::applyOnTag(PosLine& line, Money rate, bool round)
{
    if (line.QuotePrice.isZero()) {
        applyOnPrice(line, rate, round);
        return;
    }
    line.DisCount = rate;
    line.Price = (rate * line.QuotePrice / kHundred).rounded(2);
    // Computed from the tag price, not from the rounded Price, so the rounding is not multiplied
    // by the quantity: 9.99 at 88% x 10 gives 87.91, whereas 8.79 x 10 would give 87.90.
    line.Total = lineAmount(line.QuotePrice * rate * line.Qty / kHundred, round);
}

// A quantity of 0 keeps the price rather than dividing by it.
void PosSale::priceFromTotal(PosLine& line)
{
    if (!line.Qty.isZero())
        line.Price = (line.Total / line.Qty).rounded(2);
}

PosSale::Outcome PosSale::WholeDiscount(const QString& rateText, Money userMax, bool skipSpecial, bool round)
{
    Outcome refused;
    const std::optional<Money> rate = enteredRate(rateText, refused);
    if (!rate)
        return refused;
    // The lower of the two bounds decides. With a member discount of 80 and userMax 90, a rate of
    // 85 passes and 75 is refused.
    if (memberDiscount() > *rate && *rate < userMax)
        return Outcome::Limit;
    for (PosLine& line : Lines)
        if (changes(line, skipSpecial))
            applyOnTag(line, *rate, round);
    return Outcome::Applied;
}

PosSale::Outcome PosSale::DiscountOnDiscount(const QString& rateText, Money userMax, bool skipSpecial, bool round)
{
    Outcome refused;
    const std::optional<Money> rate = enteredRate(rateText, refused);
    if (!rate)
        return refused;
    // The rate alone meets the limit: the price it stacks on was allowed when it was given.
    if (*rate < userMax)
        return Outcome::Limit;
    for (PosLine& line : Lines)
        if (changes(line, skipSpecial))
            applyOnPrice(line, *rate, round);
    return Outcome::Applied;
}

PosSale::Outcome PosSale::LineDiscount(int row, const QString& rateText, Money userMax, bool round)
{
    if (row < 0 || row >= Lines.size())
        return Outcome::Empty;
    Outcome refused;
    const std::optional<Money> rate = enteredRate(rateText, refused);
    if (!rate)
        return refused;
    if (*rate < userMax)
        return Outcome::Limit;
    // Without a tag price the rate applies to the price, as the whole-bill discount does.
    applyOnTag(Lines[row], *rate, round);
    return Outcome::Applied;
}

PosSale::Outcome PosSale::WholeFixedTotal(const QString& answerText, Money userMax, bool round)
{
    const QString text = answerText.trimmed();
    if (text.isEmpty())
        return Outcome::Empty;
    const std::optional<Money> answer = Money::parse(text);
    if (!answer || Lines.isEmpty())
        return Outcome::NotNumber;
    // Works on a copy, so the tag price lent to the last line is gone again if the limit refuses.
    QList<PosLine> lines = Lines;
    // A last line without tag price takes the answer as its tag price.
    if (lines.last().QuotePrice.isZero())
        lines.last().QuotePrice = *answer;
    Money quoteSum, totalSum;
    for (const PosLine& l : lines) {
        quoteSum += l.QuotePrice * l.Qty;
        totalSum += l.Total;
    }
    // Tag amounts can sum to 0, as when sold and returned goods cancel out; the current totals are
    // then scaled instead.
    const Money base = quoteSum.isZero() ? totalSum : quoteSum;
    if (base.isZero())
        return Outcome::NotNumber;
    const Money rate = *answer * kHundred / base;
    if (rate < userMax)
        return Outcome::Limit;
    Money sum;
    for (PosLine& l : lines) {
        l.Total = lineAmount(quoteSum.isZero() ? l.Total * rate / kHundred : l.QuotePrice * l.Qty * rate / kHundred, round);
        priceFromTotal(l);
        l.DisCount = rate;
        sum += l.Total;
    }
    PosLine& last = lines.last();
    // Puts the rounding difference on the last line. Three lines tagged 10 with answer 20 come to
    // 6.67 each, 20.01 together, so the last becomes 6.66 and the bill is exactly 20.
    last.Total = *answer + last.Total - sum;
    priceFromTotal(last);
    Lines = lines;
    return Outcome::Applied;
}

PosSale::Outcome PosSale::LineFixedTotal(int row, const QString& answerText, Money userMax)
{
    const QString text = answerText.trimmed();
    if (text.isEmpty() || row < 0 || row >= Lines.size())
        return Outcome::Empty;
    const std::optional<Money> answer = Money::parse(text);
    PosLine& line = Lines[row];
    const Money quote = line.QuotePrice * line.Qty;
    // Without a tag price or a quantity no percentage can be worked out to hold against the limit.
    if (!answer || quote.isZero())
        return Outcome::NotNumber;
    // Tag price 200 x 2 with answer 300 gives 75; the unit price then becomes 150.
    const Money percent = *answer * kHundred / quote;
    DiscountFactor = percent / kHundred;
    if (userMax > percent)
        return Outcome::Limit;
    line.Total = *answer;
    priceFromTotal(line);
    line.DisCount = percent;
    return Outcome::Applied;
}

PosSale::Outcome PosSale::PlanDiscount(const QString& kind, int row, const QString& rateText, Money planRate,
                                       Money userMax, bool skipSpecial, bool round)
{
    const QString text = rateText.trimmed();
    const std::optional<Money> rate = Money::parse(text);
    if (text.isEmpty() || !rate)
        return Outcome::NotNumber;
    // Any other kind, or a row out of range, leaves this empty; the limit is still tested, and
    // Applied then means no line changed.
    QList<int> rows;
    if (kind == kWholeDiscount) {
        for (int i = 0; i < Lines.size(); ++i)
            if (changes(Lines[i], skipSpecial))
                rows << i;
    } else if (kind == kLineDiscount && row >= 0 && row < Lines.size()) {
        rows << row;
    }
    // The plan's own rate is exempt from the cashier's limit: with plan 70 and userMax 80, 70
    // passes, 75 is refused and 85 passes.
    if (*rate != planRate && *rate < userMax)
        return Outcome::Limit;
    for (int i : rows)
        applyOnPrice(Lines[i], *rate, round);
    return Outcome::Applied;
}

void PosSale::PromotionAdjustLine(int row)
{
    if (row < 0 || row >= Lines.size())
        return;
    PosLine& line = Lines[row];
    const Money amount = Money::fromString(PromoAmount.trimmed());
    const Money addMoney = Money::fromString(PromoAddMoney.trimmed());
    if (PromoKind == kValueGift && amount > Money()) {
        // A note that is not blank also takes the line out of the UnmarkedLines sums.
        line.Des = PromoNote;
        if (line.Total >= amount - addMoney) {
            line.Total = (line.Total - amount + addMoney).rounded(2);
            PromoAmount = QStringLiteral("0");
        } else {
            // Carries the unused gift value to the next line. With amount 100 and added money 10,
            // a line of 60 leaves 40 and costs 10; a following line of 50 then costs 10 and uses
            // up the rest.
            PromoAmount = (amount - line.Total).toPlainString();
            line.Total = Money();
        }
        if (line.Total.isZero()) {
            line.Total = addMoney;
            // The added money is charged once; later lines covered by the same gift cost nothing.
            PromoAddMoney = QStringLiteral("0");
        }
    } else if (PromoKind == kGiftGoods || PromoKind == kGiftItems) {
        line.Des = PromoNote;
        // The line costs the added money whatever its goods are worth, and PromoAddMoney is kept.
        line.Total = addMoney.rounded(2);
    } else {
        return;
    }
    // Price must follow the new total first, because the percentage is taken from Price.
    priceFromTotal(line);
    line.DisCount = line.QuotePrice.isZero() ? kHundred : (line.Price / line.QuotePrice * kHundred).rounded(2);
}

std::optional<Money> PosSale::StepAmount(Money amount, Money step, Money perStep)
{
    if (step.isZero())
        return std::nullopt;
    // Only full steps count: amount 250, step 100 and perStep 20 give 2 x 20 = 40.
    const Money steps = amount / step;
    return Money::fromUnits(steps.units() / Money::Scale * Money::Scale) * perStep;
}
