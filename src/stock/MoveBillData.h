#pragma once
// The statements and rules of the transfer bill window: header and line
// queries, the look-ups of goods entry, the line warehouse check, the line
// arithmetic, the validation, the save, the general manager's stamp, the
// navigation between bills, the print query with its built-in layout and the
// rows stock control delivers for the window. No window: TfrmMoveBill and
// the tests call these. Every value is bound.

#include "BillStates.h"
#include "BillStep.h"
#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "RowStatement.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CachedTableModel;

namespace MoveBillData {

inline const QString Caption = QStringLiteral("调拨单");
inline const QString LineLayout = QStringLiteral("MoveList");
using BillState::Posted;
using BillState::Void;
// The print query's dataset and the template slot of the window.
inline const QString PrintDataset = QStringLiteral("Query1");

// The header of a bill with the names of its two warehouses (LocateNM,
// LocateNMIn).
SqlCondition HeaderStatement(const QString& matIoId);
// The lines of a bill with their goods, the names of their warehouses and
// quantities and amounts as absolute values, by goods code (OptBillMatOrder)
// or by entry.
SqlCondition LineStatement(const QString& matIoId);

// What a save writes: the header columns, and the line columns with the sizes in use.
const QStringList& HeaderColumns();
QStringList LineColumns();

QString LocateName(const QString& locateId);
bool LocateExists(const QString& locateId);
// May the user operate the warehouse (a row of LocateSet)?
bool UserMayUseLocate(const QString& userId, const QString& locateId);
// The state of the stored bill; empty when there is none (or no state).
QString StoredState(const QString& matIoId);

// A line warehouse must lie in the header warehouse's subtree.
enum class LocateCheck { Accepted, OutsideHeader, Unknown };
LocateCheck CheckLineLocate(const QString& lineLocateId, const QString& headerLocateId);

// The sending (out) or receiving (in) side of a line: its warehouse, name and bin columns.
enum class Side { Out, In };
// The header warehouse of a side onto every line: code, name and the goods'
// bin there.
void SpreadHeaderLocate(CachedTableModel& lines, Side side, const QString& locateId, const QString& name);
// Checks the line's warehouse of a side against the header's; a refused one
// is reset to the header's code and name. The out side's bin is read again.
LocateCheck ApplyLineLocate(CachedTableModel& lines, int row, Side side, const QString& headerLocateId,
                            const QString& headerLocateName);

// The goods with code as the values a new line takes (Code, KCode, Name,
// SeriesNM, Model, ColorID, Unit, prices, BarCode, MatID, Model1..3, ...),
// Price by OptQuotePrice (tag price, else cost price) and LocateQty, the
// stock of the goods in the out warehouse and below it. Empty when unknown.
DataRow GoodsLine(const QString& code, const QString& outLocateId);

// Pieces per pack: the digits of the trimmed pack code, at most OptSizeWidth of them.
Money PackModelOf(const QString& model3);
// The line made consistent: PackModel, PackQty (0 becomes 1), Qty the sum
// of every size column in use, CostTotal, Total, QuoteTotal and QuoteTotal1.
void RecalcLine(CachedTableModel& lines, int row);

// The header fields validation may send the user to.
enum class Field { LocateOut, LocateIn, Lines };
struct Refusal {
    QString message;
    Field field;
};
// The first reason the bill may not be saved, or none.
std::optional<Refusal> ValidateBill(const QString& outLocateId, const QString& inLocateId, bool hasGoodsLines,
                                    const QString& caption);

// The lines with a code as rows of MatMoveList: zero sizes empty, a missing
// CostTotal from Qty x CostPrice, an empty out warehouse the header's.
QList<DataRow> LinesForSave(const CachedTableModel& lines, const QString& outLocateId);

struct SaveRequest {
    DataRow header;        // HeaderColumns(); MatIOID empty when a number is to be drawn
    QList<DataRow> lines;  // LineColumns()
    bool isNew = true;     // not stored yet (MatIOID may be typed)
    QString caption;       // the window's, for the event log
};
// Saves the bill in one transaction: a typed new number must be free; an
// empty one is drawn for the out warehouse; a bill posted or voided
// meanwhile is refused; the event-log row, the header and the lines (by one
// prepared statement) replace what the number held. The number saved, empty
// after a refusal that has been told. A failing statement passes on
// (SqlError), everything rolled back.
QString Save(SaveRequest request);

// Stamps the stored bill with the general manager's name; false when there is no such bill.
bool SetGMCheck(const QString& matIoId, const QString& userName);

using Step = BillStep;
// The neighbouring bill in number order among those whose out or in
// warehouse the user may see (every bill for a super user); empty when none.
QString Neighbour(Step step, const QString& current);

// The print query: one row per line with the bill's sums.
SqlCondition PrintStatement(const QString& matIoId);
// Its rows, each field under the price kind it tells; null when they could not be read (told).
RptDatasetPtr PrintRows(const QString& matIoId);
// The built-in layout of the print, with the memos the window fills.
RptTemplate PrintTemplate();

// The layout "MoveList", delivered by stock control.
QList<DeliveredRow> DeliveredRows();

} // namespace MoveBillData
