#pragma once
// The statements of the stocktaking bill list and of the stock-initialisation
// list: the list statement (one row per bill), delete, void and undo void
// tested on the stored state, posting with the repeated-goods check, the merge
// of several counts into a new bill, the batch print rows and the rows stock
// control delivers for the lists. No window: TfrmCheckList, TfrmCheckListIni
// and the tests call these; refusals are told through ShowMsgBox.

#include "ListQuery.h"
#include "PriceKinds.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "Schema.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class PostingPrompt;

namespace CheckListData {

// The grid layout of both lists.
inline const QString LayoutId = QStringLiteral("frmCheck");
// The list functions.
inline const QString Function = QStringLiteral("CheckBill");
inline const QString IniFunction = QStringLiteral("CheckBillIni");

struct ListFilter {
    bool Ini = false;       // the initialisation bills (no date filter) instead of the counts
    QDate BeginDate, EndDate;
    QString BillId;         // part of a bill number, typed wildcards match themselves
    QString LocateName;     // a warehouse name: that warehouse and its subtree
    bool AllMakers = false; // else only the bills made by MakerName
    QString MakerName;
};
// The parts of the list statement: CheckID, MonthID, FillDate, State, Des,
// CheckType, TabNM, LocateID, LocateNM, Qty (counted) and Total (counted at
// cost, 2 decimals), one row per bill in the warehouses the user may see,
// ordered by number.
ListSqlParts ListParts(const ListFilter& filter);
// What the list's columns tell about prices: Total is the count at cost.
PriceKinds FieldKinds();

// Deletes a bill that is neither posted nor void with its lines and recorded
// differences in one transaction, with its event-log row. False after a
// refusal or a failure (told; nothing changed).
bool DeleteBill(const QString& checkId, const QString& caption);
// Voids an unposted bill; makes a void bill valid again (empty state). False
// after a refusal or a failure (told).
bool VoidBill(const QString& checkId);
bool UndoVoid(const QString& checkId);

// True when lines of one goods, colour and warehouse repeat on the bill (both
// messages told), or when the test failed (told): such a bill would move
// the stock twice.
bool TellRepeatedGoods(const QString& checkId);
// Posts a bill after the repeated-goods check (the same goods, colour and
// warehouse on two lines: both messages told, nothing posted). True when posted.
bool PostBill(const QString& checkId, PostingPrompt* prompt = nullptr);
// Unposts a posted bill; a full count is refused unless allowFullCount. True
// when unposted.
bool UnpostBill(const QString& checkId, bool allowFullCount, PostingPrompt* prompt = nullptr);

// Merges the bills (in selection order) into a new unposted bill: one line
// per goods, colour and warehouse (and pack code by option) with the counted
// quantities, sizes and cost totals summed and the book taken once. The count
// types must agree unless anyType; posted and void bills are refused. One
// transaction with the number drawn inside it. The new number; empty after a
// refusal or a failure (told).
QString MergeBills(const QStringList& checkIds, bool anyType);

// Book quantities of the bill's lines := the current stock ("更新成功"
// after it); a posted bill is refused. False after a refusal or failure.
bool RefreshBook(const QString& checkId);

// The lines of the bills, bill by bill in the given order, with goods,
// header, LossQty, LocateNM and the bill's SumQty, SumCostTotal, SumSize1..N;
// the costs and the tag amount carry their kinds.
RptDatasetPtr BatchPrintRows(const QStringList& checkIds);
// The built-in batch layout: the lines grouped by bill.
RptTemplate BatchTemplate();

// The layout "frmCheck", delivered by stock control.
QList<DeliveredRow> DeliveredRows();

} // namespace CheckListData
