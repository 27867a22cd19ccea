#pragma once
// The statements of the stock-out bill window: the header and line queries,
// the look-ups of the header edits, the navigation between bills and the
// open quantities of sales orders that a bill may deliver. No window:
// TfrmOutBill and the tests call these.

#include "BillStep.h"
#include "Money.h"
#include "SaleLine.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <optional>
#include <QPair>
#include <QString>
#include <QStringList>

namespace OutBillData {

// Bill states the window tells apart.
inline const QString Unaudited = QStringLiteral("未审核");
inline const QString Audited = QStringLiteral("已审核");
inline const QString Posted = QStringLiteral("已入帐");
inline const QString Void = QStringLiteral("已作废");
inline const QString Boxed = QStringLiteral("已装箱");
// Kinds of shipment; a red bill starts as a return.
inline const QString KindShipment = QStringLiteral("出货");
inline const QString KindReturn = QStringLiteral("退货");
const QStringList& OutKinds();

// True for the states that freeze a bill (audited, posted, void, boxed).
bool StateLocks(const QString& state);

// The header row of a bill (every MatOut column) with the names of its
// warehouse, customer (and the customer's address, contact, telephone and
// fax), out type, transport, subject and customer warehouse; EmptyBillKey for none.
SqlCondition HeaderStatement(const QString& matIoId);
// The lines of a bill with their goods; quantities and amounts as absolute
// values (a red bill shows positive), the stock of the line's warehouse and
// the warehouses below it, ordered by goods code (OptBillMatOrder) or entry.
SqlCondition LineStatement(const QString& matIoId);

// The receipt amount as the window shows it: a red bill's as stored, any
// other bill's without its sign.
QString ShownReceiveTotal(const QString& stored, bool red);

// What a save writes: the header columns in the order of the insert, and the
// line columns with the sizes in use.
const QStringList& HeaderColumns();
QStringList LineColumns();

// Names of codes; empty when unknown.
QString LocateName(const QString& locateId);
QString OutTypeName(const QString& outTypeId);
QString SubjectName(const QString& subjectId);
QString TranTypeName(const QString& tranTypeId);
QString CustomerName(const QString& customerId);
// The customer's own warehouse, kept only when it is a known warehouse.
QString CustomerWarehouse(const QString& customerId);
// The exchange rate of the currency named name; empty when unknown.
QString CurrencyRate(const QString& name);
// The payment types' names, in name order.
QStringList PayTypeNames();
bool BillExists(const QString& matIoId);
// The user-defined prefixes of stock-out bills (BillPre of kind "out"): code, name.
QList<QPair<QString, QString>> BillPrefixes();
// The fixed stock-out number prefix shown when user-defined prefixes are off.
QString StockOutPrefix();

using Step = BillStep;
// The neighbouring bill in number order among the bills of the warehouses
// the user may see (every bill for a super user or without a scope); empty
// when there is none.
QString Neighbour(Step step, const QString& current);

// An order line that still has something to deliver.
struct OpenOrderLine {
    QString id, soId, matId, model, model3;
    Money qty, packQty;   // ordered less delivered
    QList<Money> sizes;   // per size column in use, ordered less delivered
    Money price, discount, quotePrice;
};
// The open lines of the given orders, oldest order first (order date,
// number, line): only audited orders, only lines whose ordered quantity
// exceeds the delivered one.
QList<OpenOrderLine> OpenOrderLines(const QStringList& soIds);

// --- Customer rules of a line's default discount and rates ---

// The default discount of goods matId for the customer (blank is "000"):
// the customer's last discount of the style when preferred, else the price
// of the customer's price type (taken as the discount), else the customer's
// own discount for the goods, else the customer's discount, else the goods'.
Money CustomerSaleDiscount(const QString& customerId, const QString& matId);

// The current customer type's discounts by goods kind (blank counts as 100).
struct CustTypeDiscounts {
    QString st, nd, rd;   // "普通款", "促销款", "精品款"
};
CustTypeDiscounts CustTypeDiscountsOf(const QString& customerId);
// A price by customer type: retail price less the type's discount for the
// goods kind; nothing for goods of another kind.
struct TypePrice {
    Money price, discount;
    QString des;
};
std::optional<TypePrice> CustomerTypePrice(const QString& codeType, Money retailPrice, const CustTypeDiscounts& d,
                                           bool wholeNumbers);
inline const QString CustTypePriceDes = QStringLiteral("客户类型折价");

// The return or exchange rate ("ReturnRate" or "ExchRate") of goods matId for
// the customer's type; the header's rate when the goods have none, 0 without
// a customer.
Money ReturnRateFor(const QString& customerId, const QString& matId, const QString& column, Money headerRate);

// What choosing a customer brings into the header, with the customer's
// default return and exchange rates.
struct CustomerHeader {
    QString name, saler, custTypeId;
    Money discount, returnRate, exchRate;
};
CustomerHeader CustomerHeaderOf(const QString& customerId);

// What a new line takes from its goods besides the common fill: the goods
// kind, discount, fabric and the size row of its key record.
struct GoodsSale {
    QString codeType, faceMat, sizeIndex;
    Money discount;
};
GoodsSale GoodsSaleOf(const QString& matId);

// The cost of a new line: the warehouse's stock cost when OptCostType is
// "加权平均价" (the goods' cost when the stock row has none), else the goods'.
Money LineCostPrice(const QString& matId, const QString& locateId, Money goodsCost);

// --- The arithmetic of a line ---

// The line arithmetic the POS sales bill shares (src/bills SaleLine).
using SaleLine::CostRefusal;
using SaleLine::LineRules;
using SaleLine::LineValues;
using SaleLine::PackCodeError;
using SaleLine::PromotionDes;
using SaleLine::RecalcLine;
using SaleLine::ShortageText;
using SaleLine::SplitLineTax;
using SaleLine::TaxSplit;
using SaleLine::WarnsOfShortage;

// A typed price, discount or amount; the other values follow. Returns the
// message to show: CostRefusal when the price fell below the cost and the
// cost replaced it, PackCodeError from the recalculation, else empty.
enum class LineEdit { Price, Discount, Total };
QString ApplyLineEdit(LineValues& v, LineEdit field, const LineRules& rules);

// The default price, discount and remark of a new line. promotion is the
// warehouse's promotion price when one runs; quantity 0 or more.
struct NewLinePrice {
    QString customerId, matId, codeType;
    Money quotePrice, retailPrice, goodsDiscount, customerDiscount;
    std::optional<Money> promotion;
    CustTypeDiscounts typeDiscounts;
};
void PriceNewLine(LineValues& v, QString& des, const NewLinePrice& in, const LineRules& rules);

// True when the warehouse's IsOutByStock flag lets it go below stock.
bool WarehouseOutByStock(const QString& locateId);

// --- Returns ---

// The kind of a sale bought outright: it grants no returns.
inline const QString KindBoughtOut = QStringLiteral("买断");
// The last day of returns of a sale dated fillDate: days later (blank or not
// a number counts as 0).
QDate ReturnDateAfter(const QDate& fillDate, const QString& days);

// Why the goods of a red bill's lines may not come back from the customer,
// for the first line refused (codes in line order, counted from 1; a blank
// code is skipped): with replenished (OptReturnBH) goods of any "补货" order,
// with boughtOut (OptReturnBatch) goods the same customer bought as "买断".
// Empty when every line may come back.
QString ReturnRefusal(const QStringList& codes, const QString& customerId, bool replenished, bool boughtOut);

// A forced return authorised by another user: typed holds the three
// characters of the user's code and then the password. The password is
// checked against the user's stored hash; a user other than "000" needs the
// button right "退货" of the function "OutBillReturn". Returns the refusal to
// show, empty when authorised.
QString ReturnAuthorizationRefusal(const QString& typed);
inline const QString ReturnFunctionId = QStringLiteral("OutBillReturn");
inline const QString ReturnButton = QStringLiteral("退货");
inline const QString ReturnAuthorizedText = QStringLiteral("强制退换货授权成功！");

} // namespace OutBillData
