/*
 * Turns the payment list's filter and search input into SQL parts with bound parameters, and
 * reads, classifies, deletes and posts the payments behind its rows. The list and search functions
 * only build text and parameters, so running them is left to the caller. Search conditions name
 * Pay and Provider columns directly, which works because both list views select from those tables.
 * Reading a row also settles its kind, from number, remark and prepayment flag. Deletion is one
 * transaction that checks the stored state again, while batch posting treats each payment
 * separately.
 */
#include "PayListData.h"

#include "BillSql.h"
#include "BillStates.h"
#include "DbRetry.h"
#include "DbSession.h"
#include "DbTrans.h"
#include "Dialect.h"
#include "FindConditionBuilder.h"
#include "Globals.h"
#include "MsgBox.h"
#include "PayRows.h"
#include "SqlError.h"
#include "SqlServices.h"
#include "UPayBill.h"

#include <QSqlQuery>

namespace PayListData {

namespace {

// The single placeholder is the mark shown for a prepayment; ListParts supplies it. The tables are
// listed without a join condition, so the statement depends on FixedWhere to tie them together.
const QString kSummarySelect = QStringLiteral(
    "SELECT Pay.PayID, Provider.Name, Pay.PayDate, CASE WHEN Pay.ISPrePay = 1 THEN ? ELSE '' END, Pay.Total, Pay.PayNM, Pay.ReceiveNM, Pay.State, "
    "Pay.TabNM, Pay.Des, Pay.AddDes FROM Pay, Provider");
const QString kDetailSelect = QStringLiteral(
    "SELECT Pay.PayID, Provider.Name, Pay.PayDate, PayList.MatIOID, PayList.FillDate, PayList.InTotal, "
    "PayList.Total, PayList.Des FROM Pay, PayList, Provider");

} // namespace

bool Scoped()
{
    return !gLogin.IsSuperUser && gSettings.OptDocViewGrant;
}

// Both views join the provider; the scope and showAll filters apply to the summary alone. Without
// showAll the summary leaves out zero totals, remarks starting with 预付款冲 and the automatic
// write-off remark.
ListSqlParts ListParts(const ListFilter& f)
{
    ListSqlParts parts;
    SqlCondition fixed(QStringLiteral("Pay.ProviderID = Provider.ProviderID"));
    if (f.view == View::Summary) {
        parts.SelectSql = kSummarySelect;
        // Placeholders are positional: this mark stands in the SELECT text, so it must be bound
        // before the WHERE parameters.
        parts.SelectParams << QStringLiteral("√");
        // COALESCE turns a provider's null location into an empty string, so IN compares a real
        // value instead of yielding unknown.
        if (f.scoped && !gLogin.VisibleLocatesSql.isEmpty())
            fixed = fixed && SqlCondition(QStringLiteral("COALESCE(Provider.INLocateID, '') IN ") +
                                              gLogin.VisibleLocatesSql.sql,
                                          gLogin.VisibleLocatesSql.params);
        // A row without a remark is an ordinary row, never hidden.
        if (!f.showAll)
            fixed = fixed && SqlCondition(QStringLiteral("NOT (") + LikeSql(QStringLiteral("COALESCE(Pay.Des, '')")) +
                                              QStringLiteral(" OR Pay.Total = 0 OR COALESCE(Pay.Des, '') = ?)"),
                                          {LikeLiteral(QStringLiteral("预付款冲")) + QLatin1Char('%'),
                                           PayRows::AutoWriteOffDes});
    } else {
        parts.SelectSql = kDetailSelect;
        // The detail view gives one row per line: a payment with three lines appears three times,
        // one without lines not at all.
        fixed = fixed && SqlCondition(QStringLiteral("PayList.PayID = Pay.PayID"));
    }
    parts.FixedWhere = fixed && BillSql::DateRange(QStringLiteral("Pay.PayDate"), f.begin, f.end);
    // PayList.ID as second key keeps a payment's lines in a stable order.
    parts.TailSql = f.view == View::Summary ? QStringLiteral("ORDER BY Pay.PayID")
                                            : QStringLiteral("ORDER BY Pay.PayID, PayList.ID");
    return parts;
}

SqlCondition FindCondition(const FindInput& in)
{
    FindConditionBuilder b;
    if (in.namedProvider)
        b.addCondition(SqlCondition(QStringLiteral("TRIM(Provider.ProviderID) <> ?"), {QStringLiteral("000")}));
    b.addContains(QStringLiteral("Pay.PayID"), in.payId);
    // Any other kind, blank included, adds no condition.
    if (in.payKind.trimmed() == QStringLiteral("付款"))
        b.addCondition(SqlCondition(QStringLiteral("NOT (Pay.ISPrePay = 1)")));
    else if (in.payKind.trimmed() == QStringLiteral("预付款"))
        b.addCondition(SqlCondition(QStringLiteral("Pay.ISPrePay = 1")));
    if (in.byBillDate)
        b.addCondition(BillSql::DateRange(QStringLiteral("Pay.BillDate"), in.billFrom, in.billTo));
    b.addEquals(QStringLiteral("Pay.State"), in.state);
    b.addContains(QStringLiteral("Pay.ProviderID"), in.providerId);
    b.addContains(QStringLiteral("Pay.PayTypeID"), in.payTypeId);
    b.addContains(QStringLiteral("Pay.PayNM"), in.payNm);
    b.addContains(QStringLiteral("Provider.ShortName"), in.shortName);
    // A subquery is used because the summary does not select from PayList. It also keeps one
    // summary row per payment, and in the detail view a matching payment shows all its lines, not
    // just the matching one.
    if (!in.matIoId.trimmed().isEmpty()) {
        const SqlCondition bill = BillSql::ContainsLike(QStringLiteral("PayList.MatIOID"), in.matIoId);
        b.addCondition(SqlCondition(QStringLiteral("Pay.PayID IN (SELECT PayList.PayID FROM PayList WHERE ") +
                                        bill.sql + QLatin1Char(')'),
                                    bill.params));
    }
    return b.result();
}

// The order of the tests decides: the number prefix beats the remark, and the remark beats the
// flag. A number such as 调001 is an adjustment even with the prepayment flag set.
Kind KindOf(const QString& payId, bool isPrePay, const QVariant& des)
{
    if (payId.trimmed().startsWith(QStringLiteral("调")))
        return Kind::Adjustment;
    if (IsPayBillMatchedAdjustment(des))
        return Kind::BillMatched;
    return isPrePay ? Kind::Prepay : Kind::Payment;
}

// Gives nullopt for a blank number or when no row is found.
std::optional<Row> ReadRow(const QString& payId)
{
    std::optional<Row> row;
    const QString number = payId.trimmed();
    if (number.isEmpty())
        return row;
    ReadPrepared(QStringLiteral("SELECT PayID, State, Des, ISPrePay FROM Pay WHERE PayID = ?"), {number},
                 [&](QSqlQuery& q) {
                     if (!q.next())
                         return;
                     Row r;
                     r.payId = FieldText(q, 0).trimmed();
                     r.state = FieldText(q, 1).trimmed();
                     // The remark stays a raw variant, as KindOf takes it, while number and state
                     // are trimmed text.
                     r.des = q.value(2);
                     r.isPrePay = IsPayFlagSet(q.value(3));
                     r.kind = KindOf(r.payId, r.isPrePay, r.des);
                     row = r;
                 });
    return row;
}

bool IsPostedState(const QString& state)
{
    const QString s = state.trimmed();
    return s == PayRows::Posted || s == BillState::Audited;
}

// An empty result means there is no objection. The trimmed remark must equal a generated one
// exactly; added text makes it an ordinary remark.
QString UnpostRefusal(const QVariant& des)
{
    const QString remark = VariantText(des).trimmed();
    if (remark == PayRows::FeeBillPaidDes)
        return QStringLiteral("此付款记录是根据进货时实付款情况生成的,不能撤消入帐!");
    if (remark == PayRows::CompanionDes || remark == PayRows::AutoWriteOffDes)
        return QStringLiteral("此付款记录是付款单入帐时生成的预付款冲帐记录,不能撤消入帐!");
    if (remark == PayRows::DepositDes)
        return QStringLiteral("此付款记录是根据采购订单的预付款自动生成的,不能撤消入帐!");
    return {};
}

// A retry starts from the top, so the state is read afresh each time and nothing is carried over
// from the failed attempt.
Deleted DeletePayment(const QString& payId)
{
    // Run again whole when another workstation's unit met it.
    if (StartsRetriedUnit())
        return RetriedStep([&] { return DeletePayment(payId); });
    const QString number = payId.trimmed();
    if (number.isEmpty())
        return Deleted::Missing;
    DbTransaction unit;
    if (!unit.started())
        return Deleted::Failed;
    try {
        // Another workstation may have posted it since the list was read.
        QString state;
        bool stored = false;
        // The dialect's row lock clause is appended so that the state checked here still holds
        // when the deletes run.
        ReadPrepared(QStringLiteral("SELECT State FROM Pay WHERE PayID = ?%1")
                         .arg(RequireSession().dialect().rowLockClause()),
                     {number}, [&](QSqlQuery& q) {
                         if (q.next()) {
                             stored = true;
                             state = FieldText(q, 0);
                         }
                     });
        // A separate flag is needed because an empty state text could also come from an existing
        // row.
        if (!stored)
            return Deleted::Missing;
        if (IsPostedState(state)) {
            ShowMsgBox(QStringLiteral("你选中的单据已经审核入帐,不能进行删除操作!"));
            return Deleted::Posted;
        }
        ExecuteSQL(QStringLiteral("DELETE FROM Pay WHERE PayID = ?"), {number});
        ExecuteSQL(QStringLiteral("DELETE FROM PayList WHERE PayID = ?"), {number});
        // The companion prepayment row carries the number plus P, so deleting 1001 also removes
        // 1001P. When there is none, the statement simply matches nothing.
        ExecuteSQL(QStringLiteral("DELETE FROM Pay WHERE PayID = ?"), {number + QStringLiteral("P")});
        if (!unit.commit())
            return Deleted::Failed;
    } catch (const SqlError&) {
        return Deleted::Failed; // reported; the unit rolls back
    }
    return Deleted::Done;
}

// The result has one entry per number, in the same order, so callers can pair them by index. A
// failure does not stop the rest, and a blank number counts as failed without a posting attempt.
QList<bool> BatchPost(const QStringList& payIds, PostingPrompt* prompt)
{
    QList<bool> posted;
    for (const QString& id : payIds) {
        bool ok = false;
        try {
            // A new bill object for each number keeps one posting's state from reaching the next;
            // only the prompt is shared.
            TUPayBill pay(prompt);
            ok = !id.trimmed().isEmpty() && pay.PostBill(id.trimmed(), true);
        } catch (const SqlError&) {
            ok = false; // reported; its own unit rolled back
        }
        posted << ok;
    }
    return posted;
}

} // namespace PayListData
