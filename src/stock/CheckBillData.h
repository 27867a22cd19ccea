#pragma once
// The statements of the stocktaking bill window: the header, line and scan
// queries, the look-ups of line entry (stock rows of a goods, the goods
// record, accessories), the kept scan of a workstation, the navigation
// between bills and the rows stock control delivers for the window. No
// window: TfrmCheckBill and the tests call these. Every value is bound.

#include "BillStates.h"
#include "BillLookups.h"
#include "BillStep.h"
#include "PriceKinds.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "RowStatement.h"
#include "RowTable.h"
#include "Schema.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CachedTableModel;
class RptTableDataset;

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

using BillState::Posted;
using BillState::Void;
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
QStringList HeaderColumns();
QStringList LineColumns();
QStringList ScanColumns();

// True when the user's LocateSet holds the warehouse.
bool UserMayUseLocate(const QString& userId, const QString& locateId);
// True when locateId lies in the subtree (by TreeID) of the home warehouse;
// home "1" admits every warehouse.
bool HomeAdmits(const QString& homeLocateId, const QString& locateId);
// The save's content and home-warehouse checks; a refusal is shown (the
// caption begins the empty-content message) and gives false.
bool ValidateCheckBill(const QList<DataRow>& lines, const QString& locateId, const QString& homeLocateId,
                       const QString& caption);
// True when a bill of the month is stored (any warehouse).
bool MonthHasBill(const QString& monthId);
// The warning a save asks when the month already has a bill.
QString MonthQuestion(const QDate& fillDate);

struct SaveRequest {
    DataRow header;            // HeaderColumns(); CheckID empty when a number is to be drawn
    QList<DataRow> lines;      // the window's lines; those without Code are left out
    QList<DataRow> scanRows;   // the scan rows saved with the bill; those without Code are left out
    bool isNew = true;         // not stored yet (CheckID may be typed)
    QString caption;           // the window's, for messages and the event log
    QString computerName;      // the workstation the scan rows belong to
    // Draws the number inside the save's transaction; empty after a refusal that has been told.
    std::function<QString()> drawNumber;
};
// Replaces the stored bill in one transaction: the stored state read again
// (a bill posted or voided meanwhile is refused), the typed number's test or
// a drawn number, the event-log row, the header (a re-save updates only
// HeaderColumns), the lines without their own warehouse under the header's,
// and the scan rows. After the commit the goods that occur on more than one
// line are reported. The number saved; empty after a refusal that has been
// told (nothing written). A failing statement passes on (SqlError), everything
// rolled back.
QString Save(SaveRequest request);
// The text reporting the goods on more than one line of a stored bill; empty
// when none. Posting keeps each colour apart (colourApart), whatever the option
// says; the list's posting also each warehouse (locateApart).
QString RepeatedGoodsReport(const QString& checkId, bool colourApart = false, bool locateApart = false);
// The stored state of a bill; nothing when it is not stored.
std::optional<QString> StoredState(const QString& checkId);
// Replaces the workstation's kept scan by the rows with a Code, in one
// transaction; the scans of other workstations stay. A failure passes on.
void SaveScannedDetail(const QList<DataRow>& scanRows, const QString& computerName);
// Empties the workstation's kept scan and its intermediate sums; the scans
// of other workstations and the rows saved with bills stay.
void ClearKeptScan(const QString& computerName);

using Step = BillStep;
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
    // Set: only stock rows of goods with no line on this stored bill
    // (counted = book), whatever skipZero says.
    QString missingFrom;
    // Only the first row, and with OptUseModel3 / OptStockSOID only a stock
    // row of this pack code / order (a spreadsheet line brings its own).
    bool oneRow = false;
    QString model3;
    QString soid;
    // Set: only the goods of this workstation's kept scan, each with or
    // without stock rows; the counted quantities are the goods' scanned sums,
    // on its first row only (its other rows counted 0), whatever clearCounted says.
    QString scanOf;
    // Set: the rows come laid out in these columns (the lines' own), those
    // the statement does not bring left empty, so that a large import is
    // not laid out twice; a column the layout lacks comes after its own.
    QStringList layout;
};
// The stock rows as lines: goods columns, the stock row's colour, pack code,
// order, warehouse (with its name) and bin, the cost (the row's, else the
// goods'), book quantities and, unless cleared, counted = book, with their
// amounts. Without skipZero a goods without a stock row comes once, with
// empty quantities. Ordered by category, code and warehouse.
// With brought, the columns the statement brought (the others of a layout are empty).
RowTable StockRows(const StockImport& request, QStringList* brought = nullptr);
// The statement StockRows reads (without the amounts it adds).
SqlCondition StockStatement(const StockImport& request);
// True when the warehouse's subtree holds two stock rows of one goods in one
// warehouse (and pack code, order by option).
bool HasDuplicateStock(const QString& locateId);
// Merges each such set of rows into its first row: quantities, sizes, pack
// counts and opening quantities summed, the largest cost (Cost its 2-decimal
// value), the latest dates, the first row's bin. Rows of goods without a
// goods record take part like any other. One transaction: a failure leaves
// Stock as it was (and passes on). The number of rows removed.
int MergeDuplicateStock(const QString& locateId);
// The goods with code as a line without stock in warehouse locateId: goods
// columns, prices, the warehouse and its name. Empty when there is no such goods.
DataRow GoodsLine(const QString& code, const QString& locateId);

// The four layouts and the window's rights under "CheckBill" and
// "CheckBillIni", delivered by stock control.
QList<DeliveredRow> DeliveredRows();
// The rights words of the window: its buttons' captions and named rights.
const QStringList& RightWords();

// ---- Terminal data and the scan page

// The terminal rows as scan rows of warehouse locateId: the barcode through
// its alias and, with split, taken apart into goods and size (a barcode that
// does not split is looked up whole and counts in size 1); the goods' Code,
// Name, Model, Unit, MatID, KCode, Model1; a quantity above 1 into ChkQty and
// "Chk" + the size field, any other quantity counts one piece. A barcode of
// no goods gives a row without goods data. Each distinct barcode is looked up
// once. A failing look-up passes on.
RowTable ScanRowsOfTerminal(const QList<TerminalData::Row>& rows, const QString& locateId, const QString& locateName,
                            bool split);
// ChkQty of a scan row := the sum of its counted sizes.
void RecalcBarcodeLine(CachedTableModel& scan, int row);
// The scan row without a code, appended when there is none.
int AppendBlankBarcodeLine(CachedTableModel& scan);
// The kept scan of the workstation summed per goods and added to the saved
// bill checkId in one transaction: a goods' sums go to its saved line with
// the lowest ID, a goods without a line gets a line of counted quantities
// only; then the workstation's kept scan is emptied. Refusals (warehouse
// "1", no number) are told and give false; a failing statement is shown and
// passes on, everything rolled back.
bool AddScanSumsToBill(const QString& checkId, const QString& locateId, const QString& computerName);

// ---- Sheets and the missing-goods report

// The dataset the count sheets print from, and the missing-goods sheet's.
inline const QString SheetDataset = QStringLiteral("Query1");
inline const QString MissingDataset = QStringLiteral("qryBal");
// Slot suffix of the blank count sheet; the missing-goods sheet's folder.
inline const QString BlankSlot = QStringLiteral("空白");
inline const QString MissingFolder = QStringLiteral("PrintFile2");
// The count sheet's rows: goods, header and line columns, the retail and
// quote amounts of book and count, the difference (LossQty, LossTotal,
// LossQuoteTotal) and the bill's totals on every row (SumQty, SumOldCostTotal,
// SumChkCostTotal, SumOld/ChkRetailTotal, SumOld/ChkQuoteTotal,
// SumSize1..N). Filter (the window's): 0 all lines, 1 those that differ, 2
// gains, 3 losses; the totals are those of the lines printed. Amounts in
// Money; the price fields carry CheckSheetKinds.
std::shared_ptr<RptTableDataset> CheckSheetRows(const QString& checkId, int filter);
// What the count sheet's price fields tell: costs, retail and tag amounts.
PriceKinds CheckSheetKinds();
// The bill the count sheets head with, whatever lines they print: one row of
// the header's columns with the warehouse's name (LocateNM).
inline const QString SheetBillDataset = QStringLiteral("Bill");
std::shared_ptr<RptTableDataset> CheckSheetBill(const QString& checkId);
// The stock rows of the warehouse's subtree that no saved line of the bill
// stands for (goods and warehouse, with colour, pack code and order by
// option); notShowZero leaves out rows of quantity 0.
SqlCondition MissingGoodsStatement(const QString& checkId, const QString& locateId, bool notShowZero);
// Its rows (quantities only); null when they could not be read (told).
RptDatasetPtr MissingSheetRows(const QString& checkId, const QString& locateId, bool notShowZero);
// The built-in layouts: "盘点表", "空白盘点表" and "漏盘表".
RptTemplate CheckSheetTemplate();
RptTemplate BlankSheetTemplate();
RptTemplate MissingSheetTemplate();

// ---- Month balances and book maintenance (each in one transaction)

// Writes the saved counted quantities, cost totals and sizes into the
// month-end rows of StockMonth of the month yyyymm (and "C" + yyyymm) with
// the lines' goods and warehouse; only existing rows change. Rows changed.
int UpdateMonthBalances(const QString& checkId, const QString& yyyymm);
// Counted (book) quantities, packs and sizes of the saved lines := 0; a
// posted bill is refused ("此盘点单已经入帐!"), a bill not stored with
// notStored. False after a refusal that has been shown.
bool ClearCounted(const QString& checkId);
bool ClearBook(const QString& checkId);
// Book := the current stock of each line's stock key; a line whose goods has
// no stock row in its warehouse gets 0. With sync, every stock row of the
// header's warehouse (that code only) without a line is added as a line of
// book values. A posted bill is refused. False after a refusal shown.
bool RefreshBook(const QString& checkId, bool sync);
// Cost price and cost totals of the saved lines from the goods records.
void CostsFromGoods(const QString& checkId);
// The goods record's colour and cost price; false when there is no such goods.
bool GoodsAttributes(const QString& matId, QString& model, QString& costPrice);

} // namespace CheckBillData
