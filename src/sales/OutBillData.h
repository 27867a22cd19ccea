#pragma once
// The statements of the stock-out bill window: the header and line queries,
// the look-ups of the header edits, the navigation between bills and the
// open quantities of sales orders that a bill may deliver. No window:
// TfrmOutBill and the tests call these.

#include "BillStates.h"
#include "BillStep.h"
#include "LocateScope.h"
#include "Money.h"
#include "RowStatement.h"
#include "SaleLine.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <optional>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class CachedTableModel;
class PostingPrompt;

namespace OutBillData {

// Bill states the window tells apart.
using BillState::Unaudited;
using BillState::Audited;
using BillState::Posted;
using BillState::Void;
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
using SaleLine::LineEdit;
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

// --- Saving ---

// May the user operate the warehouse (a row of LocateSet)?
bool UserMayUseLocate(const QString& userId, const QString& locateId);
// The state of the stored bill; empty when there is none (or no state).
QString StoredState(const QString& matIoId);
// A switch of the option row SoftUserMsg "000" ("TRUE" or 1), read now.
bool SoftUserSwitch(const QString& column);
// The size pack check of shoe trades: on for a bill made from a sales order
// when CompanyType is "鞋业" and ChkOutmodel is on.
bool ChecksStockPacks(const QString& sourId);
// The size pack of the goods' first stock row; empty when there is none.
QString FirstStockModel3(const QString& matId);

// What the checks before a save read of a line and of the bill.
struct CheckLine {
    QString code, matId, colour, locateId;
    Money qty;
    QList<Money> sizes; // Size1 .. SizeN
};
struct BillCheck {
    QString caption; // the window's, for the empty-bill refusal
    QString number, locateId, customerId, outTypeId, tranTypeId, sourId;
    bool red = false, barcode = false;
    QList<CheckLine> lines;
};
// Where the focus goes after a refusal.
enum class CheckField { None, Number, Locate, Customer, OutType, TranType, Lines };
// The checks of a bill before its save, in order; the first refusal is told
// and names the field to focus. A blank customer or transport becomes "000"
// in bill and the remaining checks still run. The stock check
// (IsSaleNotSave, by size with IsDetailSize) and the order-balance question
// (OK, Cancel) of each line come last. False when the bill may not be saved.
bool ValidateBill(BillCheck& bill, CheckField* focus = nullptr);
inline const QString WalkInCustomer = QStringLiteral("000");

// What the bill leaves the customer owing: the balance before it, this
// bill's unpaid part (its total less the receipt as stored) and the sum (a
// red bill lowers the balance).
struct NotPaid {
    Money prior, thisBill, all;
};
NotPaid NotPaidAfter(const Money& prior, const Money& billTotal, const Money& storedReceive, bool red);

// The lines of the buffer as rows of MatOutList: lines without a goods code
// left out, a blank warehouse the header's, the VAT split, the cost amount
// when it is 0, and on a red bill quantities, sizes and amounts negative.
QList<DataRow> LinesForSave(const CachedTableModel& lines, const QString& headerLocate, bool red, bool valueAdd,
                            const Money& taxRate);
// The header as stored: state "未审核", the red mark, the receipt negative on
// a red bill, the VAT box and the time of the save.
void SignHeader(DataRow& header, bool red, bool valueAdd);

struct SaveRequest {
    DataRow header;       // HeaderColumns(); MatIOID empty when a number is to be drawn
    QList<DataRow> lines; // LineColumns(), as written
    bool isNew = true;    // not stored yet (MatIOID may be typed)
    QString caption;      // the window's, for the event log
    Money billTotal;      // the footer total of the lines, as shown
    // The customer's contact, address and delivery address from the header;
    // they complete a customer without a contact.
    QString linkNm, tel, address, shipTo;
    // Draws the number inside the save's transaction; empty after a refusal
    // that has been told.
    std::function<QString()> drawNumber;
};
// Saves the bill in one transaction: the posted refusal, the number (typed
// and free, or drawn), the event-log row, the customer's missing contact,
// the header and lines deleted and inserted again (the stored columns the
// window does not write carried over), the open balances and the size rows.
// The number saved; empty after a refusal that has been told (nothing
// written). A failing statement passes on (SqlError), everything rolled back.
QString Save(SaveRequest request);

// --- Imports from other bills ---

// A line brought in from another bill: grid field -> text.
using ImportLine = QVariantMap;

enum class ImportSource { SalesOrder, OutBill, OrderFair };
// The header of the source bill number: payment way, warehouse, customer,
// delivery address, out type, currency, rate, payment date, salesman,
// auditor, remark; a sales order's SOMeetID (its own number when it has
// none) and NextLocateID, a stock-out bill's ReceiveTotal and SOMeetID, an
// order fair's ReceiveTotal. Nothing when there is no such bill.
std::optional<DataRow> ImportHeader(ImportSource source, const QString& number);
// The columns ImportHeader reads of the source.
const QStringList& ImportHeaderColumns(ImportSource source);

// The lines of stock-in bill inBillNo, one per line in line order, priced
// for the customer: by the customer type's discount on the retail price
// (OptCustTypeChk), else the tag price times the line's discount
// (OptCustDiscount), else the customer's sale price. PackModel only with
// OptPackUnit; PackQty is 1.
QList<ImportLine> StockInImportLines(const QString& inBillNo, const QString& customerId,
                                     const CustTypeDiscounts& typeDiscounts);

// The open quantities of the picked order lines (billIds and lineIds as the
// multi-line picker hands them, each followed by ";") of the orders owner
// marked, one line per goods code (and size pack with OptPackUnit, order
// with OptStockSOID) in the order of its first order line, quantities,
// sizes and amounts summed. A bill that is not red takes only lines with
// something left to deliver. Costs from the stock of headerLocate.
QList<ImportLine> ImportFromSalesOrders(const QString& billIds, const QString& lineIds, bool red,
                                        const QString& headerLocate, const ScopeOwner& owner = ScopeOwner::Current());

// The picked lines of the stock-out bills owner marked, one per goods code
// (and size pack with OptPackUnit) in goods code order, summed; orders holds
// each line's order number that is not blank and differs from the previous
// line's.
struct OutBillImport {
    QList<ImportLine> lines;
    QStringList orders;
};
OutBillImport ImportFromOutBills(const QString& billIds, const QString& lineIds,
                                 const ScopeOwner& owner = ScopeOwner::Current());

// The lines of order fair soId in line order, with the stock of the goods
// over every warehouse.
QList<ImportLine> OrderFairLines(const QString& soId);


// --- Audit, posting and packing ---

// Audits the stored bill for user: refused ("出货单已经审核,不能重复审核!")
// unless its state is blank or "未审核"; a bill not saved yet is refused. The state changes by an UPDATE that
// names the state found, so a bill audited elsewhere meanwhile is refused too.
bool Audit(const QString& matIoId, const QString& user);
inline const QString AuditedTwice = QStringLiteral("出货单已经审核,不能重复审核!");
inline const QString NotSavedYet = QStringLiteral("此单是新单，在审核之前，请先执行[保存]操作!");

// The customer's own warehouse receives its goods by a stock-in copy.
bool CustomerTakesStockIn(const QString& customerId);
inline QString StockInCopyNo(const QString& matIoId)
{
    return QStringLiteral("IN") + matIoId;
}
// Posts the bill as one unit. The pre-checks run first, outside any
// transaction, with their questions through prompt: the stock-out's and, for
// a red bill of a customer who takes a stock-in copy, the copy's. Then one
// transaction writes the copy "IN" + number (customers with ISAutoInBill "√"),
// posts it when the bill is red, and posts the stock-out; nothing in it asks.
// True when committed; false after a refusal that has been told (nothing
// kept). A failing statement passes on (SqlError), rolled back.
bool PostBill(const QString& matIoId, PostingPrompt* prompt = nullptr);

// Packing only audited bills: ISOutConfirm and IsOutBoxBef both on.
bool PackingNeedsAudit();

// The layout rows of the stock-out lines that an older layout lacks
// (现价, 现价金额, 颜色编号), added.
void AddMissingLayoutRows();

} // namespace OutBillData
