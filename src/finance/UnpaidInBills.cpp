/*
 * Works out what stock-in bills still have open and holds new write-offs against it. Both Open
 * routines go through readUnpaid, which runs the statement from UnpaidInBillsStatement, rounds
 * each rest and drops the rows that come to nothing. WriteOffBeyondRest does not rely on those
 * rows: it reads the sums of each bill again behind a row lock, as figures in a grid may have
 * changed by the time a payment is saved.
 */
#include "UnpaidInBills.h"

#include "AccountingPeriod.h"
#include "DbSession.h"
#include "Globals.h"
#include "PayRows.h"
#include "SqlServices.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// Written off against the grouped bill: served by the index on PayList.MatIOID.
const QString kWrittenOff =
    QStringLiteral("(SELECT SUM(PayList.Total) FROM PayList WHERE PayList.MatIOID = MatIN.MatIOID)");

std::optional<Money> optionalMoney(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Money::fromVariant(v);
}

QList<UnpaidInBill> readUnpaid(const QString& providerId, bool forPay, const QString& payId)
{
    // The values are read by position below, so the order of the outer SELECT list and these
    // indexes must change together.
    const SqlCondition statement = UnpaidInBillsStatement(providerId, forPay, payId);
    QSqlQuery q = OpenPassedOn(statement.sql, statement.params);
    QList<UnpaidInBill> rows;
    while (q.next()) {
        UnpaidInBill b;
        b.total1 = optionalMoney(q.value(3));
        b.Total2 = optionalMoney(q.value(4));
        // The rest from the exact sums, rounded here so that both engines
        // round half away from zero; the statement only drops exact zeros.
        b.Total3 = (b.total1.value_or(Money()) - b.Total2.value_or(Money())).rounded(2);
        const bool inPay = q.value(6).toInt() == 1;
        // An exact rest of 0.004 passes the statement but rounds to 0.00, so it is dropped here,
        // unless the shown payment itself writes the bill off.
        if (b.Total3.isZero() && !inPay)
            continue;
        b.MatIOID = FieldText(q, 0);
        b.FillDate = ParseDateText(FieldText(q, 1));
        b.Provider = FieldText(q, 2);
        b.SourID = FieldText(q, 5);
        rows << b;
    }
    return rows;
}

} // namespace

SqlCondition UnpaidInBillsStatement(const QString& providerId, bool forPay, const QString& payId)
{
    // The placeholders are positional: payId stands in the select list and is bound first, then
    // the provider, then the state. Moving a part of the text means moving its value too.
    SqlParams params;
    QString inPay = QStringLiteral("0");
    if (forPay) {
        inPay = QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM PayList WHERE PayList.PayID = ? "
                               "AND PayList.MatIOID = MatIN.MatIOID) THEN 1 ELSE 0 END");
        params << payId;
    }
    // A code that is the wildcard itself lists every provider; any other is one provider.
    const bool everyProvider = providerId.trimmed() == gSettings.LikeWildcard;
    const QString providerTest = everyProvider ? LikeSql(QStringLiteral("MatIN.ProviderID"))
                                               : QStringLiteral("MatIN.ProviderID = ?");
    params << (everyProvider ? providerId.trimmed() : providerId) << PayRows::Posted;
    // Lines of 100.00 with 30.00 written off give Rest 70.00 and stay; with 100.00 written off,
    // Rest is 0 and the row goes, unless forPay adds the InPay test. COALESCE is needed because a
    // NULL sum would make Rest NULL and lose an unpaid bill. The write-off text is used twice but
    // holds no placeholder.
    const QString sql =
        QStringLiteral("SELECT a.MatIOID, a.FillDate, a.Provider, a.total1, a.Total2, a.SourID, a.InPay FROM "
                       "(SELECT MatIN.MatIOID AS MatIOID, MAX(MatIN.FillDate) AS FillDate, "
                       "MAX(Provider.Name) AS Provider, SUM(MatINList.InTotal) AS total1, %1 AS Total2, "
                       "COALESCE(SUM(MatINList.InTotal), 0) - COALESCE(%1, 0) AS Rest, MatIN.SourID AS SourID, "
                       "%2 AS InPay "
                       "FROM MatIN JOIN MatINList ON MatIN.MatIOID = MatINList.MatIOID "
                       "JOIN Provider ON MatIN.ProviderID = Provider.ProviderID "
                       "WHERE %3 AND MatIN.State = ? GROUP BY MatIN.MatIOID, MatIN.SourID) a "
                       "WHERE a.Rest <> 0%4 ORDER BY a.FillDate, a.MatIOID")
            .arg(kWrittenOff, inPay, providerTest, forPay ? QStringLiteral(" OR a.InPay = 1") : QString());
    return SqlCondition(sql, params);
}

QList<UnpaidInBill> OpenUnpaidInBills(const QString& providerId)
{
    return readUnpaid(providerId, false, QString());
}

QList<UnpaidInBill> OpenUnpaidInBillsForPay(const QString& providerId, const QString& payId)
{
    return readUnpaid(providerId, true, payId);
}

std::optional<QString> WriteOffBeyondRest(const QString& payId, const QList<QPair<QString, Money>>& writeOffs)
{
    QMap<QString, Money> byBill; // in number order: the order the rows are locked in
    for (const auto& [bill, amount] : writeOffs)
        if (!bill.trimmed().isEmpty())
            byBill[bill.trimmed()] += amount;
    // Prepared once for the connection: a payment may write off many bills.
    const QString lockSql =
        QStringLiteral("SELECT MatIOID FROM MatIN WHERE MatIOID = ?") + RequireSession().dialect().rowLockClause();
    for (auto it = byBill.cbegin(); it != byBill.cend(); ++it) {
        bool stored = false;
        ReadPrepared(lockSql, {it.key()}, [&](QSqlQuery& q) { stored = q.next(); });
        if (!stored)
            continue;
        QStringList sums{QString(), QString()};
        // payId's own stored lines are left out, so saving a payment again does not count its
        // write-offs twice.
        SQLFirstValues(QStringLiteral("SELECT (SELECT SUM(InTotal) FROM MatINList WHERE MatIOID = ?), "
                                      "(SELECT SUM(Total) FROM PayList WHERE MatIOID = ? AND PayID <> ?)"),
                       {it.key(), it.key(), payId.trimmed()}, sums);
        if (sums.at(0).isEmpty())
            continue; // no line carries an amount owed: the bill is not written off by amount
        const Money rest = (Money::fromString(sums.at(0)) - Money::fromString(sums.at(1))).rounded(2);
        // Compared by size so that negative bills work too: a rest of 70.00 takes 70.00 and
        // refuses 70.01, a rest of -50.00 takes -50.00 and refuses -60.00.
        const auto size = [](Money m) { return m < Money() ? -m : m; };
        if (size(it.value()) > size(rest))
            return QStringLiteral("进货单") + it.key() + QStringLiteral(":冲帐金额不能大于本进货单的未付款金额(未付款 ") +
                   rest.toString(2) + QStringLiteral(")，请重输!");
    }
    return std::nullopt;
}
