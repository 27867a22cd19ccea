#pragma once
// The statements of the stocktaking bill window: the header, line and scan
// queries, the look-ups of line entry (stock rows of a goods, the goods
// record, accessories), the kept scan of a workstation, the navigation
// between bills and the rows stock control delivers for the window. No
// window: TfrmCheckBill and the tests call these. Every value is bound.

#include "RowStatement.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>

namespace CheckBillData {

// Grid layouts: the lines, the second view of the lines, the missing-goods
// report and the scan.
inline const QString LineLayout = QStringLiteral("CheckBill");
inline const QString LocateLayout = QStringLiteral("CheckLocate");
inline const QString BalLayout = QStringLiteral("CheckLocateBal");
inline const QString BarcodeLayout = QStringLiteral("CheckLocateBarcode");
// The function of the window, and of the window in initialisation mode.
inline const QString Function = QStringLiteral("CheckBill");
inline const QString IniFunction = QStringLiteral("CheckBillIni");

inline const QString Posted = QStringLiteral("已入帐");
inline const QString Void = QStringLiteral("已作废");
// The remark of a stock-initialisation bill.
inline const QString IniRemark = QStringLiteral("库存初始化");
// The kept scan of a workstation and the intermediate sums of its import.
inline const QString KeptScan = QStringLiteral("NEW");
inline const QString ScanSums = QStringLiteral("AAA");

// "yyyyMM" of the bill date.
QString MonthIdOf(const QDate& fillDate);

// The header of a bill with its warehouse and category names.
SqlCondition HeaderStatement(const QString& checkId);
// The lines of a bill in entry order, with their goods and the computed
// differences (LossSize1..N, LossQty, LossTotal, LossQuoteTotal) and retail
// and quote amounts, which are never stored.
SqlCondition LineStatement(const QString& checkId);
// The scan rows of a workstation under key (the kept scan unless given),
// with goods code, name and warehouse name.
SqlCondition ScanStatement(const QString& computerName, const QString& key = KeptScan);
// What a save writes: the header columns and the line columns with the sizes
// in use, as the statements the window hands to its save.
QString HeaderInsert();
QString LineInsert();
// Empties the workstation's kept scan and its intermediate sums; the scans
// of other workstations and the rows saved with bills stay.
void ClearKeptScan(const QString& computerName);

enum class Step { First, Prior, Next, Last };
// The neighbouring bill in number order (every warehouse, initialisation
// bills included); empty when there is none.
QString Neighbour(Step step, const QString& current);

QString LocateName(const QString& locateId);
QString SeriesName(const QString& seriesId);
// True when the goods with code is an accessory (IsMatAdd "√").
bool IsAccessory(const QString& code);

// What a stock import reads.
struct StockImport {
    QString code;             // empty: every goods
    QString locateId;         // the counted warehouse; its sub-warehouses too
    QString seriesId;         // the category; its sub-categories too ("1": all)
    bool skipZero = true;     // only stock rows with a quantity
    bool withAccessories = false;
    bool clearCounted = false; // counted 0 instead of the book
};
// The stock rows as lines: goods columns, the stock row's colour, pack code,
// order, warehouse (with its name) and bin, the cost (the row's, else the
// goods'), book quantities and, unless cleared, counted = book, with their
// amounts. Without skipZero a goods without a stock row comes once, with
// empty quantities. Ordered by category, code and warehouse.
QList<DataRow> StockRows(const StockImport& request);
// The goods with code as a line without stock in warehouse locateId: goods
// columns, prices, the warehouse and its name. Empty when there is no such goods.
DataRow GoodsLine(const QString& code, const QString& locateId);

// The four layouts and the window's rights under "CheckBill" and
// "CheckBillIni", delivered by stock control.
QList<DeliveredRow> DeliveredRows();
// The rights words of the window: its buttons' captions and named rights.
const QStringList& RightWords();

} // namespace CheckBillData
