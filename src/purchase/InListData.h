#pragma once
// The statements of the stock-in bill list and of its query dialog: the list
// statement (one row per bill, the voucher mark of this user and workstation),
// the dialog's condition, delete, void and undo void tested on the stored
// state, the voucher marks, the batch post and the batch print rows, and the
// rows the purchasing module delivers for the list. No window: TfrmInList,
// TfrmInReportFind and the tests call these; refusals are told through
// ShowMsgBox.

#include "ListQuery.h"
#include "LocateScope.h"
#include "PriceKinds.h"
#include "ReportDataset.h"
#include "ReportTemplate.h"
#include "Schema.h"
#include "SqlCondition.h"
#include "VoucherRuns.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class PostingPrompt;

namespace InListData {

// The grid layout of the list.
inline const QString LayoutId = QStringLiteral("frmIN");
// The pick-mark kind of the bills marked for the next purchase voucher.
inline const QString VoucherMarks = QStringLiteral("MatINVoucher");
inline const QString Mark = QStringLiteral("√");
// The function of the return-to-provider list and of the bills it opens.
inline const QString ReturnFunction = QStringLiteral("InBillReturn");

// ---- the list

// The bills of the warehouse of that name and of its subtree (by the tree,
// whatever the codes) over column; empty for an empty or unknown name.
SqlCondition LocateNameCondition(const QString& name, const QString& column);

struct ListFilter {
    QDate BeginDate, EndDate;
    QString LocateName;     // a warehouse name: that warehouse and its subtree
    QString BillId;         // part of a bill number
    bool AllMakers = false; // else only the bills made by MakerName
    QString MakerName;
};
// The parts of the list statement: stock-in bills of the range (no
// distribution, fee or accessory bills) with their lines in the warehouses
// the user may see, one row per bill ordered by number; VoucherState reads
// "√" for a bill owner marked.
ListSqlParts ListParts(const ListFilter& filter, const ScopeOwner& owner = ScopeOwner::Current());
// The parts of the return-to-provider list: as the list above without the
// voucher and source columns, Total not rounded, IsNotSale shown; fee and
// accessory bills are kept; with redOnly only red bills.
ListSqlParts ReturnListParts(const ListFilter& filter, bool redOnly);
// What the columns of both list statements tell about prices: the lines'
// amounts and tag amounts. PayTotal is money paid with the bill, no price
// (the lists' rights govern it by its name).
PriceKinds FieldKinds();
// Why the return list may not post (or unpost) a bill: a fee bill is posted
// by its own window; a bill a shop's signing made is not unposted here.
// nullopt when nothing stands in the way.
std::optional<QString> ReturnListPostRefusal(const QString& matIoId, bool posting);
// The bill numbers a list statement selects, in its order.
QStringList ListedBills(const SqlCondition& listStatement);

// ---- the query dialog

struct FindInput {
    QString MatIOID, State, RedBill, SourID, VoucherState;
    QString ProviderID, InTypeID, LocateID, Locate1;
    QString GoodsCode, GoodsName, SeriesID, Model, Property1, Model1, Year;
    QString Des, ListDes, Purchaser;
    bool SampleRefill = false; // goods of which some stock-in line is a sample ("样品")
    QString KCode, Color;      // components of a finished goods of this style code and colour
    QString UserId;            // whose warehouse choice ("选择多仓库...") applies
};
// The dialog's condition over MatIN, MatINList and MMF: one clause per
// filled input, every typed value bound; empty when nothing is filled and
// no warehouse choice is stored.
SqlCondition FindCondition(const FindInput& input);

// ---- bill actions; each tests the stored state, not the list's row

// The stored state of a bill (trimmed); nullopt when there is no such bill.
std::optional<QString> StoredState(const QString& matIoId);
// Deletes an unposted, not void bill with its lines and size rows in one
// transaction, with its event-log row. False after a refusal (told) or a
// failure (told, nothing changed).
bool DeleteBill(const QString& matIoId, const QString& caption);
// Voids a bill that is neither posted, audited nor void; makes a void bill
// valid again (empty state). False after a refusal or a failure (told).
bool VoidBill(const QString& matIoId);
bool UndoVoid(const QString& matIoId);

// ---- voucher marks of this user and workstation

// Sets or clears owner's mark of the bill: the mark the list shows afterwards
// ("√", or the stored VoucherState); nullopt after a refusal (a void bill,
// told) or a failure.
std::optional<QString> ToggleVoucherMark(const QString& matIoId, const ScopeOwner& owner = ScopeOwner::Current());
using MarkAll = VoucherRuns::MarkAll;
// Marks or unmarks the bills a list statement selects (void bills are never
// marked); the other marks of owner stay. False after a failure.
bool MarkListed(const SqlCondition& listStatement, MarkAll how, const ScopeOwner& owner = ScopeOwner::Current());
// Forgets owner's marks (the list does this at each reload).
bool ClearVoucherMarks(const ScopeOwner& owner = ScopeOwner::Current());
// Has owner marked a bill that a voucher run would take?
bool HasVoucherMarks(const ScopeOwner& owner = ScopeOwner::Current());

// ---- batch post

struct ListedBill {
    QString MatIOID;
    QString State;
};
// Posts each bill whose state is "未入帐", each in its own unit, with
// prompt; the others and fee bills are skipped, a failed one is left as it
// was. The numbers posted.
QStringList PostUnposted(const QList<ListedBill>& bills, PostingPrompt* prompt = nullptr);

// ---- batch print

// The lines of the bills, bill by bill in the given order and line by line
// in line order, with their header, provider and goods columns (named as the
// batch template names them). A bill whose provider row is missing gives no
// lines. Without withOrderNumber the lines have no "订单号". The line prices
// and amounts carry the kinds of the stock-in bill print.
RptDatasetPtr BatchPrintRows(const QStringList& matIoIds, bool withOrderNumber = true);
// The batch print's built-in layout over BatchPrintRows (dataset "Query1").
RptTemplate BatchTemplate();

// The layout "frmIN", the list's rights under "InBill" and the return list's
// under ReturnFunction, delivered by the purchasing module.
QList<DeliveredRow> DeliveredRows();

} // namespace InListData
