#pragma once
// The arithmetic of a sale line, shared by the stock-out bill and the POS
// sales bill: quantity and amounts from sizes and prices, the VAT split and
// the shortage warning. No SQL and no window.

#include "Money.h"

#include <QList>
#include <QString>

class CachedTableModel;

namespace SaleLine {

// How lines are priced, from the options loaded at login.
struct LineRules {
    bool discountMode = false;   // amount = Qty x Price x Discount / 100
    bool wholePrices = false;    // computed prices rounded to whole numbers
    bool allowCostSale = false;  // a price below the cost is accepted
    bool custTypeChk = false;
    bool custDiscount = false;
    static LineRules FromSettings();
    // A computed price: whole, or with two decimals.
    Money price(Money p) const { return p.rounded(wholePrices ? 0 : 2); }
};

// The values of one line the arithmetic reads and writes. sizes holds every
// size column in use, shown or not.
struct LineValues {
    QList<Money> sizes;
    QString model3;
    Money qty, packQty, packModel;
    Money costPrice, price, discount, quotePrice, retailPrice;
    Money total, costTotal, quoteTotal, quotePrice1, quoteTotal1, retailTotal;
};

// The values of line row of a bill's lines (size columns Size1 .. SizeN in
// use), and writing them back quietly (a field the lines lack is skipped).
// Total is written with two decimals unless roundTotal is off.
LineValues ReadLine(const CachedTableModel& lines, int row);
void WriteLine(CachedTableModel& lines, int row, const LineValues& v, bool roundTotal = true);

// A price, discount or amount typed into a line; the other values follow it.
enum class LineEdit { Price, Discount, Total };

// Recomputes quantity, pack and amounts from the sizes and prices; false
// (nothing changed) when the size pack holds a character other than a digit.
bool RecalcLine(LineValues& v, const LineRules& rules);
inline const QString PackCodeError = QStringLiteral("配码输入错误");
inline const QString CostRefusal = QStringLiteral("销售价低于成本价,请重新输入");
inline const QString PromotionDes = QStringLiteral("特价");

// Price as a share of the tag price in percent (four decimals); fallback
// when there is no tag price.
Money ShareOf(Money price, Money quotePrice, Money fallback);

// The VAT split of a line.
struct TaxSplit {
    Money priceNotTax, totalNotTax, tax;
};
TaxSplit SplitLineTax(Money price, Money total, bool valueAdd, Money taxRate);
// The split of every line with a price and an amount, written quietly.
void SplitLinesTax(CachedTableModel& lines, bool valueAdd, Money taxRate);

// Whether a line's quantity beyond stock is worth the shortage warning: not
// for scans, the code "YF", red bills or warehouses that may go below stock.
bool WarnsOfShortage(bool barcodeMode, const QString& code, bool red, bool warehouseExempt, Money qty, Money stock);
QString ShortageText(const QString& locateQty);

} // namespace SaleLine
