#include "PosSale.h"

namespace {

const Money kHundred = Money::fromInt(100);
const QString kSizeColumn = QStringLiteral("Size");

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
    return SizeField.compare(kSizeColumn + QString::number(n), Qt::CaseInsensitive) == 0 ? Qty : Money();
}

bool PosSale::IsDepositText(const QString& text)
{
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
    line.Qty = back ? Money::fromInt(-1) : Money::fromInt(1);
    line.Total = back ? -*amount : *amount;
    Lines << line;
    return true;
}

void PosSale::priceLine(PosLine& line)
{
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
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    return Money::parse(t);
}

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
    IsNewBill = true;
}
