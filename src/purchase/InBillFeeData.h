#pragma once
// The statements of the fee bill window that differ from the stock-in
// bill's (InBillData): the header as a fee save writes it, the general
// manager's mark, the category of a free line, the fee types and the rows
// the purchasing module delivers for the window. No window: TfrmInBillFee
// and the tests call these.

#include "RowStatement.h"
#include "Schema.h"

#include <QList>
#include <QString>

namespace InBillFeeData {

// The grid layout of the fee lines and the window's function.
inline const QString LineLayout = QStringLiteral("INListFee");
inline const QString FunctionId = QStringLiteral("InBillFee");
// The fee types: key FeeTypeID, Name.
inline const QString FeeTypes = QStringLiteral("FeeType");
TableDef FeeTypeTable();

// The header as a fee save stores it: state "未入帐" unless posted, never
// red, marked IsNotSale "√", PayTotal as entered, the two boxes.
void SignHeader(DataRow& header, bool valueAdd, bool inputTax);

// Writes user into the stored bill's GMCheck; false when no row has that number.
bool SetGMCheck(const QString& matIoId, const QString& user);

// The name of category "1", which a line outside the goods records takes.
QString FreeLineCategoryName();

// The layout "INListFee", the window's buttons under "InBillFee" and the
// fee-type node under 基础资料 with the buttons its editor tests.
QList<DeliveredRow> DeliveredRows();

} // namespace InBillFeeData
