/*
 * Finds a default sale price by trying sources in turn: the last sale if preferred, the price of
 * the customer's type, then a column of the goods record. The first two hand over to the next when
 * they yield nothing above zero, so zero doubles as "not found". Prices and discounts are read as
 * text and turned into Money.
 */
#include "CustomerPricing.h"

#include "BillStates.h"
#include "DbSession.h"
#include "Globals.h"
#include "SqlServices.h"

namespace {

// Blank and "000" thus share one price history, price type and discount.
QString customerOrDefault(const QString& customerId)
{
    const QString c = customerId.trimmed();
    return c.isEmpty() ? QStringLiteral("000") : c;
}

Money firstMoney(const QString& sql, const SqlParams& params)
{
    return Money::fromString(SQLFirstValue(sql, params));
}

} // namespace

namespace CustomerPricing {

bool PreferLastSale()
{
    return LookupFieldValue(QStringLiteral("SoftUserMsg"), QStringLiteral("SoftUserID"), QStringLiteral("000"),
                            QStringLiteral("SalePriceOrder"))
               .trimmed()
        == QLatin1String("1");
}

Money LastSaleValue(const QString& customerId, const QString& matId, const QString& column)
{
    // Only these two columns are ever read; the name goes into the text.
    const QString col = column.compare(QLatin1String("Discount"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Discount")
                                                                                          : QStringLiteral("Price");
    // Goods match by KCode, so a sale of another item with the same KCode counts too. The newest
    // EditDate wins and the higher line ID breaks a tie; the row limit comes from the dialect and
    // closes the text.
    return firstMoney(QStringLiteral("SELECT l.%1 FROM MatOut h JOIN MatOutList l ON l.MatIOID = h.MatIOID "
                                     "JOIN MMF m ON m.MatID = l.MatID WHERE h.CustomerID = ? "
                                     "AND m.KCode = (SELECT g.KCode FROM MMF g WHERE g.MatID = ?) "
                                     "AND COALESCE(h.State, '') <> ? ORDER BY h.EditDate DESC, l.ID DESC%2")
                          .arg(col, RequireSession().dialect().limit(1)),
                      {customerOrDefault(customerId), matId, BillState::Void});
}

Money PriceTypePrice(const QString& customerId, const QString& matId)
{
    // The price hangs on the KeyMatID record, so goods sharing that key share the price. If
    // several rows match, the lowest MMFPriceTypeID wins.
    return firstMoney(QStringLiteral("SELECT p.Price FROM MMFPrice p JOIN MMF m ON m.KeyMatID = p.MatID "
                                     "WHERE m.MatID = ? AND p.MMFPriceTypeID IN "
                                     "(SELECT c.MMFPriceTypeID FROM Customer c WHERE c.CustomerID = ?) "
                                     "ORDER BY p.MMFPriceTypeID%1")
                          .arg(RequireSession().dialect().limit(1)),
                      {matId, customerOrDefault(customerId)});
}

Money PriceScaleDiscount(const QString& customerId)
{
    const Money d = Money::fromString(LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"),
                                                       customerOrDefault(customerId), QStringLiteral("DisCount")));
    return d.isZero() ? Money::fromInt(100) : d;
}

} // namespace CustomerPricing

Money CustomerSalePrice(const QString& customerId, const QString& matId)
{
    using namespace CustomerPricing;
    if (PreferLastSale()) {
        const Money last = LastSaleValue(customerId, matId, QStringLiteral("Price"));
        // The last price goes out as it was sold, with no discount or rounding applied here.
        if (last > Money())
            return last;
    }
    const QString type = gSettings.OptSalePriceType.trimmed().toUpper();
    const Money hundred = Money::fromInt(100);
    const Money typed = PriceTypePrice(customerId, matId);
    if (typed > Money()) {
        // A price of 80 with a discount of 90 gives 80 * 90 / 100 = 72.00, so the discount is the
        // percentage still paid. Other settings leave the typed price unscaled.
        if (type == QLatin1String("PRICE"))
            return (typed * PriceScaleDiscount(customerId) / hundred).rounded(2);
        return typed.rounded(2);
    }
    // A setting other than these three gives zero, though the price type above was still tried.
    QString column;
    if (type == QLatin1String("PRICE1"))
        column = QStringLiteral("BatchPrice");
    else if (type == QLatin1String("PRICE2"))
        column = QStringLiteral("RetailPrice");
    else if (type == QLatin1String("PRICE"))
        column = QStringLiteral("QuotePrice");
    else
        return Money();
    const Money goods = Money::fromString(LookupFieldValue(QStringLiteral("MMF"), QStringLiteral("MatID"), matId, column));
    if (type == QLatin1String("PRICE"))
        return (goods * PriceScaleDiscount(customerId) / hundred).rounded(2);
    return goods;
}
