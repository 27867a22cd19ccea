#include "VoucherRuns.h"

#include "BillPickMarks.h"
#include "DbTrans.h"
#include "EventLog.h"
#include "MsgBox.h"
#include "SqlServices.h"
#include "Vouchers.h"

#include <QList>

namespace VoucherRuns {

namespace {

const QString kVoid = QStringLiteral("已作废");

// One voucher of a run: its bills, the partner name it is headed with and its subjects.
struct PlannedVoucher {
    SqlCondition condition;
    QString name;
    QString debit;
    QString credit;
};

bool isSubject(const QString& code)
{
    return KeyValueExists(QStringLiteral("Subject"), QStringLiteral("SubjectID"), code);
}

// The groups of the marked bills: code and name, in code order.
QList<QPair<QString, QString>> groupsOf(const SqlCondition& marked, const QString& column, const QString& table,
                                        const QString& key)
{
    QList<QPair<QString, QString>> groups;
    const QString sql = QStringLiteral("SELECT COALESCE(%1, '') AS Code, MAX(%2.Name) FROM MatIN LEFT JOIN %2 ON %2.%3 = %1"
                                       " WHERE %4 GROUP BY COALESCE(%1, '') ORDER BY 1")
                            .arg(column, table, key, marked.sql);
    QSqlQuery q = OpenPassedOn(sql, marked.params);
    while (q.next())
        groups << qMakePair(FieldText(q, 0), FieldText(q, 1).trimmed());
    return groups;
}

// The vouchers of the run, their subjects chosen and the missing ones told
// before anything is written (no message waits inside the transaction).
QList<PlannedVoucher> plan(const Request& r, const SqlCondition& marked)
{
    QList<PlannedVoucher> vouchers;
    const QString grouping = r.Grouping.trimmed();
    if (grouping == OneVoucher) {
        vouchers << PlannedVoucher{marked, QStringLiteral("汇总凭证"), r.DebitSubject, r.CreditSubject};
    } else if (grouping == ByPartner) {
        for (const auto& [id, name] : groupsOf(marked, QStringLiteral("MatIN.ProviderID"), QStringLiteral("Provider"),
                                               QStringLiteral("ProviderID"))) {
            QString credit = r.CreditSubject;
            if (credit.trimmed() == Payables) {
                const QString own = LookupFieldValue(QStringLiteral("Provider"), QStringLiteral("ProviderID"), id,
                                                     QStringLiteral("SubjectID"))
                                        .trimmed();
                if (!own.isEmpty())
                    credit = own;
            }
            if (!isSubject(credit)) {
                ShowMsgBox(QStringLiteral("供应商:") + name + QStringLiteral("对应的辅助核算科目不存在!"),
                           MB_OK | MB_ICONWARNING);
                credit = Payables;
            }
            vouchers << PlannedVoucher{marked && SqlCondition(QStringLiteral("COALESCE(MatIN.ProviderID, '') = ?"), {id}),
                                       name, r.DebitSubject, credit};
        }
    } else if (grouping == ByLocate) {
        for (const auto& [id, name] : groupsOf(marked, QStringLiteral("MatIN.LocateID"), QStringLiteral("Locate"),
                                               QStringLiteral("LocateID"))) {
            QString debit = SQLFirstValue(QStringLiteral("SELECT SubjectID FROM Subject WHERE ") +
                                              LikeSql(QStringLiteral("SubjectID")) +
                                              QStringLiteral(" AND LocateID = ? ORDER BY SubjectID"),
                                          {LikePrefixPattern(StockGoods), id})
                                .trimmed();
            if (debit.isEmpty())
                debit = StockGoods;
            if (!isSubject(debit)) {
                ShowMsgBox(QStringLiteral("仓库:") + name + QStringLiteral("对应的辅助核算科目不存在!"),
                           MB_OK | MB_ICONWARNING);
                debit = StockGoods;
            }
            vouchers << PlannedVoucher{marked && SqlCondition(QStringLiteral("COALESCE(MatIN.LocateID, '') = ?"), {id}),
                                       name, debit, r.CreditSubject};
        }
    }
    return vouchers;
}

} // namespace

SqlCondition MarkedStockIns(const QString& markTable, const ScopeOwner& owner)
{
    return BillPickMarks::MarkedCondition(markTable, QStringLiteral("MatIN.MatIOID"), owner) &&
           SqlCondition(QStringLiteral("COALESCE(MatIN.State, '') <> ?"), {kVoid});
}

Outcome RunPurchaseVouchers(const Request& r, const QString& markTable, const ScopeOwner& owner)
{
    try {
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
        const SqlCondition marked = MarkedStockIns(markTable, owner);
        const QList<PlannedVoucher> vouchers = plan(r, marked);

        DbTransaction tx;
        for (const PlannedVoucher& v : vouchers)
            MakePurchaseVoucher(v.condition, v.name, r.Description, v.debit.trimmed(), v.credit.trimmed(),
                                r.VoucherDate, r.Today);
        // Only a grouping the run knows writes vouchers; only then are the bills done.
        if (!vouchers.isEmpty() || r.Grouping.trimmed() == OneVoucher) {
            ExecuteSQL(QStringLiteral("UPDATE MatIN SET VoucherState = ? WHERE ") + marked.sql,
                       SqlParams{Written} + marked.params);
            ExecuteSQL(QStringLiteral("DELETE FROM BillPick WHERE BillTable = ? AND UsrID = ? AND ComputerName = ?"),
                       {markTable, owner.UsrID, owner.ComputerName});
        }
        return tx.commit() ? Outcome::Done : Outcome::Failed;
    } catch (const SqlError&) {
        return Outcome::Failed;
    }
}

} // namespace VoucherRuns
