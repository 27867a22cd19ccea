#pragma once
// The statements and the line pricing of the POS sales bill window
// (TfrmOutBillPos): the header and line queries of a POS bill, paging over
// POS bills, the look-ups of the header edits, the cost and default price of
// a new line, typed prices, discounts and amounts, the recalculation of a
// line and the lines of a stock-in bill to import. No window: the window and
// the tests call these.

#include "BillStates.h"
#include "BillStep.h"
#include "Money.h"
#include "RowStatement.h"
#include "SaleLine.h"
#include "SqlCondition.h"
#include "StockLookups.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class TUOutBill;

namespace OutBillPosData {

// The mark of a POS bill (IsPos) and of a red bill.
inline const QString Ticked = QStringLiteral("√");
using BillState::Unaudited;
using BillState::Audited;
inline const QString FinanceAudited = QStringLiteral("财务审核");
using BillState::Posted;
// The only kind of warehouse whose sales this window enters.
inline const QString SelfRunShop = QStringLiteral("自营店");
// The walk-in customer a bill without customer is stored under.
inline const QString WalkInCustomer = QStringLiteral("000");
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
// else StockCostPrice.
Money LineCostPrice(const QString& matId, const QString& locateId, Money goodsCost);
// The warehouse's stock cost of the goods; goodsCost when the stock row has none.
using ::StockCostPrice;
// The pay types offered by name, for the till-side editor's combo.
QStringList PayTypeNames();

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
using SaleLine::LineEdit;
QStringList ApplyLineEdit(LineValues& v, LineEdit field, const QList<bool>& sizeShown, const LineRules& rules,
                          bool deriveAgain = true);

// The lines of stock-in bill inBillNo as new lines of a POS bill, one map of
// line fields per stock-in line (sizes in use), in entry order.
QList<QVariantMap> StockInLines(const QString& inBillNo);

// ---- Saving

// A bill as the window hands it to the save. The header holds
// HeaderColumns() as shown (MatIOID empty: a number is drawn); each line
// LineColumns() plus ID (a stored line's identity, empty for a new one),
// Code, Name and Provider (what goods created for an unknown code take).
struct SaveRequest {
    DataRow header;
    QList<DataRow> lines;
    bool isNew = true;       // not stored yet: a typed number must be free
    bool red = false;        // a red bill takes no stock test
    bool valueAdd = false;   // the lines' value-added-tax split
    bool autoNumber = true;  // OptAllowBillAuto: a blank number is drawn
    QString caption;         // the window's, for messages and the event log
    // The till-side editor: any warehouse but "1" (no self-run-shop rule), a
    // new number from the stock-out numbering of the bill's warehouse, a
    // line whose code names no goods refused instead of made, a zero cost
    // amount kept as it is.
    bool tillSide = false;
};

// The checks before a save, in order: the warehouse is a self-run shop
// (LocateTYpe "自营店"; till-side: neither blank nor "1"), the user may
// operate it (LocateSet, unless a super user), then the bill's own checks
// (number, warehouse, customer, out type, coded lines, till-side: goods for
// every coded line, stock with OptSaleNotSave). A blank customer becomes "000"
// in the request and the later checks still run. A refusal is told; the
// header column to put the focus on is returned ("" for none), nullopt when
// the bill may be saved.
std::optional<QString> CheckBeforeSave(SaveRequest& request);

// The number prefix of a bill of shop locateId dated fillDate:
// "A" + shop + "-" + yyMMdd.
QString BillNoPrefix(const QString& locateId, const QDate& fillDate);

// Saves the bill in one transaction: the stored state (a posted bill is
// refused), the typed number's freedom or the number drawn (prefix and four
// digits; till-side: the stock-out numbering), the event-log row, goods
// records for codes no goods has (till-side: refused), the
// header (IsPos, state "未审核", no red mark, the three balance columns; a
// re-save updates only HeaderColumns so the cashier's columns stay), the
// lines (a stored line updated by its ID over LineColumns, so its cashier
// columns stay; new ones inserted; dropped ones deleted; lines without code
// are not saved) and the size rows. The number saved; empty after a refusal
// that has been told (nothing written). A failing statement passes on
// (SqlError), everything rolled back.
QString Save(SaveRequest request);

// The stored state of a bill; nullopt when no such bill is stored.
std::optional<QString> StoredState(const QString& matIoId);

// Why the stored bill cannot take "审核" ("财务审核") now; empty when it can.
// A number without a stored bill is refused as not saved.
QString AuditRefusal(const QString& matIoId);
QString FinanceAuditRefusal(const QString& matIoId);
// "审核": an unaudited stored bill becomes "已审核" with user as Manager.
// "财务审核": an audited one becomes "财务审核" with user as OutManager.
// The update names the state it expects, so only a stored bill in that state
// changes; otherwise the refusal is told and false returned.
bool Audit(const QString& matIoId, const QString& user);
bool FinanceAudit(const QString& matIoId, const QString& user);

// "入帐": the posting's checks before the unit (its questions asked there),
// then one transaction: the receiving shop's stock-in "IN" + number into the
// bill's NextLocateID when the customer is ISAutoInBill, and the posting.
// False when refused (told) or when a step failed (rolled back, nothing kept).
bool Post(TUOutBill& poster, const QString& matIoId);

} // namespace OutBillPosData
