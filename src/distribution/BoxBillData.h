#pragma once
// The statements of the packing windows: a box's number, the walk through
// the boxes of a bill, the save and the delete of a box, and the sign rule of
// the boxes of a red stock-out bill. No window: the packing windows and the
// tests call these. Refusals are told through ShowMsgBox; a failing
// statement passes on (SqlError), its unit rolled back.

#include "RowStatement.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace BoxBillData {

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
};
// Saves the box in one unit (joined to the caller's when one is open): the
// number (drawn for a new box whose number is empty or the placeholder,
// refused with "单号…已经存在，请重输！" when another box has it), the box
// row (inserted, or updated under its stored number), its lines replaced
// (lines without goods dropped, an empty warehouse the box's out warehouse),
// and the red sign rule. The number saved; empty after a refusal that has
// been told (nothing written).
QString Save(SaveRequest request);

// Deletes the box and its lines in one unit. True also when no box had the number.
bool Delete(const QString& boxId);

} // namespace BoxBillData
