#pragma once
// What the stock-in bill window does beyond entry and posting: the lines and
// header it takes from picked purchase orders, the barcode labels it queues
// for its goods, and the rows and built-in layouts of its bill prints. No
// window: TfrmInBill and the tests call these.

#include "LocateScope.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "RowStatement.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <optional>

namespace InBillPrints {

// Dataset names of the prints: the bill's lines and the label queue.
inline const QString BillDataset = QStringLiteral("Query1");
inline const QString LabelDataset = QStringLiteral("Query2");
// Template slot suffixes after the window's caption.
inline const QString SecondSlot = QStringLiteral("2");
inline const QString LabelSlot = QStringLiteral("条码");

// --- Purchase-order import ---

// The header columns an order hands to the bill (ProviderID, LinkNM,
// Purchaser, PayTypeID, Des, LocateID, PayTotal, ShipAddress, InTypeID,
// Manager, PayDate); nullopt when there is no such order.
std::optional<DataRow> OrderHeader(const QString& poId);

// The statement of the picked order lines: lines among lineIds (the ";"-joined
// identities the picker handed on) of the orders owner marked. A red bill
// takes lines with a received quantity, any other bill lines still open.
SqlCondition OrderLineStatement(const QString& lineIds, bool red,
                                const ScopeOwner& owner = ScopeOwner::Current());

// The bill lines the picked order lines make, in line order: the open
// quantity (ordered minus received) per size, in Qty and in PackQty, the
// amounts of that quantity (Total = Qty x Price x DisCount / 100, QuoteTotal =
// Qty x QuotePrice), the goods' stock in every warehouse as LocateQty and the
// goods' bin in the line's warehouse as Locate1. Without OptPackUnit a line
// takes PackQty 1 and no PackModel.
QList<DataRow> ImportOrderLines(const QString& lineIds, bool red, const ScopeOwner& owner = ScopeOwner::Current());

// --- Barcode labels ---

// The size group of the goods code's style (the size row of its key goods).
QString SizeGroupOfCode(const QString& code);

// Replaces owner's label queue by the labels of the lines (as the line grid
// holds them: Code, KCode, Name, Model, Unit, BarCode, QuotePrice, Qty, the
// size columns and the goods texts Property2, ProductLevel, Property3,
// Designer, ProductArea, ExecStandard). A line of Qty 0 gives none. bySize:
// Size i labels per size with the size's caption and barcode (OptSizeRule);
// else Qty labels with the goods' SizeDes. One transaction: false when a
// statement failed (reported), the queue as it was.
bool FillBarcodeQueue(const QList<DataRow>& lines, bool bySize, const ScopeOwner& owner = ScopeOwner::Current());

// --- Bill prints ---

// The first columns of the prints of stock-in lines ("单号" .. "进货类型"),
// over MatIN, MatINList and Provider.
QString PrintHeadColumns();
// One row per line of the stored bill, in line order, with the header,
// provider and goods columns the templates print (stored values: a red bill
// prints negative).
SqlCondition PrintStatement(const QString& matIoId);
// PrintStatement's rows; nullptr when they could not be read (reported).
RptDatasetPtr PrintRows(const QString& matIoId);

// The built-in layouts: template 1 a bill with every size column, template 2
// a bill by quantity with tag prices, both with the memos MEMOBigTotal,
// MEMOPackQty, MemoQty and MemoTotal; one label per queue row.
RptTemplate BillTemplate1();
RptTemplate BillTemplate2();
RptTemplate LabelTemplate();

} // namespace InBillPrints
