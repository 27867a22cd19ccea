#pragma once
// The box check ("装箱核对") of a stock-out or a supply bill: the bill's
// lines, the boxes packed for it, the balance of every line (planned against
// packed, in total and per size) and 复核确认, which makes the packed
// quantities the bill's. No window: the two box check windows and the tests
// call these. Refusals are told through ShowMsgBox.

#include "BoxBillData.h"
#include "Money.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "RowTable.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

struct DeliveredRow;

namespace BoxCheckData {

using BoxBillData::BoxOwner;

inline const QString Caption = QStringLiteral("装箱核对");
// The function whose rights the openers hand over.
inline const QString Function = QStringLiteral("BoxBill");
inline const QString CheckButton = QStringLiteral("复核确认");
inline const QString StockOutLineLayout = QStringLiteral("SupplySignListOut");
inline const QString BoxLayout = QStringLiteral("frmBox");
inline const QString BalanceLayout = QStringLiteral("SupplySignBal");
// The second template slot of both windows (the difference list).
inline const QString BalanceSlot = QStringLiteral("差异");
// The dataset both built-in layouts print.
inline const QString PrintDataset = QStringLiteral("Query1");

// A stock-out bill's lines with their goods, quantity and amount as absolute
// values, in entry order. (A supply bill's are the warehouse issue's.)
SqlCondition StockOutLineStatement(const QString& billNo);
// One row per box of the bill that holds lines, by box number: the largest
// header values of the box, the warehouse names, the sums of its lines.
SqlCondition BoxStatement(const QString& billNo);

// One line of the bill against what the bill's boxes hold of its goods.
struct BalanceRow {
    QString lineId, matId, kcode, code, name, model;
    Money distributeQty;
    QList<Money> distributeSizes; // size 1 .. N
    bool packed = false;          // a box of the bill holds the goods; else the packed values are empty
    Money deliverQty;
    QList<Money> deliverSizes;

    Money balQty() const { return distributeQty - deliverQty; }
    Money balSize(int n) const { return distributeSizes.value(n - 1) - deliverSizes.value(n - 1); }
};

// Gives a packed quantity to the lines of one goods in line order, each up to
// its planned quantity (signed: a red bill's are negative), the rest to the
// last, so the shares add up to what was packed.
QList<Money> SharePacked(const QList<Money>& planned, Money packed);

// The balance of the bill's lines over N = OptSizeWidth sizes, ordered by
// goods code (lines of one code in entry order). Lines of the same goods
// share what was packed of it (SharePacked, per size and in total). Goods
// packed but not on the bill make no row. Failures pass on.
QList<BalanceRow> Balance(BoxOwner owner, const QString& billNo);
// The balance as the grid and the difference print name its columns: Kcode,
// Code, Name, model, DistributeQty, DistributeSize1.., DeliverQty,
// DeliverSize1.., BalQty, BalSize1.. (packed values empty where not packed).
QStringList BalanceColumns();
RowTable BalanceTable(const QList<BalanceRow>& rows);

// 复核确认 after the window's question: the bill number (trimmed) refused when
// empty ("配货单号为空,不能执行此操作！" for a supply bill), the bill's state
// tested, the event-log row, then one unit: the bill read again under its row
// lock and refused when posted or issued (or, a supply bill, not audited),
// the header "已装箱" with the operator (SupplyMan or CheckNM), the bill's
// BoxDiffer rows replaced by the shown balance, every line's quantity and
// sizes set to its share of the packed sums, lines left at 0 deleted, the
// line amounts computed again. False after a refusal or a failure that has
// been told (nothing of the unit kept).
bool Confirm(BoxOwner owner, const QString& billNo, const QList<BalanceRow>& shown);

// The bill print: the stock-out bill's rows (one per line, the Chinese
// column names a template refers to) or the supply bill's. Null when they
// could not be read (reported).
SqlCondition StockOutPrintStatement(const QString& billNo);
RptDatasetPtr BillPrintRows(BoxOwner owner, const QString& billNo);
// The difference print: the balance read again. Null after a reported failure.
RptDatasetPtr BalancePrintRows(BoxOwner owner, const QString& billNo);
// The built-in layouts: a sales-bill form for the stock-out bill (the supply
// bill prints its own form), and the difference list: goods, colour and the
// planned, packed and unpacked quantities.
RptTemplate StockOutBillTemplate();
RptTemplate BalanceTemplate();

// The layouts "SupplySignListOut", "frmBox" and "SupplySignBal".
QList<DeliveredRow> DeliveredRows();

} // namespace BoxCheckData
