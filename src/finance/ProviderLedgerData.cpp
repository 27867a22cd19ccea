/*
 * Builds the ledger grid of one provider month by month. For each month it writes an opening row
 * from the stored balance, one row per payment or stock-in bill with the running balance, then the
 * month's and the year's totals. While the rows are built, balances stay signed texts, because the
 * month total copies the row above it. Only after the last month does a closing pass split them
 * into side and unsigned amount and blank the zeros, so that pass must stay last.
 */
#include "ProviderLedgerData.h"

#include "AccountingPeriod.h"
#include "DbSession.h"
#include "Dialect.h"
#include "Globals.h"
#include "Money.h"
#include "PayRows.h"
#include "SqlServices.h"
#include "StockLookups.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>

namespace ProviderLedgerData {

namespace {

struct Movement {
    QDateTime date;
    QDateTime edited;
    QString number;
    bool payment = false;
    Money amount;
};

QDateTime dateTimeOf(const QVariant& v)
{
    // A value that does not convert to a date directly is parsed as date text and then counts from
    // the start of that day.
    QDateTime t = v.toDateTime();
    if (!t.isValid())
        t = ParseDateText(v.toString()).startOfDay();
    return t;
}

QString moneySum(const QString& expr)
{
    const Dialect& d = RequireSession().dialect();
    return d.moneyValue(d.moneySum(expr));
}

// The month's posted payments and stock-in bills in date order, then by edit
// time. The period's whole last day counts.
QList<Movement> movements(const QString& providerId, const QDate& begin, const QDate& end)
{
    QList<Movement> rows;
    // Upper bound for a "less than" test: with the end on 2024-03-31 the limit is 2024-04-01, so a
    // payment at 17:30 on the 31st is still taken. A limit at the end day itself would lose it.
    const QDate after = end.addDays(1);
    // A payment without a remark is an ordinary payment; write-offs of a
    // prepayment and zero rows are no movement of the payable.
    QSqlQuery pay = OpenPassedOn(
        QStringLiteral("SELECT PayDate, EditDate, PayID, Total FROM Pay WHERE ProviderID = ? AND Total <> 0 "
                       "AND NOT (") +
            LikeSql(QStringLiteral("COALESCE(Des, '')")) +
            QStringLiteral(" OR COALESCE(Des, '') = ?) AND PayDate >= ? AND PayDate < ? AND State = ?"),
        {providerId, LikePrefixPattern(QStringLiteral("预付款冲")), PayRows::AutoWriteOffDes, begin, after,
         PayRows::Posted});
    while (pay.next())
        rows << Movement{dateTimeOf(pay.value(0)), dateTimeOf(pay.value(1)), pay.value(2).toString(), true,
                         Money::fromVariant(pay.value(3))};
    // One row per bill, its amount added up from its lines; MAX is there because the dates are not
    // part of the GROUP BY. The inner join leaves out a bill without lines. The bound values
    // follow the order of the placeholders, with the one for LIKE last.
    QSqlQuery in = OpenPassedOn(
        QStringLiteral("SELECT MAX(MatIN.FillDate), MAX(MatIN.EditDate), MatIN.MatIOID, %1 FROM MatIN "
                       "JOIN MatINList ON MatINList.MatIOID = MatIN.MatIOID WHERE MatIN.ProviderID = ? "
                       "AND MatIN.FillDate >= ? AND MatIN.FillDate < ? AND MatIN.State = ? AND ")
                .arg(moneySum(QStringLiteral("COALESCE(MatINList.Total, 0)"))) +
            LikeSql(QStringLiteral("MatIN.MatIOID"), true) + QStringLiteral(" GROUP BY MatIN.MatIOID"),
        {providerId, begin, after, PayRows::Posted, LikePrefixPattern(PayRows::PayAdjustmentPrefix)});
    while (in.next())
        rows << Movement{dateTimeOf(in.value(0)), dateTimeOf(in.value(1)), in.value(2).toString(), false,
                         Money::fromVariant(in.value(3))};
    // Days are compared without their time, so a bill edited at 09:00 comes before a payment of
    // the same day edited at 10:00. On a full tie the stable sort keeps payments first, as they
    // were appended first.
    std::stable_sort(rows.begin(), rows.end(), [](const Movement& a, const Movement& b) {
        if (a.date.date() != b.date.date())
            return a.date.date() < b.date.date();
        return a.edited < b.edited;
    });
    return rows;
}

QStringList row(const QString& month, const QString& day, const QString& number, const QString& summary)
{
    QStringList r(ColumnCount);
    r[MonthCol] = month;
    r[DayCol] = day;
    r[NumberCol] = number;
    r[SummaryCol] = summary;
    return r;
}

QString text(const Money& m)
{
    return m.toString(2);
}

} // namespace

QList<QStringList> LedgerRows(int year, int lastMonth, bool allMonths, const QString& providerId)
{
    QList<QStringList> rows;
    const QString provider = providerId.trimmed();
    const QString name = SQLFirstValue(QStringLiteral("SELECT Name FROM Provider WHERE ProviderID = ?"), {provider});
    for (int k = allMonths ? 1 : lastMonth; k <= lastMonth; ++k) {
        const QString mm = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        const QString monthKey = QString::number(year) + mm;
        const QString dateText = QStringLiteral("%1-%2-01").arg(year).arg(mm);
        const QString endText = GetPeriodEndStr(dateText, 0);
        const QDate begin = ParseDateText(GetPeriodBeginStr(dateText, 0));
        const QDate end = ParseDateText(endText);
        // A month whose period limits cannot be read is left out whole, without an opening row or
        // totals.
        if (!begin.isValid() || !end.isValid())
            continue;

        // The opening row carries the day the accounting month starts after.
        const int closingDay = gSettings.OptBeginDay;
        // Example for k = 3: closing day 25 gives month "02" and day "25", closing day 1 gives
        // "03" and "01". January goes back to "12".
        const QString openMonth =
            closingDay == 1 ? mm : QStringLiteral("%1").arg(k == 1 ? 12 : k - 1, 2, 10, QLatin1Char('0'));
        const QString openDay = closingDay == 1 ? QStringLiteral("01")
                                                : QStringLiteral("%1").arg(closingDay, 2, 10, QLatin1Char('0'));
        QStringList opening = row(openMonth, openDay, QString(), OpeningText);
        Money balance = GetPayMonthBalance(monthKey, provider).rounded(4);
        opening[BalanceCol] = text(balance);
        rows << opening;

        // The totals add the amounts as stored, while the balance is rounded before each step. An
        // opening balance of 100.004 shows 100.00, and a payment of 30 then gives 70.00.
        Money debit, credit;
        for (const Movement& m : movements(provider, begin, end)) {
            QStringList r = row(m.date.toString(QStringLiteral("MM")), m.date.toString(QStringLiteral("dd")), m.number,
                                (m.payment ? QStringLiteral("付款:") : QStringLiteral("进货:")) + name);
            const Money d = m.payment ? m.amount : Money();
            const Money c = m.payment ? Money() : m.amount;
            r[DebitCol] = text(d);
            r[CreditCol] = text(c);
            // Each step works on the two-decimal balance of the row above.
            balance = balance.rounded(2) - d + c;
            r[BalanceCol] = text(balance);
            debit += d;
            credit += c;
            rows << r;
        }

        QStringList total = row(endText.mid(5, 2), endText.mid(8, 2), QString(), MonthTotalText);
        total[DebitCol] = text(debit);
        total[CreditCol] = text(credit);
        // The last row is the latest movement or, in a month without any, the opening row, so
        // there is a balance to copy.
        total[BalanceCol] = rows.last()[BalanceCol];
        rows << total;

        // Inside this block the row hides the parameter of the same name; monthKey was built
        // before. Its sums come from a query of their own, as the ledger may hold one month only.
        QStringList year = row(endText.mid(5, 2), endText.mid(8, 2), QString(), YearTotalText);
        Money paid, stockIn;
        GetProviderMovement(monthKey, provider, paid, stockIn);
        year[DebitCol] = text(paid);
        year[CreditCol] = text(stockIn);
        rows << year;
    }

    // Every balance but the very last row's shows its side and no sign.
    for (int i = 0; i + 1 < rows.size(); ++i) {
        QStringList& r = rows[i];
        // Year rows carry no balance and count as 0 here, so those before the last row show 平 and
        // 0.00.
        const Money b = Money::fromString(r[BalanceCol].isEmpty() ? QStringLiteral("0") : r[BalanceCol]);
        // A positive balance stands on the credit side, a negative one on the debit side: -50.00
        // becomes 借 with 50.00.
        r[SideCol] = b.isZero() ? QStringLiteral("平") : b < Money() ? QStringLiteral("借") : QStringLiteral("贷");
        r[BalanceCol] = text(b < Money() ? Money() - b : b);
    }
    // Zero amounts are blank inside the ledger; the last month's totals keep them.
    for (int i = 1; i + 2 < rows.size(); ++i)
        for (int c : {DebitCol, CreditCol})
            if (rows[i][c] == QStringLiteral("0.00"))
                rows[i][c].clear();
    return rows;
}

} // namespace ProviderLedgerData
