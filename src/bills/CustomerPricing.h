#pragma once
// The default sale price of goods for a customer, shared by the stock-out
// bill and the retail POS window, and the look-ups the stock-out discount
// rule shares with it. No window: the callers pass the customer's code.

#include "Money.h"

#include <QString>

namespace CustomerPricing {

// True when the options row asks for the customer's last price or discount
// first (SoftUserMsg.SalePriceOrder of row "000" is 1).
bool PreferLastSale();
// The newest value of column ("Price" or "Discount") on a stock-out line of
// this customer for goods of the same style as matId; void bills do not
// count. Zero when there is none.
Money LastSaleValue(const QString& customerId, const QString& matId, const QString& column);
// The price of the customer's price type for the goods' key record; zero
// when there is none.
Money PriceTypePrice(const QString& customerId, const QString& matId);
// The customer's discount as it scales a price: blank or 0 is 100.
Money PriceScaleDiscount(const QString& customerId);

} // namespace CustomerPricing

// The default price of goods matId for the customer (blank is "000"): the
// customer's last price of the style when preferred, else the price of the
// customer's price type, else the goods price chosen by OptSalePriceType
// ("PRICE1" wholesale, "PRICE2" retail, "PRICE" tag price less the
// customer's discount). Zero when nothing applies.
Money CustomerSalePrice(const QString& customerId, const QString& matId);
