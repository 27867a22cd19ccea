#pragma once
// The voucher runs of the bill lists: period vouchers over the bills a user
// marked at a workstation (BillPickMarks under the list's mark kind), one
// voucher for all of them, one per partner or one per warehouse. A run takes
// only the owner's marks and never a void bill; it writes its vouchers, sets
// the bills' VoucherState to "已生成" and drops the marks it used, all in one
// transaction of its own: a failing statement leaves no voucher and no
// changed mark. No window: the lists call it and show its result.

#include "LocateScope.h"
#include "SqlCondition.h"
#include "Vouchers.h"

#include <QDate>
#include <QString>
#include <optional>

namespace VoucherRuns {

inline const QString OneVoucher = QStringLiteral("生成一张凭证");
inline const QString ByPartner = QStringLiteral("按往来单位");
inline const QString ByLocate = QStringLiteral("按仓库");
// The voucher state of a bill whose voucher has been written.
inline const QString Written = QStringLiteral("已生成");

// The stock subject the purchase run proposes and falls back to; its other
// subjects, and the sales run's, are the chart's own (VoucherSubject).
inline const QString StockGoods = QStringLiteral("1243");
// The groupings of the sales run that write cost-of-sales vouchers.
inline const QString CostByLocate = QStringLiteral("按仓库结转成本");
inline const QString CostSummary = QStringLiteral("汇总结转成本");

struct Request {
    QString Grouping;       // OneVoucher, ByPartner or ByLocate
    QString DebitSubject;
    QString CreditSubject;
    QString Description;
    QDate VoucherDate;
    QString Caption;        // the list's, for the event log
    QDate Today;            // the month the voucher numbers follow; invalid: the current date
};

// "MatIN.MatIOID IN (owner's marks of markTable)", void bills left out.
SqlCondition MarkedStockIns(const QString& markTable, const ScopeOwner& owner = ScopeOwner::Current());
// "MatOut.MatIOID IN (owner's marks of markTable)" on POS bills, void bills left out.
SqlCondition MarkedPosSales(const QString& markTable, const ScopeOwner& owner = ScopeOwner::Current());

// Sets or clears owner's mark (markTable) of a bill of header (MatIN or
// MatOut): the mark a list shows afterwards ("√", or the stored
// VoucherState); nullopt after a refusal (a void bill, told) or a failure.
std::optional<QString> ToggleMark(const QString& markTable, const QString& header, const QString& matIoId,
                                  const ScopeOwner& owner = ScopeOwner::Current());

// The VoucherState column of a list grouped by bill of header (MatIN or
// MatOut): "√" on a bill owner has marked in markTable (as ToggleMark shows
// it), else the stored state.
SqlCondition ListedVoucherState(const QString& markTable, const QString& header,
                                const ScopeOwner& owner = ScopeOwner::Current());

enum class MarkAll {
    NotWritten, // every listed bill whose voucher is not written yet
    All,        // every listed bill
    None,       // clears the marks of the listed bills
};
// Marks or unmarks for owner the bills of header (MatIN or MatOut) that a
// list statement selects (its MatIOID column); void bills are never marked
// and owner's other marks of markTable stay. False after a failure.
bool MarkListed(const QString& markTable, const QString& header, const SqlCondition& listStatement, MarkAll how,
                const ScopeOwner& owner = ScopeOwner::Current());

enum class Outcome {
    Refused, // a subject without a name (told); nothing written
    Failed,  // a statement failed (told by the SQL services); everything rolled back
    Done,
};

// The purchase vouchers (MakePurchaseVoucher) over owner's marked stock-in
// bills. By partner the credit subject "2121" becomes the provider's own
// subject when it has one; by warehouse the debit is the warehouse's subject
// under "1243". A chosen subject that is no Subject row is told ("供应商:" /
// "仓库:" + name + "对应的辅助核算科目不存在!") and replaced by the default.
Outcome RunPurchaseVouchers(const Request& request, const QString& markTable,
                            const ScopeOwner& owner = ScopeOwner::Current());
// The period sales vouchers (MakePeriodSalesVoucher) over owner's marked POS
// bills, one, per customer or per warehouse, and the cost-of-sales vouchers
// (MakePeriodCostVoucher), per warehouse (CostByLocate) or one (CostSummary).
// By customer the debit "1131" becomes the customer's own subject when it has
// one; by warehouse the credit is the warehouse's subject under "5101", and
// the cost debit its subject under "5401". A chosen subject that is no
// Subject row is told ("客户:" / "仓库:" + name + "对应的辅助核算科目不存在!")
// and replaced by the default.
Outcome RunSalesVouchers(const Request& request, const QString& markTable,
                         const ScopeOwner& owner = ScopeOwner::Current());

} // namespace VoucherRuns
