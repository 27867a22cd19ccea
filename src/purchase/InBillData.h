#pragma once
// The statements of the stock-in bill window: the header and line queries,
// the look-ups of header and line entry, the line arithmetic of a save (red
// negation and the tax split), the save itself, the navigation between bills
// and the rows the purchasing module delivers for the window. No window:
// TfrmInBill and the tests call these. Refusals are told through ShowMsgBox.

#include "BillStates.h"
#include "BillStep.h"
#include "Money.h"
#include "RowStatement.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class CachedTableModel;

namespace InBillData {

// The grid layout of the stock-in lines.
inline const QString LineLayout = QStringLiteral("INList");
using BillState::Posted;
using BillState::Unposted;
using BillState::Void;

// The header row of a bill (every MatIN column, the warehouse, stock-in type,
// provider and subject names), EmptyBillKey for none.
SqlCondition HeaderStatement(const QString& matIoId);
// Stock-in bills, or fee bills (IsNotSale "√": no goods for stock).
enum class LineKind { StockIn, Fee };
// The lines of a bill with their goods, quantities and amounts as absolute
// values (a red bill shows positive), the stock of the line's warehouse
// subtree, ordered by goods code (OptBillMatOrder) or by entry. Fee lines:
// amounts as stored, the goods' colour, the stock by warehouse only, and a
// line without a goods record kept (its code from MatID, category "1").
SqlCondition LineStatement(const QString& matIoId, LineKind kind = LineKind::StockIn);

// What a save writes: the header columns in the order of the insert, and the
// line columns with the sizes in use.
const QStringList& HeaderColumns();
QStringList LineColumns();

// Names of codes; empty when unknown.
QString LocateName(const QString& locateId);
QString InTypeName(const QString& inTypeId);
QString SubjectName(const QString& subjectId);
struct ProviderContact {
    bool found = false;
    QString name, linkNm, tel;
};
ProviderContact ProviderContactOf(const QString& providerId);
// The goods code a barcode alias stands for; empty when code is no alias.
QString BarcodeAlias(const QString& code);
// May the user operate the warehouse (a row of LocateSet)?
bool UserMayUseLocate(const QString& userId, const QString& locateId);
// The state of the stored bill; empty when there is none (or no state).
QString StoredState(const QString& matIoId);
// The purchase-order number prefix; while it is empty a bill needs a source number.
QString PurchaseOrderPrefix();
// The fixed stock-in number prefix shown when user-defined prefixes are off.
QString StockInPrefix();
// The user-defined prefixes of stock-in bills (BillPre of kind "IN"): code, name.
QList<QPair<QString, QString>> BillPrefixes();

// The goods columns a line takes besides the base's fill.
struct GoodsExtras {
    QString provCode, provColor, sizeIndex, batchPrice, provider, locate1;
};
GoodsExtras GoodsExtrasOf(const QString& code);

// Line arithmetic. rate is OptTaxRate in percent.
Money PriceWithTax(const Money& price, const Money& rate);
Money PriceWithoutTax(const Money& price, const Money& rate);
// The price of a typed amount: total / qty to two decimals; nullopt for qty 0.
std::optional<Money> PriceOfTotal(const Money& total, const Money& qty);
// A line as a save writes it, from the shown (positive) values: a red line's
// quantities, sizes and amounts negative, then the cost and in-price split by
// the VAT box (valueAdd) and the tax-price box (inputTax).
void SignLine(DataRow& line, bool red, bool valueAdd, bool inputTax, const Money& rate);
// The lines of the buffer as rows of MatINList, signed; lines without a code
// are left out when skipEmptyCode.
QList<DataRow> LinesForSave(const CachedTableModel& lines, bool red, bool valueAdd, bool inputTax,
                            bool skipEmptyCode);
// The header as stored: state "未入帐" unless posted, RedBill, PayTotal
// negative for a red bill, the two boxes.
void SignHeader(DataRow& header, bool red, bool valueAdd, bool inputTax);

struct SaveRequest {
    DataRow header;         // HeaderColumns(); MatIOID empty when a number is to be drawn
    QList<DataRow> lines;   // LineColumns(), as written
    bool isNew = true;      // not stored yet (MatIOID may be typed)
    QString caption;        // the window's, for the event log
    QString linkNm, tel;    // the provider's contact from the header
    bool requireSource = false; // no purchase-order prefix: a source number is needed
    // Draws the number inside the save's transaction; empty after a refusal
    // that has been told.
    std::function<QString()> drawNumber;
};
// Saves the bill in one transaction: state and number tests, the number,
// the event-log row, the provider's missing contact, the header (a re-save
// updates only HeaderColumns, so the stored marks of other windows stay),
// the lines by one prepared statement and the size rows. The number saved;
// empty after a refusal that has been told (nothing written). A failing
// statement passes on (SqlError), everything rolled back.
QString Save(SaveRequest request);

using Step = BillStep;
// The neighbouring bill of the kind in number order (fee bills are those
// with IsNotSale "√"); distribution stock-ins (IsSupply "√") are skipped.
// Empty when there is none.
QString Neighbour(Step step, const QString& current, LineKind kind = LineKind::StockIn);

// The layout "INList" and the window's rights under "InBill" and under
// "InBillReturn" (the return list opens it), delivered by the purchasing
// module.
QList<DeliveredRow> DeliveredRows();

} // namespace InBillData
