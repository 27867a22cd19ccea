#pragma once
// The statements of the packing windows: a box's number, the walk through
// the boxes of a bill, the save and the delete of a box, and the sign rule of
// the boxes of a red stock-out bill. No window: the packing windows and the
// tests call these. Refusals are told through ShowMsgBox; a failing
// statement passes on (SqlError), its unit rolled back.

#include "RowStatement.h"
#include "ReportDataset.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

class CachedTableModel;
struct DeliveredRow;

namespace BoxBillData {

// The packing windows' caption: it names their template slots and event-log rows.
inline const QString Caption = QStringLiteral("装箱单");
// The grid layout of the lines.
inline const QString LineLayout = QStringLiteral("BoxList");

// The box row with the names of its out (LocateNMOut) and in (LocateNMIN)
// warehouse; EmptyBillKey for none.
SqlCondition HeaderStatement(const QString& boxId);
// The box's lines with their goods, quantity and amount as absolute values,
// in entry order, sizes up to OptSizeWidth; LocateNM and LocateQty empty.
SqlCondition LineStatement(const QString& boxId);

// What the packing window reads of its stock-out bill.
struct StockOutBill {
    bool exists = false;
    QString locateId, nextLocateId, state;
};
StockOutBill ReadStockOutBill(const QString& billNo);
// A posted stock-out bill ("已入帐") takes no packing and no box check.
bool StockOutPosted(const QString& billNo);
// The same of a supply bill: its LocateIDOut and LocateIDIn as the warehouses.
StockOutBill ReadSupplyBill(const QString& poid);
// An issued supply bill (DeliverState "1" or "TRUE") takes no packing and no box check.
bool SupplyIssued(const QString& poid);
// The option that keeps the box prints of an unposted stock-out bill back,
// read anew at every call.
bool ConfirmCanPrintOn();

// What the checks before a save look at, and which field a refusal points at.
struct BoxCheck {
    QString inLocate, outLocate;
    QString caption; // the window's, for the empty-box message
    QString homeLocate; // the operator's own warehouse
};
enum class CheckField { None, InLocate, OutLocate, Lines };
// The first failing check, told. Lines without a goods code are removed from
// lines; every other line's warehouse (the box's out warehouse when empty)
// must be the home warehouse or lie below it in the warehouse tree.
CheckField ValidateBill(const BoxCheck& box, CachedTableModel& lines);
// True when a line of the box may be the home warehouse's: it or a warehouse below it.
bool WithinHome(const QString& locateId, const QString& homeLocate);

// The lines of the window's rows as a save writes them (sizes up to OptSizeWidth).
QList<DataRow> LinesOf(const CachedTableModel& lines);

// The kind of bill a box belongs to: Box.SupplyID names a stock-out bill or a
// supply bill, and only the window that makes the box knows which.
enum class BoxOwner { StockOut, Supply };

// The box columns a save writes, in the order of the insert.
const QStringList& HeaderColumns();
// The line columns a save writes, in the order of the insert, with the sizes in use.
QStringList LineColumns();

// The next box number of a bill: the bill number (trimmed) followed by the
// serial after the highest of the bill's own boxes, at least three digits
// (001, 002, ...; after 999 comes 1000). A gap left by a deleted box is not
// filled unless it was the highest. Drawn inside the saving transaction.
QString NextBoxNo(const QString& billNo);
bool BoxExists(const QString& boxId);

enum class Step { First, Prior, Next, Last };
// The neighbouring box of the bill's boxes in text order of BoxID; empty
// when there is none.
QString Neighbour(const QString& billNo, Step step, const QString& current = QString());

// True when the box belongs to a red stock-out bill (MatOut.RedBill "√").
// The boxes of a supply bill never are.
bool IsRedBox(BoxOwner owner, const QString& billNo);
// Every quantity of the box's lines negative (Qty, PackQty and the sizes in
// use); amounts keep their sign. In the caller's unit.
void NegateBoxLines(const QString& boxId);

struct SaveRequest {
    DataRow header;        // HeaderColumns(); BoxID typed, empty or the placeholder
    QList<DataRow> lines;  // LineColumns()
    QString storedBoxId;   // the number the box is stored under; empty for a new box
    BoxOwner owner = BoxOwner::StockOut;
    // The event-log row: kind (the window's caption) and description; none without a kind.
    QString logKind, logDescription;
};
// Saves the box in one unit (joined to the caller's when one is open): the
// number (drawn for a new box whose number is empty or the placeholder,
// refused with "单号…已经存在，请重输！" when another box has it), the box
// row (inserted, or updated under its stored number), its lines replaced
// (lines without goods dropped, an empty warehouse the box's out warehouse),
// the red sign rule and the event-log row. A locked box ("已审核") is
// written not at all. The number saved; empty after a refusal that has been
// told (nothing written).
QString Save(SaveRequest request);

// Deletes the box and its lines in one unit. True also when no box had the number.
bool Delete(const QString& boxId);

// ---- prints: one dataset per form, named in the template as PrintDataset

inline const QString PrintDataset = QStringLiteral("Query1");
// The template slots' suffixes (the detail's slot has none).
inline const QString MarkSlot = QStringLiteral("2");
inline const QString SummarySlot = QStringLiteral("3");

// One row per line of the box: header, warehouse, goods and line columns
// under their Chinese names, size1.. up to OptSizeWidth, in entry order.
SqlCondition OpenDetailPrintQuery(const QString& boxId);
// One row for a box that has lines: the header columns, 件数, 数量 and 金额 summed.
SqlCondition OpenMarkPrintQuery(const QString& boxId);
// One row per goods code of the box, by code: quantities and amounts summed.
SqlCondition OpenSummaryPrintQuery(const QString& boxId);
// A statement's rows; nullptr when they could not be read (reported).
RptDatasetPtr PrintRows(const SqlCondition& statement);

// The layout "BoxList", delivered by the distribution module.
QList<DeliveredRow> DeliveredRows();

} // namespace BoxBillData
