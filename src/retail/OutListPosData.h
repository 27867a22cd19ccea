#pragma once
// The statements of the office list of POS sales bills (TfrmOutListPos) and
// of its query dialog (TfrmOutPosReportFind): the list statement (one row per
// bill, the voucher mark of this user and workstation, the cash-voucher sum),
// the dialog's condition, the delete that gives back the bill's cash vouchers
// and card payments, post and unpost with the receiving shop's stock-in, the
// batch post, the voucher marks, and the rights the retail module delivers
// for the list. No window: the lists and the tests call these; refusals are
// told through ShowMsgBox (or the posting prompt).

#include "ListQuery.h"
#include "LocateScope.h"
#include "OutReportFindData.h"
#include "PostingBill.h"
#include "PriceKinds.h"
#include "Schema.h"
#include "SqlCondition.h"
#include "VoucherRuns.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace OutListPosData {

// The grid layout of the list (shared with the cashier's counter list).
inline const QString LayoutId = QStringLiteral("frmOutPos");
// The pick-mark kind of the bills marked for the next sales voucher.
inline const QString VoucherMarks = QStringLiteral("MatOutVoucher");
inline const QString Mark = QStringLiteral("√");

// ---- the list

struct ListFilter {
    QDate BeginDate, EndDate;
    QString LocateName; // a warehouse name: that warehouse and its subtree
    QString BillId;     // the start of a bill number
};
// The filter's part of the POS lists' conditions: bills of the range with
// lines in the warehouses the user may see, of the shop and its subtree,
// whose number starts with BillId.
SqlCondition BarCondition(const ListFilter& filter);
// The parts of the list statement: POS bills of the range (no distribution
// bills, no bills that are no sale) with their lines in the warehouses the
// user may see, one row per bill ordered by number; VoucherState reads "√"
// for a bill owner marked.
ListSqlParts ListParts(const ListFilter& filter, const ScopeOwner& owner = ScopeOwner::Current());
// What the POS lists' columns tell about prices: the lines' amounts, the
// allowance against the tag value (DiscountTotal) and against the retail
// price (DPrice). ReceiveTotal and CashPaperTotal are money taken, no price
// (the lists' rights govern ReceiveTotal by its name).
PriceKinds FieldKinds();
// The bill numbers a list statement selects, in its order.
QStringList ListedBills(const SqlCondition& listStatement);

// ---- the query dialog

struct FindInput : OutReportFindData::FindInput {
    // "代 理 商": the agent's bills and the bills into its warehouses, in
    // place of the customer and the customer-warehouse conditions.
    bool Agent = false;
    QString AgentID;
};
// The dialog's condition over MatOut, MatOutList and MMF: one clause per
// filled input, every typed value bound; "√" as voucher state means owner's
// marks. Empty when nothing is filled and no warehouse choice is stored.
SqlCondition FindCondition(const FindInput& input, const ScopeOwner& owner = ScopeOwner::Current());

// ---- bill actions; each tests the stored state, not the list's row

// The stored state of a bill (trimmed); nullopt when there is no such bill.
std::optional<QString> StoredState(const QString& matIoId);
// Deletes a bill that is neither posted nor financially audited, in one
// transaction with its event-log row: header, lines, pay rows and size rows;
// every cash voucher spent on it becomes free again, and each card payment
// goes back onto the member's card with a reversing card-ledger row
// ("撤消消费"). False after a refusal or a failure (told, nothing changed).
bool DeleteBill(const QString& matIoId, const QString& caption);

// Posts a bill: the posting's checks before the unit (its questions asked
// there), then one unit with the receiving shop's stock-in "IN" + number at
// the customer's warehouse when the customer is ISAutoInBill, and the
// posting. False when refused (told) or failed (rolled back).
bool PostBill(const QString& matIoId, PostingPrompt* prompt = nullptr);
// Unposts a bill in one unit with the delete of that shop stock-in; a posted
// shop stock-in refuses the unpost (told, naming it).
bool UnpostBill(const QString& matIoId, PostingPrompt* prompt = nullptr);

// The prompt of the batch post: it asks nothing (a question counts as No,
// so a short bill is not posted) and keeps every message for the end.
class BatchPostPrompt : public PostingPrompt {
public:
    void inform(const QString& text) override { Messages << text; }
    int ask(const QString& text) override;
    QStringList Messages;
};

struct ListedBill {
    QString MatIOID;
    QString State;
};
// Posts each listed bill that is not posted, each as PostBill does in its own
// unit; a refused or failed one is left as it was and the batch goes on. The
// numbers posted.
QStringList PostUnposted(const QList<ListedBill>& bills, PostingPrompt* prompt = nullptr);

// ---- voucher marks of this user and workstation

// Sets or clears owner's mark of the bill: the mark the list shows afterwards
// ("√", or the stored VoucherState); nullopt after a refusal (a void bill,
// told) or a failure.
std::optional<QString> ToggleVoucherMark(const QString& matIoId, const ScopeOwner& owner = ScopeOwner::Current());
using MarkAll = VoucherRuns::MarkAll;
// Marks or unmarks the bills a list statement selects (void bills are never
// marked); the other marks of owner stay. False after a failure.
bool MarkListed(const SqlCondition& listStatement, MarkAll how, const ScopeOwner& owner = ScopeOwner::Current());
// Has owner marked a bill that a voucher run would take?
bool HasVoucherMarks(const ScopeOwner& owner = ScopeOwner::Current());

// The cash-voucher column of the layout, hidden at 12, unless the layout has
// a row for it. False after a failure (told).
bool AddCashPaperRow();

// The list's rights under "PosOutBillReport", delivered by the retail module.
QList<DeliveredRow> DeliveredRows();

} // namespace OutListPosData
