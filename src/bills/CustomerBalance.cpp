/*
 * Works out what a customer has bought and paid, as exact sums over stock-out lines and receipts.
 * The statement functions build the SQL text with its bound values but do not run it; the
 * functions returning Money pass it to amounts() and, where there are two columns, take the second
 * from the first. Placeholders are positional, so a parameter list must follow the order in which
 * the text asks for its values.
 */
#include "CustomerBalance.h"

#include "BillStates.h"
#include "DbSession.h"
#include "Globals.h"
#include "SqlServices.h"

#include <QSqlQuery>

namespace {

// An exact sum of expr on either engine, as a stored amount.
QString moneySum(const QString& expr)
{
    const Dialect& d = RequireSession().dialect();
    return d.moneyValue(d.moneySum(expr));
}

// The customer's stock-out line amounts; the state test is appended.
QString salesSum(const QString& stateTest)
{
    return QStringLiteral("(SELECT %1 FROM MatOut JOIN MatOutList ON MatOutList.MatIOID = MatOut.MatIOID "
                          "WHERE MatOut.CustomerID = ? AND %2)")
        .arg(moneySum(QStringLiteral("COALESCE(MatOutList.Total, 0)")), stateTest);
}

// The customer's posted receipts, both parts, an empty part as 0; a further
// test is appended.
QString receiptSum(const QString& test)
{
    // The test lands directly after the state placeholder: it must be empty or start with " AND",
    // and its own values are bound last.
    return QStringLiteral("(SELECT %1 FROM Receive WHERE Receive.CustomerID = ? AND Receive.State = ?%2)")
        .arg(moneySum(QStringLiteral("COALESCE(Receive.Total, 0) + COALESCE(Receive.PreReceive, 0)")), test);
}

// The first row's columns as amounts (0 for NULL).
QList<Money> amounts(const SqlCondition& s, int columns)
{
    // Starts as zeros, so a query without a row still yields a list of the requested length that
    // callers can index.
    QList<Money> values(columns);
    QSqlQuery q = OpenPassedOn(s.sql, s.params);
    if (q.next())
        for (int c = 0; c < columns; ++c)
            if (!q.value(c).isNull())
                values[c] = Money::fromVariant(q.value(c));
    return values;
}

} // namespace

SqlCondition CustomerBalanceStatement(const QString& customerId, bool postedOnly)
{
    const QString customer = customerId.trimmed();
    SqlParams params{customer};
    QString state;
    if (postedOnly) {
        state = QStringLiteral("MatOut.State = ?");
        params << BillState::Posted;
    } else {
        // Without COALESCE a bill whose state is NULL would fail the comparison and drop out of
        // the sales.
        state = QStringLiteral("COALESCE(MatOut.State, '') <> ?");
        params << BillState::Void;
    }
    // For customer C1 with postedOnly the list becomes C1, Posted, C1, Posted: two values for the
    // sales, two for the receipts.
    params << customer << BillState::Posted;
    return SqlCondition(QStringLiteral("SELECT %1, %2").arg(salesSum(state), receiptSum(QString())), params);
}

Money CustomerBalance(const QString& customerId)
{
    const QList<Money> v = amounts(CustomerBalanceStatement(customerId, !gSettings.OptRecContainAll), 2);
    // Sales of 500 against receipts of 300 give 200; a customer who paid more than was sold gets a
    // negative balance.
    return v[0] - v[1];
}

// The end day is excluded: a receipt at 23:59 on billDate counts, one at the next midnight does
// not.
SqlCondition ReceivedOnPayDateStatement(const QString& customerId, const QDate& billDate)
{
    // The day as a range, whether the date is stored with a time or not.
    return SqlCondition(QStringLiteral("SELECT %1")
                            .arg(receiptSum(QStringLiteral(" AND Receive.PayDate >= ? AND Receive.PayDate < ?"))),
                        {customerId.trimmed(), BillState::Posted, billDate, billDate.addDays(1)});
}

Money ReceivedOnPayDate(const QString& customerId, const QDate& billDate)
{
    return amounts(ReceivedOnPayDateStatement(customerId, billDate), 1)[0];
}

SqlCondition PreReceiveStatement(const QString& customerId)
{
    // Sums Total alone; the PreReceive amount of an ordinary receipt is counted by
    // ReceivableStatement instead.
    return SqlCondition(QStringLiteral("SELECT %1 FROM Receive WHERE Receive.CustomerID = ? AND Receive.State = ? "
                                       "AND Receive.IsPreReceive = 1")
                            .arg(moneySum(QStringLiteral("COALESCE(Receive.Total, 0)"))),
                        {customerId.trimmed(), BillState::Posted});
}

Money PreReceiveBalance(const QString& customerId)
{
    return amounts(PreReceiveStatement(customerId), 1)[0];
}

// Unlike CustomerBalance this ignores OptRecContainAll: unposted bills count as sales whatever the
// setting.
SqlCondition ReceivableStatement(const QString& customerId)
{
    const QString customer = customerId.trimmed();
    // A receipt without the flag is an ordinary one.
    return SqlCondition(QStringLiteral("SELECT %1, %2")
                            .arg(salesSum(QStringLiteral("COALESCE(MatOut.State, '') <> ?")),
                                 receiptSum(QStringLiteral(" AND COALESCE(Receive.IsPreReceive, 0) <> 1"))),
                        {customer, BillState::Void, customer, BillState::Posted});
}

Money ReceivableBalance(const QString& customerId)
{
    const QList<Money> v = amounts(ReceivableStatement(customerId), 2);
    return v[0] - v[1];
}

CustomerCredit CustomerCreditOf(const QString& customerId)
{
    CustomerCredit c;
    c.limit = Money::fromString(LookupFieldValue(QStringLiteral("Customer"), QStringLiteral("CustomerID"),
                                                 customerId.trimmed(), QStringLiteral("MaxSale")));
    c.preReceive = PreReceiveBalance(customerId);
    c.notReceive = ReceivableBalance(customerId);
    return c;
}
