#pragma once
// The statements and rules of the supply bill window: the header and line
// queries, the line insert, the checks and the save of a bill, the line
// arithmetic of its entry (price from the oldest batch, the two discount
// modes, the stock warning) and the rows the distribution module delivers for
// the window. No window: TfrmSupplyBill and the tests call these. Refusals
// are told through ShowMsgBox.

#include "BillLineModel.h"
#include "Money.h"
#include "RowStatement.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CachedTableModel;
struct DeliveredRow;

namespace SupplyBillData {

// The grid layout of the lines.
inline const QString LineLayout = QStringLiteral("SupplyList");
// The goods' own columns, read-only in the lines of the supply and the box windows.
inline const QStringList ReadOnlyLineColumns{QStringLiteral("Name"), QStringLiteral("unit"), QStringLiteral("Model"),
                                             QStringLiteral("Model1")};
// The discount mode in which the discount changes the amount, not the price.
inline const QString DiscountChangesAmount = QStringLiteral("打折时计算金额");

// The header row of a bill (every Supply column, the names of its out and in
// warehouse, stock-in and stock-out type), EmptyBillKey for none.
SqlCondition HeaderStatement(const QString& poid);
// A statement over the lines of bill poid (its one value): in sql, %1 is the
// dialect's one-row limit, %2 the size columns up to OptSizeWidth after
// sizePattern (each with a leading comma), %3 the order of the lines, by goods
// code (OptBillMatOrder) or by entry.
SqlCondition LinesOfBill(const QString& sql, const QString& sizePattern, const QString& poid);
// The lines of a bill with their goods, quantities and amounts as absolute
// values, ordered by goods code (OptBillMatOrder) or by entry.
SqlCondition LineStatement(const QString& poid);

// What a save writes of the header, in the order of the insert.
const QStringList& HeaderColumns();
// The insert of one line (the base window's InsertRecordBySQL), sizes up to OptSizeWidth.
QString LineInsertStatement();

QString LocateName(const QString& locateId);
bool BillExists(const QString& poid);
// May the user operate the warehouse (a row of LocateSet)?
bool UserMayUseLocate(const QString& userId, const QString& locateId);
// The option that refuses a save of lines the stock does not cover, read
// anew at every call.
bool SupplyNoSaveOn();

// At least one line with a goods code.
bool HasGoodsLine(const CachedTableModel& lines);

// What the checks before a save look at, and which field a refusal points at.
struct BillCheck {
    QString number, inLocate, outLocate;
    QString caption;        // the window's, for the empty-bill message
    bool barcodeMode = false;
};
enum class CheckField { None, Number, InLocate, OutLocate, Lines };
// The first failing check, told; CheckField::None when the bill may be saved.
CheckField ValidateBill(const BillCheck& bill, const CachedTableModel& lines);

struct SaveRequest {
    DataRow header;          // HeaderColumns(); POID as shown (typed, placeholder or stored)
    bool isNew = true;
    QString caption;         // the window's, for the event log
    QStringList requestNos;  // the replenishment requests taken over
};
// Saves the bill in one transaction: the stored state, the number (drawn for
// the out warehouse), the event-log row, the header (a saved bill's updated
// in place over HeaderColumns), the requests' links, the lines with a goods
// code. The number saved; empty after a refusal that has been told (nothing
// written). A failing statement passes on (SqlError), everything rolled back.
QString Save(const SaveRequest& request, CachedTableModel& lines);

// Line arithmetic.
// To the nearest whole number, a half to the even one.
Money RoundHalfEven(const Money& m);
// The price of a new line: the cost of the oldest batch of the goods in the
// warehouse, else the goods' cost; whole with OptOutPriceRond.
Money OutPrice(const QString& matId, const QString& locateId);
// Price / quote price * 100 to four decimals; 0 without a quote price.
Money DiscountOf(const Money& price, const Money& quotePrice);
// Total / (qty * price) * 100 to four decimals; 0 when qty * price is 0.
Money DiscountOfTotal(const Money& total, const Money& qty, const Money& price);

// Fills line row from the goods with code as the supply bill takes it: the
// base's fill, then the colour number, retail price, bin, the out price and
// the discount and amounts by OptDiscountType, then the pack spread.
void FillLine(BillLineModel& lines, int row, const QString& code, const GoodsFillContext& ctx,
              const QList<LineGridColumn>& grid);
// The warning of a line whose quantity exceeds the stock of its warehouse;
// none in barcode mode or for code "YF".
std::optional<QString> StockWarning(const CachedTableModel& lines, int row, bool barcodeMode);

// ---- workflow

// The stored state of the bill; empty when there is none.
QString StoredState(const QString& poid);
// May the bill be audited? Only an unaudited bill may: a packed, issued or
// signed bill never falls back. A refusal is told.
bool CheckAuditable(const QString& poid);
// 审核: in one unit, the state read again under the row lock, then the
// bill's audit (TUSupplyBill). False after a told refusal or failure.
bool AuditBill(const QString& poid);
// 财务审核 needs an audited or packed bill; a refusal is told.
bool CheckFinanceAuditable(const QString& poid);
// 财务审核: in one unit, the state read again under the row lock, State
// "财务审核" and ConfirmNM the operator, the event-log row (caption,
// "财务审核", number). False after a told refusal or failure.
bool FinanceAudit(const QString& poid, const QString& caption);
// 总经理审核: GMCheck becomes the operator; no state is tested. False when
// no bill has the number or the update failed (shown).
bool ManagerAudit(const QString& poid);

// ---- import of replenishment requests

// The text handed to the data selection dialog: the open requests (no
// supply bill yet) of the shops whose code begins with inLocate (every shop
// when it is empty), their lines and goods, the filter on the request
// number. RequestSelectParams are the values the statement binds besides
// the filter.
QString RequestSelectText();
QVariantList RequestSelectParams(const QString& inLocate);

// What the ticked request lines make of the bill.
struct RequestImport {
    QString shop, shopName;    // the shop of the last row: the bill's in warehouse
    QStringList requestNos;    // every request a line came from, in order
    QList<QVariantMap> lines;  // the bill lines, the request's prices and quantities kept
    QStringList refused;       // a text per row left out, naming its row (from 1)
};
// rows: the dialog's ticked rows (the columns of RequestSelectText's
// statement); outLocate: the bill's out warehouse, every line's warehouse.
// A row without goods, whose quantity is not a number or is 0 (at four
// decimals), whose price or amount is written but is not a number, or whose
// values or line amounts no amount holds, is left out and named in refused.
RequestImport ImportRequests(const QList<QVariantMap>& rows, const QString& outLocate);

// The three layout rows the format button adds when missing.
void AddMissingLayoutRows();
// The layout "SupplyList", delivered by the distribution module.
QList<DeliveredRow> DeliveredRows();

} // namespace SupplyBillData
