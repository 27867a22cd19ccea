#pragma once
// The statements and the line pricing of the POS sales bill window
// (TfrmOutBillPos): the header and line queries of a POS bill, paging over
// POS bills, the look-ups of the header edits, the cost and default price of
// a new line, typed prices, discounts and amounts, the recalculation of a
// line and the lines of a stock-in bill to import. No window: the window and
// the tests call these.

#include "BillStep.h"
#include "Money.h"
#include "SaleLine.h"
#include "SqlCondition.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace OutBillPosData {

// The mark of a POS bill (IsPos) and of a red bill.
inline const QString Ticked = QStringLiteral("√");
inline const QString Unaudited = QStringLiteral("未审核");
inline const QString Posted = QStringLiteral("已入帐");
// True for the five states that freeze a bill: audited, financially
// audited, posted, void and boxed.
bool StateLocks(const QString& state);

// The header row of a bill (every MatOut column) with the names of its
// warehouse, customer (and address, contact, telephone, fax) and out type.
SqlCondition HeaderStatement(const QString& matIoId);
// The lines of a bill with their goods, signed (sales and returns side by
// side). LocateQty is the stock of the line's warehouse and its subtree;
// RetailTotal only when withRetailTotal. Ordered by goods code
// (OptBillMatOrder) or entry.
SqlCondition LineStatement(const QString& matIoId, bool withRetailTotal = true);
// What a save writes: the header columns in the order of the insert, and the
// line columns with the sizes in use.
const QStringList& HeaderColumns();
QStringList LineColumns();

bool BillExists(const QString& matIoId);
// The neighbouring POS bill in number order; empty when there is none.
QString Neighbour(BillStep step, const QString& current);

// What choosing a customer brings into the header; the discount as text
// ("90", empty when none is stored).
struct CustomerHeader {
    QString name, saler, discount;
};
CustomerHeader CustomerHeaderOf(const QString& customerId);
QString OutTypeName(const QString& outTypeId);
QString LocateName(const QString& locateId);

// What a new line takes from its goods besides the base's fill.
struct GoodsSale {
    QString sizeIndex, colorId;
    Money retailPrice, discount;
};
// colour is the goods' colour name; its code comes from the goods' colours.
GoodsSale GoodsSaleOf(const QString& matId, const QString& colour);

// The cost of a new line: the goods' cost when OptCostType is "档案成本",
// else the warehouse's stock cost (the goods' when the stock row has none).
Money LineCostPrice(const QString& matId, const QString& locateId, Money goodsCost);

using SaleLine::LineRules;
using SaleLine::LineValues;

// The default price, discount and remark of a new line (its quotePrice and
// qty already set). promotion is the shop's promotion price when one runs,
// customerPrice the customer's default price, customerDiscount the
// customer's Discount (only with a customer), goodsDiscount the goods'.
struct NewLinePrice {
    std::optional<Money> promotion;
    Money customerPrice, customerDiscount, goodsDiscount;
};
void PriceNewLine(LineValues& v, QString& des, const NewLinePrice& in, const LineRules& rules);
// The inputs of PriceNewLine for goods code/matId sold at locateId to the
// customer (blank: "000") at the moment at: the shop's newest approved
// promotion, CustomerSalePrice, the customer's discount.
NewLinePrice NewLinePriceFor(const QString& customerId, const QString& locateId, const QString& code,
                             const QString& matId, Money goodsDiscount, const QDateTime& at);

// Recomputes quantity, pack and amounts; only the shown size columns count
// (sizeShown by size column; a missing entry counts as shown). False
// (nothing changed) when the size pack holds a character other than a digit.
bool RecalcLine(LineValues& v, const QList<bool>& sizeShown, const LineRules& rules);

// A typed price, discount or amount; the other values follow. A typed
// amount is derived once more into price and discount when deriveAgain and
// is never recalculated; other edits are. Returns the messages to show in
// order (SaleLine::CostRefusal, SaleLine::PackCodeError).
enum class LineEdit { Price, Discount, Total };
QStringList ApplyLineEdit(LineValues& v, LineEdit field, const QList<bool>& sizeShown, const LineRules& rules,
                          bool deriveAgain = true);

// The lines of stock-in bill inBillNo as new lines of a POS bill, one map of
// line fields per stock-in line (sizes in use), in entry order.
QList<QVariantMap> StockInLines(const QString& inBillNo);

} // namespace OutBillPosData
