/*
 * Keeps a user's marks on listed bills and turns the marked bills into period vouchers. ToggleMark
 * and MarkListed change the marks, and the Marked conditions turn them into SQL that the planning,
 * the writers and the closing update share. A run first plans its vouchers with a bill condition
 * and two subjects each, then writes them in one transaction. The condition reads the marks again
 * each time it is used, so the marks have to stay in place until the bills' state has been set.
 */
#include "VoucherRuns.h"

#include "BillPickMarks.h"
#include "BillStates.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "FindConditionBuilder.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "Vouchers.h"

#include <QList>

#include <functional>
#include <stdexcept>

namespace VoucherRuns {

namespace {

// One voucher of a run: its bills, the partner name it is headed with, its
// subjects and whether it books the cost of sales.
struct PlannedVoucher {
    // Narrows the run's marked bills to this voucher's group; the writer puts it into the WHERE of
    // its own statements.
    SqlCondition condition;
    QString name;
    QString debit;
    QString credit;
    // Read only by the sales run, where it picks the cost writer instead of the sales writer.
    bool cost = false;
};

bool isSubject(const QString& code)
{
    return KeyValueExists(QStringLiteral("Subject"), QStringLiteral("SubjectID"), code);
}

// The groups of the marked bills of header: code and name, in code order.
QList<QPair<QString, QString>> groupsOf(const QString& header, const SqlCondition& marked, const QString& column,
                                        const QString& table, const QString& key)
{
    // Bills without a code form a group of their own under the empty code, and the left join keeps
    // them and bills whose code has no master row; such a group has an empty name.
    QList<QPair<QString, QString>> groups;
    // MAX is needed because the name is not grouped on. The five parts are filled in by one arg
    // call, so a percent sign inside the condition is not taken for a placeholder.
    const QString sql = QStringLiteral("SELECT COALESCE(%1, '') AS Code, MAX(%2.Name) FROM %5 LEFT JOIN %2 ON %2.%3 = %1"
                                       " WHERE %4 GROUP BY COALESCE(%1, '') ORDER BY 1")
                            .arg(column, table, key, marked.sql, header);
    QSqlQuery q = OpenPassedOn(sql, marked.params);
    while (q.next())
        groups << qMakePair(FieldText(q, 0), FieldText(q, 1).trimmed());
    return groups;
}

// A subject a group books on: the own one, else fallback; one that is no
// Subject row is told with what (the group's kind and name) and replaced.
QString checkedSubject(const QString& own, const QString& fallback, const QString& what)
{
    // An empty own code is tested as the fallback, so the message can also concern the fallback
    // itself. The fallback is then returned without a further test, and the run goes on.
    const QString code = own.trimmed().isEmpty() ? fallback : own.trimmed();
    if (isSubject(code))
        return code;
    ShowMsgBox(what + QStringLiteral("对应的辅助核算科目不存在!"), MB_OK | MB_ICONWARNING);
    return fallback;
}

// The warehouse's own subject under prefix; empty when it has none.
QString locateSubject(const QString& locateId, const QString& prefix)
{
    // When several subjects under the prefix belong to the warehouse, the lowest code wins: with
    // 124301 and 124305 under 1243 the result is 124301.
    return SQLFirstValue(QStringLiteral("SELECT SubjectID FROM Subject WHERE ") + LikeSql(QStringLiteral("SubjectID")) +
                             QStringLiteral(" AND LocateID = ? ORDER BY SubjectID"),
                         {LikePrefixPattern(prefix), locateId})
        .trimmed();
}

// The vouchers of the run, their subjects chosen and the missing ones told
// before anything is written (no message waits inside the transaction).
QList<PlannedVoucher> planPurchase(const Request& r, const SqlCondition& marked)
{
    // A grouping that matches no branch leaves the list empty, and so does a grouping by partner
    // or warehouse when no bill is marked.
    QList<PlannedVoucher> vouchers;
    const QString grouping = r.Grouping.trimmed();
    const QString header = QStringLiteral("MatIN");
    if (grouping == OneVoucher) {
        vouchers << PlannedVoucher{marked, QStringLiteral("汇总凭证"), r.DebitSubject, r.CreditSubject};
    } else if (grouping == ByPartner) {
        for (const auto& [id, name] : groupsOf(header, marked, QStringLiteral("MatIN.ProviderID"),
                                               QStringLiteral("Provider"), QStringLiteral("ProviderID"))) {
            // The provider's own subject is looked up only when the request credits the general
            // payables subject; another choice of the user stands for all providers.
            QString credit = r.CreditSubject;
            if (credit.trimmed() == VoucherSubject::Payables)
                credit = LookupFieldValue(QStringLiteral("Provider"), QStringLiteral("ProviderID"), id,
                                          QStringLiteral("SubjectID"))
                             .trimmed();
            // Two fallbacks apply in turn. A provider without a subject gets the requested credit,
            // and a code that is no Subject row gives way to payables. With 2121 requested and
            // 212105 at the provider, 212105 is booked if it exists, else 2121 after the message.
            credit = checkedSubject(credit.trimmed().isEmpty() ? r.CreditSubject : credit, VoucherSubject::Payables,
                                    QStringLiteral("供应商:") + name);
            // The same COALESCE as in groupsOf is needed here, since a plain comparison with the
            // empty code would miss the bills whose ProviderID is null.
            vouchers << PlannedVoucher{marked && SqlCondition(QStringLiteral("COALESCE(MatIN.ProviderID, '') = ?"), {id}),
                                       name, r.DebitSubject, credit};
        }
    } else if (grouping == ByLocate) {
        for (const auto& [id, name] : groupsOf(header, marked, QStringLiteral("MatIN.LocateID"), QStringLiteral("Locate"),
                                               QStringLiteral("LocateID"))) {
            // The debit comes from the warehouse alone; the requested debit subject plays no part
            // in this grouping.
            const QString debit = checkedSubject(locateSubject(id, StockGoods), StockGoods, QStringLiteral("仓库:") + name);
            vouchers << PlannedVoucher{marked && SqlCondition(QStringLiteral("COALESCE(MatIN.LocateID, '') = ?"), {id}),
                                       name, debit, r.CreditSubject};
        }
    }
    return vouchers;
}

QList<PlannedVoucher> planSales(const Request& r, const SqlCondition& marked)
{
    QList<PlannedVoucher> vouchers;
    const QString grouping = r.Grouping.trimmed();
    const QString header = QStringLiteral("MatOut");
    // Serves both warehouse groupings, which differ in the side the warehouse decides: with cost
    // it supplies the debit under cost of sales, without cost the credit under sales revenue. The
    // other side is taken from the request.
    auto byLocate = [&](bool cost) {
        for (const auto& [id, name] : groupsOf(header, marked, QStringLiteral("MatOut.LocateID"), QStringLiteral("Locate"),
                                               QStringLiteral("LocateID"))) {
            const SqlCondition bills = marked && SqlCondition(QStringLiteral("COALESCE(MatOut.LocateID, '') = ?"), {id});
            const QString what = QStringLiteral("仓库:") + name;
            if (cost) {
                const QString& subject = VoucherSubject::CostOfSales;
                vouchers << PlannedVoucher{bills, name, checkedSubject(locateSubject(id, subject), subject, what),
                                           r.CreditSubject, true};
            } else {
                const QString& subject = VoucherSubject::SalesRevenue;
                vouchers << PlannedVoucher{bills, name, r.DebitSubject,
                                           checkedSubject(locateSubject(id, subject), subject, what)};
            }
        }
    };
    if (grouping == OneVoucher || grouping == CostSummary) {
        // Both summaries take the requested subjects as they are and cover all marked bills; only
        // the cost flag differs.
        vouchers << PlannedVoucher{marked, QStringLiteral("汇总凭证"), r.DebitSubject, r.CreditSubject,
                                   grouping == CostSummary};
    } else if (grouping == ByPartner) {
        for (const auto& [id, name] : groupsOf(header, marked, QStringLiteral("MatOut.CustomerID"),
                                               QStringLiteral("Customer"), QStringLiteral("CustomerID"))) {
            // Trimmed first, because the comparison with the receivables code below is exact.
            QString debit = r.DebitSubject.trimmed();
            if (debit == VoucherSubject::Receivables) {
                const QString own = LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"), id,
                                                     QStringLiteral("SubjectID"))
                                        .trimmed();
                // A customer without a subject stays on the general receivables subject instead of
                // getting an empty debit.
                if (!own.isEmpty())
                    debit = own;
            }
            debit = checkedSubject(debit, VoucherSubject::Receivables, QStringLiteral("客户:") + name);
            vouchers << PlannedVoucher{marked && SqlCondition(QStringLiteral("COALESCE(MatOut.CustomerID, '') = ?"), {id}),
                                       name, debit, r.CreditSubject};
        }
    } else if (grouping == ByLocate) {
        byLocate(false);
    } else if (grouping == CostByLocate) {
        byLocate(true);
    }
    return vouchers;
}

// The run over the marked bills of header: the subjects' names checked, the
// event row, then one unit for the vouchers, the written state and the marks.
Outcome runPlanned(const Request& r, const QString& header, const SqlCondition& marked, const QString& markTable,
                   const ScopeOwner& owner,
                   const std::function<QList<PlannedVoucher>(const Request&, const SqlCondition&)>& plan,
                   const std::function<void(const PlannedVoucher&)>& write)
{
    // The try block encloses the planning as well as the transaction, so a failing lookup also
    // ends as Failed. Leaving the block by an exception destroys tx before its commit.
    try {
        // A subject passes only when its Subject row has a name, so an unknown code and a nameless
        // one are refused alike, with the text for an empty subject.
        auto named = [](const QString& code) {
            return !code.trimmed().isEmpty() &&
                   !LookupFieldValue(QStringLiteral("Subject"), QStringLiteral("SubjectID"), code.trimmed(),
                                     QStringLiteral("Name"))
                        .isEmpty();
        };
        if (!named(r.DebitSubject)) {
            ShowMsgBox(QStringLiteral("借方科目不能为空!"), MB_OK | MB_ICONWARNING);
            return Outcome::Refused;
        }
        if (!named(r.CreditSubject)) {
            ShowMsgBox(QStringLiteral("贷方科目不能为空!"), MB_OK | MB_ICONWARNING);
            return Outcome::Refused;
        }
        // The event row is written before the run and stays whatever the run does.
        WriteSysEventLog(r.Caption, QStringLiteral("生成凭证"), QString(), r.Grouping);
        // Planning may show messages and wait for the user, which is why it is finished before the
        // transaction opens.
        const QList<PlannedVoucher> vouchers = plan(r, marked);

        DbTransaction tx;
        for (const PlannedVoucher& v : vouchers)
            write(v);
        // Only a grouping the run knows writes vouchers; only then are the bills done.
        const QString grouping = r.Grouping.trimmed();
        // With a grouping by partner or warehouse and no marked bill the plan is empty: the bills
        // and marks stay untouched, and the run still ends as Done.
        if (!vouchers.isEmpty() || grouping == OneVoucher || grouping == CostSummary) {
            // Has to come before the delete below: the condition selects through the marks and
            // would match no bill once they are gone. The new state is bound first because its
            // placeholder stands before those of the condition.
            ExecuteSQL(QStringLiteral("UPDATE %1 SET VoucherState = ? WHERE ").arg(header) + marked.sql,
                       SqlParams{Written} + marked.params);
            // Clears the owner's marks of this kind at this workstation, including a mark on a
            // bill the condition left out because it has become void.
            ExecuteSQL(QStringLiteral("DELETE FROM BillPick WHERE BillTable = ? AND UsrID = ? AND ComputerName = ?"),
                       {markTable, owner.UsrID, owner.ComputerName});
        }
        return tx.commit() ? Outcome::Done : Outcome::Failed;
    } catch (const SqlError&) {
        return Outcome::Failed;
    }
}

} // namespace

std::optional<QString> ToggleMark(const QString& markTable, const QString& header, const QString& matIoId,
                                  const ScopeOwner& owner)
{
    // A table name cannot be bound as a parameter and goes into the SQL text, so anything but a
    // plain name is stopped before a statement is built.
    if (!IsConditionFieldName(header))
        throw std::invalid_argument("not a table name: " + header.toStdString());
    const QString id = matIoId.trimmed();
    try {
        QSqlQuery q = OpenPassedOn(
            QStringLiteral("SELECT COALESCE(State, ''), COALESCE(VoucherState, '') FROM %1 WHERE MatIOID = ?").arg(header),
            {id});
        // An unknown bill number changes no mark and shows no message here.
        if (!q.next())
            return std::nullopt;
        if (FieldText(q, 0).trimmed() == BillState::Void) {
            ShowMsgBox(QStringLiteral("已作废的单据不能生成凭证!"), MB_OK | MB_ICONWARNING);
            return std::nullopt;
        }
        const QString stored = FieldText(q, 1).trimmed();
        // Ends the read before Toggle writes marks. The stored state has to be copied before this,
        // since the query has no current row afterwards.
        q.finish();
        const std::optional<bool> marked = BillPickMarks::Toggle(markTable, id, owner);
        if (!marked)
            return std::nullopt;
        // Clearing a mark brings back the stored state, so a bill with a written voucher shows
        // that state again instead of an empty cell.
        return *marked ? QStringLiteral("√") : stored;
    } catch (const SqlError&) {
        return std::nullopt;
    }
}

// Returns a select-list column with its values, not a WHERE condition; the caller has to bind the
// values at the place where the column stands in its statement.
SqlCondition ListedVoucherState(const QString& markTable, const QString& header, const ScopeOwner& owner)
{
    if (!IsConditionFieldName(header))
        throw std::invalid_argument("not a table name: " + header.toStdString());
    const SqlCondition marked = BillPickMarks::MarkedCondition(markTable, header + QStringLiteral(".MatIOID"), owner);
    // The list groups by bill, so the state needs an aggregate, and MAX over one bill's repeated
    // rows returns its single value. The tick is bound after the mark values because THEN follows
    // the condition.
    return SqlCondition(QStringLiteral("CASE WHEN ") + marked.sql +
                            QStringLiteral(" THEN ? ELSE MAX(COALESCE(%1.VoucherState, '')) END AS VoucherState")
                                .arg(header),
                        marked.params + SqlParams{QStringLiteral("√")});
}

bool MarkListed(const QString& markTable, const QString& header, const SqlCondition& listStatement, MarkAll how,
                const ScopeOwner& owner)
{
    if (!IsConditionFieldName(header))
        throw std::invalid_argument("not a table name: " + header.toStdString());
    // Trims the numbers so that they compare with the marks without regard to padding.
    auto idsOf = [](const QString& sql, const SqlParams& params) {
        QStringList ids;
        QSqlQuery q = OpenPassedOn(sql, params);
        while (q.next())
            ids << FieldText(q, 0).trimmed();
        return ids;
    };
    try {
        const QStringList current = BillPickMarks::Marked(markTable, owner);
        // Wraps the list statement as a derived table and takes only its MatIOID column, so the
        // list may select further columns. Only the first literal goes through arg, which leaves
        // percent signs in the list statement alone.
        const SqlCondition listed(QStringLiteral("%1.MatIOID IN (SELECT listed.MatIOID FROM (").arg(header) +
                                      listStatement.sql + QStringLiteral(") listed)"),
                                  listStatement.params);
        const QString select = QStringLiteral("SELECT %1.MatIOID FROM %1 WHERE ").arg(header);
        QStringList ids;
        // Replace is given the complete set of marks, so clearing means collecting what stays.
        // With marks A1, A2 and B1 and a list of A1 and A2, only B1 is passed on.
        if (how == MarkAll::None) {
            const QStringList unmark = idsOf(select + listed.sql, listed.params);
            for (const QString& id : current)
                if (!unmark.contains(id, Qt::CaseInsensitive))
                    ids << id;
        } else {
            SqlCondition take =
                listed && SqlCondition(QStringLiteral("COALESCE(%1.State, '') <> ?").arg(header), {BillState::Void});
            if (how == MarkAll::NotWritten)
                take = take && SqlCondition(QStringLiteral("COALESCE(%1.VoucherState, '') <> ?").arg(header), {Written});
            // The present marks go first so that those outside the list survive. A bill both
            // marked and listed occurs twice: mark A1 and list A1, A2 give A1, A1, A2.
            ids = current + idsOf(select + take.sql + QStringLiteral(" ORDER BY %1.MatIOID").arg(header), take.params);
        }
        return BillPickMarks::Replace(markTable, ids, owner);
    } catch (const SqlError&) {
        return false;
    }
}

SqlCondition MarkedStockIns(const QString& markTable, const ScopeOwner& owner)
{
    // The void test is repeated here although marking refuses void bills, because a bill can be
    // voided after it was marked.
    return BillPickMarks::MarkedCondition(markTable, QStringLiteral("MatIN.MatIOID"), owner) &&
           SqlCondition(QStringLiteral("COALESCE(MatIN.State, '') <> ?"), {BillState::Void});
}

Outcome RunPurchaseVouchers(const Request& r, const QString& markTable, const ScopeOwner& owner)
{
    // The writer callback may hold r by reference, since runPlanned calls it before returning.
    // Subjects are trimmed here because the purchase writer takes their first four characters as
    // the ledger: a leading blank would turn 1243 into " 124".
    return runPlanned(r, QStringLiteral("MatIN"), MarkedStockIns(markTable, owner), markTable, owner, planPurchase,
                      [&r](const PlannedVoucher& v) {
                          MakePurchaseVoucher(v.condition, v.name, r.Description, v.debit.trimmed(), v.credit.trimmed(),
                                              r.VoucherDate, r.Today);
                      });
}

SqlCondition MarkedPosSales(const QString& markTable, const ScopeOwner& owner)
{
    // The POS test belongs to the condition, so planning, vouchers and the state update agree on
    // the bills even if another stock-out carries a mark.
    return BillPickMarks::MarkedCondition(markTable, QStringLiteral("MatOut.MatIOID"), owner) &&
           SqlCondition(QStringLiteral("MatOut.IsPos = ? AND COALESCE(MatOut.State, '') <> ?"),
                        {QStringLiteral("√"), BillState::Void});
}

Outcome RunSalesVouchers(const Request& r, const QString& markTable, const ScopeOwner& owner)
{
    // The plan's cost flag alone chooses the writer, so one run holds either sales or cost
    // vouchers. A writer's false, when no row matches, does not stop the run.
    return runPlanned(r, QStringLiteral("MatOut"), MarkedPosSales(markTable, owner), markTable, owner, planSales,
                      [&r](const PlannedVoucher& v) {
                          if (v.cost)
                              MakePeriodCostVoucher(v.condition, v.name, r.Description, v.debit.trimmed(),
                                                    v.credit.trimmed(), r.VoucherDate, r.Today);
                          else
                              MakePeriodSalesVoucher(v.condition, v.name, r.Description, v.debit.trimmed(),
                                                     v.credit.trimmed(), r.VoucherDate, r.Today);
                      });
}

} // namespace VoucherRuns
