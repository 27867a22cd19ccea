/*
 * Computes the amounts of a sale line and moves them between the line model and plain values. A
 * caller reads a line into LineValues, recalculates it under the rules taken from the settings,
 * and writes it back; the calculation itself never touches the model. The tax split works on the
 * stored price and total, so it belongs after the line has been written. The shortage check stands
 * apart and works purely on its arguments.
 */
#include "SaleLine.h"

#include "CachedTableModel.h"
#include "Globals.h"
#include "PostingBill.h"

#include <algorithm>

namespace SaleLine {

namespace {

// Discounts, price shares and tax rates are percentages, so their formulas scale by this.
const Money kHundred = Money::fromInt(100);

} // namespace

// Takes a snapshot: a later change of the settings doesn't reach rules already handed out.
// Discount mode is on just for this exact option text, apart from surrounding blanks.
LineRules LineRules::FromSettings()
{
    LineRules r;
    r.discountMode = gSettings.OptDiscountType.trimmed() == QStringLiteral("打折时计算金额");
    r.wholePrices = gSettings.OptOutPriceRond;
    r.allowCostSale = gSettings.OptAllowcostSale;
    r.custTypeChk = gSettings.OptCustTypeChk;
    r.custDiscount = gSettings.OptCustDiscount;
    return r;
}

LineValues ReadLine(const CachedTableModel& lines, int row)
{
    auto money = [&](const char* field) { return Money::fromString(lines.value(row, QString::fromLatin1(field)).toString()); };
    LineValues v;
    // Position i - 1 holds Size i; RecalcLine relies on this list's length to know how much of the
    // pack code to read.
    for (int i = 1; i <= TPostingBill::SizeWidth(); ++i)
        v.sizes << Money::fromString(lines.value(row, QStringLiteral("Size%1").arg(i)).toString());
    v.model3 = lines.value(row, QStringLiteral("Model3")).toString();
    v.qty = money("Qty");
    v.packQty = money("PackQty");
    v.packModel = money("PackModel");
    v.costPrice = money("CostPrice");
    v.price = money("Price");
    v.discount = money("DisCount");
    v.quotePrice = money("QuotePrice");
    v.retailPrice = money("RetailPrice");
    v.total = money("Total");
    v.costTotal = money("CostTotal");
    v.quoteTotal = money("QuoteTotal");
    v.quotePrice1 = money("QuotePrice1");
    v.quoteTotal1 = money("QuoteTotal1");
    v.retailTotal = money("RetailTotal");
    return v;
}

// Sizes and model3 are inputs and aren't written back. The suspension lasts until return, covering
// the whole set of fields.
void WriteLine(CachedTableModel& lines, int row, const LineValues& v, bool roundTotal)
{
    CachedTableModel::Suspend quiet(lines);
    const QList<QPair<const char*, QString>> values{
        {"Qty", v.qty.toPlainString()},
        {"PackQty", v.packQty.toPlainString()},
        {"PackModel", v.packModel.toPlainString()},
        {"CostPrice", v.costPrice.toPlainString()},
        {"Price", v.price.toPlainString()},
        {"DisCount", v.discount.toPlainString()},
        {"QuotePrice", v.quotePrice.toPlainString()},
        {"RetailPrice", v.retailPrice.toPlainString()},
        {"Total", roundTotal ? v.total.toString(2) : v.total.toPlainString()},
        {"CostTotal", v.costTotal.toPlainString()},
        {"QuoteTotal", v.quoteTotal.toPlainString()},
        {"QuotePrice1", v.quotePrice1.toPlainString()},
        {"QuoteTotal1", v.quoteTotal1.toPlainString()},
        {"RetailTotal", v.retailTotal.toPlainString()}};
    for (const auto& [field, text] : values)
        if (lines.hasField(QString::fromLatin1(field)))
            lines.setValue(row, QString::fromLatin1(field), text);
}

bool RecalcLine(LineValues& v, const LineRules& rules)
{
    Money pack;
    // One digit per size in use; characters beyond that are ignored. With three sizes, "1221" is
    // read as "122" and gives a pack of 5. The loop finishes before v is first changed, so a
    // refused code leaves the line intact.
    const QString code = v.model3.left(std::max(0, int(v.sizes.size())));
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        pack += Money::fromInt(c.digitValue());
    }
    // Zero counts as "no discount given"; left at 0 it would make the amount zero in discount
    // mode.
    if (v.discount.isZero())
        v.discount = kHundred;
    // A line with a pack code has at least one pack, one without has none. The pack count doesn't
    // enter the quantity, which comes from the sizes alone.
    if (v.model3.trimmed().isEmpty())
        v.packQty = Money();
    else if (v.packQty.isZero())
        v.packQty = Money::fromInt(1);
    Money qty;
    for (const Money& s : v.sizes)
        qty += s;
    v.packModel = pack;
    v.qty = qty;
    v.costTotal = qty * v.costPrice;
    v.quoteTotal = qty * v.quotePrice;
    // The reduction per piece against the tag price, negative when the line sells above it.
    v.quotePrice1 = v.quotePrice - v.price;
    v.quoteTotal1 = qty * v.quotePrice1;
    v.retailTotal = qty * v.retailPrice;
    // Rounded once, at the end: 3 pieces at 19.99 with discount 85 give 50.9745, stored as 50.97.
    // Outside discount mode the price is used as it stands, giving 59.97.
    v.total = (rules.discountMode ? qty * v.price * v.discount / kHundred : qty * v.price).rounded(2);
    return true;
}

Money ShareOf(Money price, Money quotePrice, Money fallback)
{
    // The zero test also guards the division. A price of 85 on a tag price of 120 gives 70.8333.
    return quotePrice.isZero() ? fallback : (price * kHundred / quotePrice).rounded(4);
}

TaxSplit SplitLineTax(Money price, Money total, bool valueAdd, Money taxRate)
{
    if (!valueAdd)
        return {price.rounded(4), total.rounded(2), Money()};
    // Price and total include the tax here. At rate 13 the factor is 1.13, so a total of 100
    // splits into 88.50 and 11.50. Tax is the remainder, not a separately rounded product, so the
    // two parts always add up to the total.
    const Money factor = Money::fromInt(1) + taxRate / kHundred;
    const Money notTax = (total / factor).rounded(2);
    return {(price / factor).rounded(4), notTax, total - notTax};
}

void SplitLinesTax(CachedTableModel& lines, bool valueAdd, Money taxRate)
{
    CachedTableModel::Suspend quiet(lines);
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString price = lines.value(row, QStringLiteral("Price")).toString().trimmed();
        const QString total = lines.value(row, QStringLiteral("Total")).toString().trimmed();
        // Tests the text, not the amount: a line with "0" is still split, while a blank one keeps
        // its tax fields as they are.
        if (price.isEmpty() || total.isEmpty())
            continue;
        const TaxSplit split = SplitLineTax(Money::fromString(price), Money::fromString(total), valueAdd, taxRate);
        lines.setValue(row, QStringLiteral("PriceNotTax"), split.priceNotTax.toPlainString());
        lines.setValue(row, QStringLiteral("TotalNotTax"), split.totalNotTax.toString(2));
        lines.setValue(row, QStringLiteral("Tax"), split.tax.toString(2));
    }
}

bool WarnsOfShortage(bool barcodeMode, const QString& code, bool red, bool warehouseExempt, Money qty, Money stock)
{
    if (barcodeMode || red || warehouseExempt || code.trimmed().toUpper() == QLatin1String("YF"))
        return false;
    // Selling exactly what is in stock raises no warning: with 5 in stock, 5 passes and 6 warns.
    return qty > stock;
}

QString ShortageText(const QString& locateQty)
{
    return QStringLiteral("当前库存数为:") + locateQty + QStringLiteral(",库存不足!");
}

} // namespace SaleLine
